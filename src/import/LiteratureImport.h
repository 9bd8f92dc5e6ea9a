#pragma once

#include "data/ParameterTables.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace strativa {

class Database;

// What an import added, table by table.
struct ImportSummary {
    int references = 0;
    int materials = 0;
    int chemicals = 0;
    // Value rows added, by parameter kind.
    QMap<ParameterKind, int> valueRows;
    int referenceLinks = 0;
    // Value rows left out because the database already held an identical row.
    int skippedRows = 0;
    int rowsOf(ParameterKind kind) const { return valueRows.value(kind); }
    // One line per table with a count, for a report to the user.
    QString describe() const;
};

// The CSV files an import reads, in the order they are read. Any of them may be missing, but a
// folder must hold at least one; other files are ignored.
const QStringList& literatureFileNames();

// Imports a folder of literature CSV files into db in one transaction: any error stores nothing
// and throws Error naming the file, line and column.
//
// References are reused when the database has one with the same citation and type; materials
// and chemicals when one has the same name (letter case ignored). A value row identical in every
// column (item, values, units, texts, references) to a row already in the database is skipped,
// so importing a folder again adds only what is new. Keys come from ImportKeys, so imports on
// a server may run at the same time.
//
// The files are read, checked and stored in one pass, a row at a time, so memory does not grow
// with their size. progress, when given, is called every few thousand rows with the rows read and
// the bytes of the files read so far, of all.
using ImportProgress = std::function<void(qint64 rows, qint64 bytesRead, qint64 bytes)>;
ImportSummary importLiterature(Database& db, const QString& folder, const ImportProgress& progress = {});

} // namespace strativa
