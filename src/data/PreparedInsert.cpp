/*
 * Bulk-inserts rows with one prepared statement. With a SQLite handle, run() converts each row's
 * values into typed slots, and flush() or a full batch hands them to store(), which binds them to
 * a statement holding that many VALUES tuples, prepared once per row count by statementFor() and
 * kept until destruction. Without a handle, each run() binds and executes a QSqlQuery at once.
 */
#include "PreparedInsert.h"

#include "Database.h"
#include "EngineError.h"
#include "Error.h"
#include "SqliteResult.h"
#include "Utf8Bytes.h"

#include <QSqlError>

#include <algorithm>

#include <sqlite3.h>

namespace strativa {

PreparedInsert::PreparedInsert(Database& db, const QString& statement, int rowsAtOnce)
{
    const QSqlDatabase connection = db.connection();
    handle_ = sqliteConnectionHandle(connection);
    if (handle_) {
        // Splits at the last "VALUES ": for "INSERT INTO t (a, b) VALUES (?, ?)" head_ ends with
        // "VALUES " and tuple_ is "(?, ?)", the part repeated per row.
        const qsizetype values = statement.lastIndexOf(QLatin1String("VALUES "), -1, Qt::CaseInsensitive);
        if (values >= 0) {
            head_ = statement.left(values + 7);
            tuple_ = statement.mid(values + 7).trimmed();
        }
        // A statement without a parenthesised tuple is kept whole and stores one row per
        // statement, as statementFor() then appends nothing to head_.
        if (!tuple_.startsWith(QLatin1Char('('))) {
            head_ = statement;
            tuple_.clear();
            rowsAtOnce = 1;
        }
        columns_ = sqlite3_bind_parameter_count(statementFor(1));
        // Within the engine's limit of values bound to one statement.
        rowsAtOnce_ = columns_ == 0 ? 1 : std::clamp(rowsAtOnce, 1, std::max(1, 30000 / columns_));
        // Example: 4 columns and rowsAtOnce 10000 give at most 30000 / 4 = 7500 rows; slots_ then
        // holds 7500 × 4 values, reused for every batch.
        slots_.resize(size_t(rowsAtOnce_) * size_t(columns_));
        return;
    }
    query_.emplace(connection);
    if (!query_->prepare(statement))
        throw Error(engineMessage(query_->lastError()));
}

PreparedInsert::~PreparedInsert()
{
    // Rows still gathered are not stored here.
    for (const auto& [rows, stmt] : statements_)
        sqlite3_finalize(stmt);
}

sqlite3_stmt* PreparedInsert::statementFor(int rows)
{
    // A row count other than rowsAtOnce_ comes only from a partial flush: 1200 rows gathered 500
    // at a time use a 500-tuple statement and, at the last flush, a 200-tuple one.
    auto it = statements_.find(rows);
    if (it != statements_.end())
        return it->second;
    QString sql = head_;
    sql.reserve(head_.size() + rows * (tuple_.size() + 2));
    for (int r = 0; r < rows; ++r)
        sql += (r ? QStringLiteral(", ") : QString()) + tuple_;
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(handle_, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        throw Error(QString::fromUtf8(sqlite3_errmsg(handle_)));
    statements_.emplace(rows, stmt);
    return stmt;
}

void PreparedInsert::run(const QVariantList& values)
{
    if (!handle_) {
        for (int i = 0; i < values.size(); ++i)
            query_->bindValue(i, values[i]);
        if (!query_->exec())
            throw Error(engineMessage(query_->lastError()));
        return;
    }
    // The slots hold exactly columns_ values per row, so a row of any other length is refused.
    if (values.size() != columns_)
        throw Error(QStringLiteral("%1 values for %2 columns").arg(values.size()).arg(columns_));
    Slot* row = slots_.data() + size_t(gathered_) * size_t(columns_);
    for (int i = 0; i < columns_; ++i) {
        const QVariant& value = values[i];
        Slot& slot = row[i];
        if (value.isNull()) {
            slot.kind = Slot::Null;
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            slot.kind = Slot::Integer;
            slot.integer = value.toLongLong();
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            slot.kind = Slot::Real;
            slot.real = value.toDouble();
            break;
        case QMetaType::QString:
            // Bound as UTF-8, the file's encoding, so the engine converts nothing.
            slot.kind = Slot::Text;
            utf8Into(*static_cast<const QString*>(value.constData()), slot.text);
            break;
        default:
            slot.kind = Slot::Text;
            slot.text = value.toString().toUtf8();
        }
    }
    if (++gathered_ == rowsAtOnce_)
        flush();
}

void PreparedInsert::flush()
{
    if (gathered_ == 0)
        return;
    if (after_)
        after_->flush();
    const int rows = gathered_;
    // Cleared before storing, so a store that throws leaves nothing gathered to store again.
    gathered_ = 0;
    store(rows);
}

void PreparedInsert::store(int rows)
{
    sqlite3_stmt* stmt = statementFor(rows);
    int rc = SQLITE_OK;
    // Parameters are numbered from 1 across all tuples: row r, column c binds to r × columns_ + c
    // + 1, the order of the slots.
    const int count = rows * columns_;
    for (int i = 0; i < count && rc == SQLITE_OK; ++i) {
        const Slot& slot = slots_[size_t(i)];
        switch (slot.kind) {
        case Slot::Null:
            rc = sqlite3_bind_null(stmt, i + 1);
            break;
        case Slot::Integer:
            rc = sqlite3_bind_int64(stmt, i + 1, slot.integer);
            break;
        case Slot::Real:
            rc = sqlite3_bind_double(stmt, i + 1, slot.real);
            break;
        case Slot::Text:
            // The slot keeps the bytes until the statement has run.
            rc = sqlite3_bind_text(stmt, i + 1, slot.text.constData(), int(slot.text.size()), SQLITE_STATIC);
            break;
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    // The message is taken before sqlite3_reset, which can replace the connection's error text;
    // the reset runs either way so the cached statement can run again.
    const QString message = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(handle_));
    sqlite3_reset(stmt);
    if (rc != SQLITE_DONE)
        throw Error(message);
}

} // namespace strativa
