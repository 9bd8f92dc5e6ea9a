#pragma once

#include <QString>

#include <functional>

namespace strativa {

class Database;

// Copies every table of source into target, keys kept, in one transaction on target: all rows or
// none. target has the schema already; when it holds rows, replace must be true (they are deleted
// first in the same transaction), otherwise Error and nothing changes. On a server the key
// sequences are moved past the copied keys. A source of a newer schema version is refused
// (refuseNewerSchema), so is one with names that clash regardless of letter case
// (refuseNameClashes), and so is text of a file that is not UTF-8, naming its table and row.
// progress, when given, is told the rows copied so far and the rows of all (between engines every
// few thousand rows, otherwise after each table).
void copyDatabase(Database& source, Database& target, bool replace,
                  const std::function<void(qint64 rows, qint64 total)>& progress = {});

// The schema version of the open database: a file's user_version, a server's StrativaSchema row.
int schemaVersionOf(Database& db);

// Throws Error naming both versions when db was made by a newer version of the program than this
// one: a copy would drop what this version does not know.
void refuseNewerSchema(Database& db);

// Throws Error naming each pair of materials, chemicals or synonyms of source whose names are the
// same regardless of letter case (rows another program wrote, or a server of an older version):
// they cannot both be stored where names are unique by the program's folding.
void refuseNameClashes(Database& source);

// A copy of the database file source at target (a new or empty file), made by the engine in one
// pass and stamped with this version's schema version.
void copyFileDatabase(Database& source, const QString& target);

// True when no table of the database holds a row.
bool isDatabaseEmpty(Database& db);

} // namespace strativa
