#pragma once

#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

namespace strativa {

// The SQLite handle under a QSQLITE connection, when rows may be read through the C API (the
// default; tests and benchmarks switch it off to compare); nullptr otherwise.
sqlite3* sqliteHandle(const QSqlDatabase& connection);

// The SQLite handle under a QSQLITE connection whatever the switch above says (for writes and
// checks that need the engine's own bytes); nullptr for another driver.
sqlite3* sqliteConnectionHandle(const QSqlDatabase& connection);

// A prepared statement, finalized when the guard goes.
struct SqliteStatement {
    sqlite3_stmt* stmt = nullptr;
    SqliteStatement() = default;
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;
    ~SqliteStatement();
};

// A whole result: the column names, the field types and every row.
struct ResultRows {
    QList<QString> names;
    QList<QMetaType> types;
    QList<QList<QVariant>> rows;
};

// Runs sql (a single statement, nothing bound) on handle and reads the whole result as the Qt
// driver delivers it: the column names without double quotes, the field types from the declared
// type (or from the first row's values when a column has none), and every value (integers as
// 64-bit, reals as double, text as QString, blobs as QByteArray, NULL as a null string), without
// the driver's per-row caching. Returns false, with result left unspecified, when the statement
// fails: the caller runs it through the driver, which words the failure as every other query's.
bool readSqliteResult(sqlite3* handle, const QString& sql, ResultRows& result);

} // namespace strativa
