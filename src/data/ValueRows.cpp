#include "ValueRows.h"

#include "Database.h"
#include "EngineError.h"
#include "Error.h"

#include <QSqlDriver>
#include <QSqlQuery>

#include <sqlite3.h>

#include <atomic>

namespace strativa {

namespace {

std::atomic<bool> useSqliteApi{true};

sqlite3* sqliteHandle(const QSqlDatabase& connection) {
    if (!useSqliteApi || connection.driverName() != QLatin1String("QSQLITE"))
        return nullptr;
    const QVariant handle = connection.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    return *static_cast<sqlite3* const*>(handle.constData());
}

struct Statement {
    sqlite3_stmt* stmt = nullptr;
    ~Statement() { sqlite3_finalize(stmt); }
};

void readWithSqliteApi(sqlite3* handle, const QString& sql, bool withUnit, ValuePairSink& sink) {
    Statement st;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st.stmt, nullptr) != SQLITE_OK)
        throw Error(QString::fromUtf8(sqlite3_errmsg(handle)));
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        if (sqlite3_column_type(st.stmt, 0) == SQLITE_NULL)
            continue;
        const double value = sqlite3_column_double(st.stmt, 0);
        const char* unit = nullptr;
        std::size_t length = 0;
        if (withUnit) {
            unit = reinterpret_cast<const char*>(sqlite3_column_text(st.stmt, 1));
            length = std::size_t(sqlite3_column_bytes(st.stmt, 1));
        }
        sink.take(value, unit, length);
    }
    if (rc != SQLITE_DONE)
        throw Error(QString::fromUtf8(sqlite3_errmsg(handle)));
}

void readWithQuery(const QSqlDatabase& connection, const QString& sql, bool withUnit, ValuePairSink& sink) {
    QSqlQuery query(connection);
    query.setForwardOnly(true);
    if (!query.exec(sql))
        throw Error(engineMessage(query.lastError()));
    while (query.next()) {
        const QVariant value = query.value(0);
        if (value.isNull())
            continue;
        QByteArray unit;
        if (withUnit) {
            const QVariant unitValue = query.value(1);
            if (!unitValue.isNull())
                unit = unitValue.toString().toUtf8();
        }
        sink.take(value.toDouble(), unit.isNull() ? nullptr : unit.constData(), std::size_t(unit.size()));
    }
    if (query.lastError().isValid())
        throw Error(engineMessage(query.lastError()));
}

} // namespace

void readValuePairs(Database& db, const ValueRowQuery& query, ValuePairSink& sink) {
    const QString tableName = db.requireTable(query.table);
    const QString value = db.requireColumn(query.table, query.valueColumn);
    const bool withUnit = !query.unitColumn.isEmpty();
    QString sql = QStringLiteral("SELECT ") + value;
    if (withUnit)
        sql += QStringLiteral(", ") + db.requireColumn(query.table, query.unitColumn);
    sql += QStringLiteral(" FROM ") + tableName + QLatin1Char(' ') + query.wherePart;

    const QSqlDatabase connection = db.connection();
    if (sqlite3* handle = sqliteHandle(connection))
        readWithSqliteApi(handle, sql, withUnit, sink);
    else
        readWithQuery(connection, sql, withUnit, sink);
}

std::optional<double> engineAverage(Database& db, const QString& valueColumn, const QString& table,
                                    const QString& wherePart) {
    const QString tableName = db.requireTable(table);
    const QString value = db.requireColumn(table, valueColumn);
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT Avg(%1) as Valor FROM %2 %3").arg(value, tableName, wherePart);
    if (!query.exec(sql))
        throw Error(engineMessage(query.lastError()));
    if (query.next() && !query.value(0).isNull())
        return query.value(0).toDouble();
    return std::nullopt;
}

qint64 engineCount(Database& db, const QString& valueColumn, const QString& table, const QString& wherePart) {
    const QString tableName = db.requireTable(table);
    const QString value = db.requireColumn(table, valueColumn);
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT Count(%1) FROM %2 %3").arg(value, tableName, wherePart)))
        throw Error(engineMessage(query.lastError()));
    return query.next() ? query.value(0).toLongLong() : 0;
}

namespace detail {

void setSqliteRowReader(bool enabled) {
    useSqliteApi = enabled;
}

} // namespace detail

} // namespace strativa
