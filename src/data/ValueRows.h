#pragma once

#include <QString>

#include <cstddef>
#include <optional>

namespace strativa {

class Database;

// Receives the rows a value query reads, one at a time, in the query's order. unit is the row's
// unit text in UTF-8 (not terminated; length bytes), nullptr when the unit is null or no unit
// column was read. Rows whose value is null never arrive.
class ValuePairSink {
public:
    virtual void take(double value, const char* unit, std::size_t length) = 0;

protected:
    ~ValuePairSink() = default;
};

// What a value query reads: the value column and, when not empty, the unit column of the rows of
// table that wherePart selects. wherePart is the text WhereClauseOf cut from a window's own query
// (it starts with WHERE, or is empty) and is appended unchanged.
struct ValueRowQuery {
    QString valueColumn;
    QString table;
    QString unitColumn;
    QString wherePart;
};

// Runs "SELECT value[, unit] FROM table " + wherePart once and streams its rows into sink, front
// to back; nothing is kept. On SQLite the rows are read through the C API, on PostgreSQL through
// libpq as one binary COPY of the query (one round trip, the doubles as stored), on other engines
// through QSqlQuery; all deliver the same pairs. The query is freed on return, also when it or
// the sink throws. Table and column names must be schema names (Error otherwise, before any
// query runs); engine failures throw Error with the engine's message.
void readValuePairs(Database& db, const ValueRowQuery& query, ValuePairSink& sink);

// While a ValueReadScope lives (on this thread), a value query that repeats the last one read in
// it (same database, same text) is answered from the rows that read delivered instead of running
// again: the average and the statistics line of a window read their rows once, in one round trip
// to a server, and both describe the same rows even while other users write. Reads of more than
// a few thousand rows are not kept (they stream again). Scopes do not nest: an inner one is
// inert.
class ValueReadScope {
public:
    ValueReadScope();
    ~ValueReadScope();
    ValueReadScope(const ValueReadScope&) = delete;
    ValueReadScope& operator=(const ValueReadScope&) = delete;

    struct Rows;

private:
    Rows* rows_ = nullptr;
};

// "SELECT Avg(value) as Valor FROM table " + wherePart: the engine's own mean of the values, or
// nothing when no selected row has one. Errors as readValuePairs.
std::optional<double> engineAverage(Database& db, const QString& valueColumn, const QString& table,
                                    const QString& wherePart);

// "SELECT Count(value) FROM table " + wherePart: how many selected rows have a value, which is
// how many rows engineAverage averages. Errors as readValuePairs.
qint64 engineCount(Database& db, const QString& valueColumn, const QString& table, const QString& wherePart);

namespace detail {

// Whether readValuePairs reads PostgreSQL connections through libpq (the default) or through
// QSqlQuery as on every other engine. Tests and benchmarks run both.
void setServerRowReader(bool enabled);

// Whether readValuePairs and datasets read SQLite connections through the C API (the default)
// or through QSqlQuery as on every other engine. Tests and benchmarks run both.
void setSqliteRowReader(bool enabled);

} // namespace detail

} // namespace strativa
