#include "PreparedInsert.h"

#include "Database.h"
#include "EngineError.h"
#include "Error.h"
#include "SqliteResult.h"

#include <QSqlError>

#include <sqlite3.h>

namespace strativa {

PreparedInsert::PreparedInsert(Database& db, const QString& statement)
{
    const QSqlDatabase connection = db.connection();
    handle_ = sqliteConnectionHandle(connection);
    if (handle_) {
        const QByteArray sql = statement.toUtf8();
        if (sqlite3_prepare_v2(handle_, sql.constData(), int(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            throw Error(QString::fromUtf8(sqlite3_errmsg(handle_)));
        return;
    }
    query_.emplace(connection);
    if (!query_->prepare(statement))
        throw Error(engineMessage(query_->lastError()));
}

PreparedInsert::~PreparedInsert()
{
    if (stmt_)
        sqlite3_finalize(stmt_);
}

void PreparedInsert::run(const QVariantList& values)
{
    if (!stmt_) {
        for (int i = 0; i < values.size(); ++i)
            query_->bindValue(i, values[i]);
        if (!query_->exec())
            throw Error(engineMessage(query_->lastError()));
        return;
    }
    int rc = SQLITE_OK;
    for (int i = 0; i < values.size() && rc == SQLITE_OK; ++i) {
        const QVariant& value = values[i];
        const int at = i + 1;
        if (value.isNull()) {
            rc = sqlite3_bind_null(stmt_, at);
            continue;
        }
        switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(stmt_, at, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt_, at, value.toDouble());
            break;
        default: {
            const QString text = value.toString();
            rc = sqlite3_bind_text16(stmt_, at, text.utf16(), int(text.size() * sizeof(char16_t)),
                                     SQLITE_TRANSIENT);
        }
        }
    }
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt_);
    const QString message = rc == SQLITE_DONE ? QString() : QString::fromUtf8(sqlite3_errmsg(handle_));
    sqlite3_reset(stmt_);
    if (rc != SQLITE_DONE)
        throw Error(message);
}

} // namespace strativa
