#pragma once

#include "Dataset.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <atomic>
#include <deque>
#include <memory>

class QSqlQuery;

namespace strativa {

class Database;

// The rows of one query read once, front to back, for work that passes each row on and keeps
// none (exports of whole tables). Columns are named and typed as Dataset names and types the
// same query, so whatever reads a Dataset's result reads the same from here.
//
// A computed column has no declared type until a value shows it: such a column's kind is taken
// from its first non-null value, as Dataset does, by reading ahead only as far as that value (the
// whole result only when the column is null throughout).
class QueryRows {
public:
    // Runs sql on db's connection. Engine failures throw Error with the engine's message.
    QueryRows(Database& db, const QString& sql);
    ~QueryRows();
    QueryRows(const QueryRows&) = delete;
    QueryRows& operator=(const QueryRows&) = delete;

    const QList<Dataset::Column>& columns() const { return columns_; }

    // Moves to the next row (the first on the first call); false after the last. Engine failures
    // while reading throw Error.
    bool next();
    // The values of the current row, one per column.
    const QList<QVariant>& row() const { return row_; }
    // Rows moved to so far (may be read from another thread, for progress).
    qint64 rowsRead() const { return rowsRead_.load(std::memory_order_relaxed); }

private:
    bool fetch(QList<QVariant>& row);
    // The failure of the query, in the program's words when the server went away.
    [[noreturn]] void fail() const;

    Database& db_;
    std::unique_ptr<QSqlQuery> query_;
    QList<Dataset::Column> columns_;
    std::deque<QList<QVariant>> ahead_; // read to find column kinds, not yet handed out
    QList<QVariant> row_;
    std::atomic<qint64> rowsRead_{0};
};

} // namespace strativa
