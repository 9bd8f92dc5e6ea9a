#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace strativa {

class Database;

// The rows of one table moved between engines in bulk, inside the transaction open on the
// target. sourceColumns and targetColumns name the same columns in the same order; rows are
// read in the order of key (none: as stored). Each returns false, having done nothing, when the
// connections cannot be reached below the driver; the caller copies row by row then. Failures
// throw Error: the engine's message, or text of the file that is not UTF-8 with its table and row.

// The refusal of text of the file at path that is not UTF-8: its table, column and row.
QString brokenTextMessage(const QString& path, const QString& table, const QString& column,
                          const QString& keyColumn, qint64 key);

// A file's rows into a server table through COPY FROM STDIN.
// rowsDone, when given, is told the rows sent so far every few thousand rows.
using RowCount = std::function<void(qint64 rows)>;
bool copyFileTableToServer(Database& source, Database& target, const QString& table,
                           const QStringList& sourceColumns, const QStringList& targetColumns,
                           const QString& key, const RowCount& rowsDone = {});

// A server's rows, read as one binary COPY TO STDOUT, into a file table by inserts of many rows
// each. The table's plain (not unique) indexes are built again after the rows; on failure they are
// left dropped, for the rollback of the target's transaction to restore.
bool copyServerTableToFile(Database& source, Database& target, const QString& table,
                           const QStringList& sourceColumns, const QStringList& targetColumns,
                           const QString& key, const RowCount& rowsDone = {});

} // namespace strativa
