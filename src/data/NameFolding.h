#pragma once

#include <QSqlDatabase>
#include <QString>

namespace strativa {

// Names of materials, chemicals and references match without regard to letter case, by Unicode
// case folding ("BENZÈNE" finds "Benzène"), wherever they are compared: in the program's own code
// (foldName) and in the engine. SQLite's own NOCASE collation and LIKE fold ASCII letters only,
// so on an SQLite connection both are replaced by folding ones; other engines bring their own.
QString foldName(const QString& name);

// Registers the folding NOCASE collation and LIKE on an open SQLite connection, and string_agg as
// the server has it (so one query text joins a chemical's synonyms on both engines); does nothing on
// other engines. Throws Error when the engine refuses.
void installNameFolding(const QSqlDatabase& connection);

} // namespace strativa
