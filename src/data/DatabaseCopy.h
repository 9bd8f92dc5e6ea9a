#pragma once

#include <QString>

namespace strativa {

class Database;

// Copies every table of source into target, keys kept, in one transaction on target: all rows or
// none. target has the schema already; when it holds rows, replace must be true (they are deleted
// first in the same transaction), otherwise Error and nothing changes. On a server the key
// sequences are moved past the copied keys.
void copyDatabase(Database& source, Database& target, bool replace);

// True when no table of the database holds a row.
bool isDatabaseEmpty(Database& db);

} // namespace strativa
