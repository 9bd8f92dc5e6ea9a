/*
 * Streams a query's rows forward only and works out each column's kind for a Dataset. The
 * constructor runs the query and takes names and kinds from the result's record. A column whose
 * driver type gives no kind is settled from its first non-null value, so rows are read ahead into
 * ahead_ until every kind is known or the rows run out. next() hands out those read-ahead rows
 * before fetching more, so none is skipped.
 */
#include "QueryRows.h"

#include "Database.h"
#include "EngineError.h"
#include "Error.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include "LibPq.h"

#include <algorithm>

namespace strativa {

QueryRows::QueryRows(Database& db, const QString& sql)
    : db_(db), query_(std::make_unique<QSqlQuery>(db.connection()))
{
    // Forward only: the driver keeps no rows behind the current one.
    query_->setForwardOnly(true);
    if (!query_->prepare(sql) || !query_->exec())
        fail();

    const QSqlRecord record = query_->record();
    for (int i = 0; i < record.count(); ++i) {
        Dataset::Column column;
        column.name = db.resultColumnName(record.fieldName(i), sql, QString());
        column.kind = Dataset::kindOfType(record.field(i).metaType());
        column.label = column.name;
        columns_.append(column);
    }

    const auto unknown = [this] {
        return std::any_of(columns_.cbegin(), columns_.cend(),
                           [](const Dataset::Column& c) { return c.kind == Dataset::FieldKind::Unknown; });
    };
    QList<QVariant> row;
    // Example: a column still Unknown whose first two values are null takes its kind from the
    // third row; all three rows wait in ahead_.
    while (unknown() && fetch(row)) {
        for (int i = 0; i < columns_.size(); ++i) {
            if (columns_[i].kind == Dataset::FieldKind::Unknown && !row.at(i).isNull())
                columns_[i].kind = Dataset::kindOfType(row.at(i).metaType());
        }
        ahead_.push_back(std::move(row));
    }
}

QueryRows::~QueryRows() = default;

namespace {

// Whether the server session under a QPSQL driver has gone (the driver names the handle's
// type by its struct tag).
bool sessionLost(const QSqlDriver* driver)
{
    const QVariant handle = driver ? driver->handle() : QVariant();
    // Only a libpq handle is inspected; any other driver counts as not lost.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return false;
    PGconn* conn = *static_cast<PGconn* const*>(handle.constData());
    return conn && pq::PQstatus(conn) == CONNECTION_BAD;
}

} // namespace

void QueryRows::fail() const
{
    const QString text = engineMessage(query_->lastError());
    // The driver's text of a lost session is the client library's, in the user's language: the
    // connection's state says it instead.
    const QString lost = QStringLiteral("The connection to the database server was lost");
    // A server error whose session has gone throws a fixed message with the driver's first line
    // appended; every other failure throws the driver's text.
    if (db_.isServer() && !text.startsWith(lost) && sessionLost(query_->driver()))
        throw Error(lost + QStringLiteral("; the next action connects again (%1).")
                               .arg(text.section(QLatin1Char('\n'), 0, 0).trimmed()));
    throw Error(text);
}

bool QueryRows::fetch(QList<QVariant>& row)
{
    // A false next() is the end of the rows unless the query reports an error.
    if (!query_->next()) {
        if (query_->lastError().isValid())
            fail();
        return false;
    }
    const int n = int(columns_.size());
    row.clear();
    row.reserve(n);
    for (int i = 0; i < n; ++i)
        row.append(query_->value(i));
    return true;
}

bool QueryRows::next()
{
    if (!ahead_.empty()) {
        row_ = std::move(ahead_.front());
        ahead_.pop_front();
    } else if (!fetch(row_)) {
        row_.clear();
        return false;
    }
    // Counts rows handed out, not rows read ahead.
    rowsRead_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

} // namespace strativa
