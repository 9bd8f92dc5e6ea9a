#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

class QSqlDatabase;
struct sqlite3;

namespace strativa {

// The SQLite handle under a QSQLITE connection, when rows may be read through the C API (the
// default; tests and benchmarks switch it off to compare); nullptr otherwise.
sqlite3* sqliteHandle(const QSqlDatabase& connection);

// A whole result read through the C API as the Qt driver delivers it: the column names (without
// double quotes), the field types (from the declared type, or from the first row's values when
// a column has none) and every value (integers as 64-bit, reals as double, text as QString,
// blobs as QByteArray, NULL as a null string), without the driver's per-row caching.
struct SqliteResult {
    QList<QString> names;
    QList<QMetaType> types;
    QList<QList<QVariant>> rows;
};

// Runs sql (a single statement, nothing bound) on handle. Returns false, with result left
// unspecified, when the statement fails: the caller runs it through the driver, which words the
// failure as every other query's.
bool readSqliteResult(sqlite3* handle, const QString& sql, SqliteResult& result);

} // namespace strativa
