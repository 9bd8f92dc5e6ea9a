#include "QueryRows.h"

#include "Database.h"
#include "EngineError.h"
#include "Error.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace strativa {

QueryRows::QueryRows(Database& db, const QString& sql) : query_(std::make_unique<QSqlQuery>(db.connection()))
{
    // Forward only: the driver keeps no rows behind the current one.
    query_->setForwardOnly(true);
    if (!query_->prepare(sql) || !query_->exec())
        throw Error(engineMessage(query_->lastError()));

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
    while (unknown() && fetch(row)) {
        for (int i = 0; i < columns_.size(); ++i) {
            if (columns_[i].kind == Dataset::FieldKind::Unknown && !row.at(i).isNull())
                columns_[i].kind = Dataset::kindOfType(row.at(i).metaType());
        }
        ahead_.push_back(std::move(row));
    }
}

QueryRows::~QueryRows() = default;

bool QueryRows::fetch(QList<QVariant>& row)
{
    if (!query_->next()) {
        if (query_->lastError().isValid())
            throw Error(engineMessage(query_->lastError()));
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
    rowsRead_.fetch_add(1, std::memory_order_relaxed);
    return true;
}

} // namespace strativa
