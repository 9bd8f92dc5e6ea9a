#include "ValueRows.h"

#include "Database.h"
#include "EngineError.h"
#include "Error.h"
#include "MessageText.h"
#include "SqliteResult.h"

#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlRecord>

#include "LibPq.h"
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace strativa {

namespace {

std::atomic<bool> useServerApi{true};

// A selected row whose value is no number: a text or blob another program stored in the value
// column, or an infinite value. readValuePairs looks the row up and names it.
struct UnreadableRow {};

void readWithSqliteApi(sqlite3* handle, const QString& sql, bool withUnit, ValuePairSink& sink)
{
    SqliteStatement st;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(handle, text.constData(), int(text.size()), &st.stmt, nullptr) != SQLITE_OK)
        throw Error(QString::fromUtf8(sqlite3_errmsg(handle)));
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        const int type = sqlite3_column_type(st.stmt, 0);
        if (type == SQLITE_NULL)
            continue;
        // A text the engine could not take for a number reads as 0 through the C API.
        if (type == SQLITE_TEXT || type == SQLITE_BLOB)
            throw UnreadableRow{};
        const double value = sqlite3_column_double(st.stmt, 0);
        if (!std::isfinite(value))
            throw UnreadableRow{};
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

void readWithQuery(const QSqlDatabase& connection, const QString& sql, bool withUnit, ValuePairSink& sink)
{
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
        bool ok = false;
        const double number = value.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            throw UnreadableRow{};
        sink.take(number, unit.isNull() ? nullptr : unit.constData(), std::size_t(unit.size()));
    }
    if (query.lastError().isValid())
        throw Error(engineMessage(query.lastError()));
}

// The server connection under a QPSQL connection, when the rows may be read through libpq:
// not while the driver itself is still reading a result on it.
PGconn* serverHandle(const QSqlDatabase& connection)
{
    if (!useServerApi)
        return nullptr;
    PGconn* conn = pgConnectionOf(connection);
    if (!conn || pq::PQstatus(conn) != CONNECTION_OK || pq::PQtransactionStatus(conn) == PQTRANS_ACTIVE)
        return nullptr;
    return conn;
}

// libpq's text of a failure, in the program's words when the server went away (a restart, the
// network): the next action connects again, as engineMessage says for the driver's failures.
QString serverFailure(PGconn* conn, const QString& libpqText)
{
    const QString text = libpqText.trimmed();
    if (pq::PQstatus(conn) == CONNECTION_BAD ||
        text.contains(QLatin1String("server closed the connection")) ||
        text.contains(QLatin1String("terminating connection")) ||
        text.contains(QLatin1String("no connection to the server")))
        return QStringLiteral("The connection to the database server was lost; the next action connects "
                              "again (%1).")
            .arg(text.section(QLatin1Char('\n'), 0, 0).trimmed());
    return text;
}

QString serverMessage(PGconn* conn)
{
    return serverFailure(conn, QString::fromUtf8(pq::PQerrorMessage(conn)));
}

// Reads big-endian numbers of COPY's binary format.
std::uint32_t read32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

double readDouble(const char* p)
{
    const std::uint64_t bits = (std::uint64_t(read32(p)) << 32) | read32(p + 4);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// A COPY TO STDOUT in progress: on any early exit (the sink threw) the server is asked to stop
// and what it still sends is read away, so the connection is free for the next query.
class CopyOut {
public:
    explicit CopyOut(PGconn* conn) : conn_(conn) {}
    ~CopyOut()
    {
        if (buffer_)
            pq::PQfreemem(buffer_);
        if (finished_)
            return;
        if (PGcancel* cancel = pq::PQgetCancel(conn_)) {
            char message[256];
            pq::PQcancel(cancel, message, sizeof message);
            pq::PQfreeCancel(cancel);
        }
        char* rest = nullptr;
        while (pq::PQgetCopyData(conn_, &rest, 0) > 0)
            pq::PQfreemem(rest);
        while (PGresult* result = pq::PQgetResult(conn_))
            pq::PQclear(result);
    }
    // The next message of the copy, or nullptr at its end.
    const char* next(int* length)
    {
        if (buffer_) {
            pq::PQfreemem(buffer_);
            buffer_ = nullptr;
        }
        *length = pq::PQgetCopyData(conn_, &buffer_, 0);
        if (*length == -2)
            throw Error(serverMessage(conn_));
        return *length > 0 ? buffer_ : nullptr;
    }
    // The copy's own outcome, once every message is read.
    void finish()
    {
        finished_ = true;
        QString failure;
        while (PGresult* result = pq::PQgetResult(conn_)) {
            if (pq::PQresultStatus(result) != PGRES_COMMAND_OK && failure.isEmpty())
                failure = serverFailure(conn_, QString::fromUtf8(pq::PQresultErrorMessage(result)));
            pq::PQclear(result);
        }
        if (!failure.isEmpty())
            throw Error(failure);
    }

private:
    PGconn* conn_;
    char* buffer_ = nullptr;
    bool finished_ = false;
};

// The rows of a server in COPY's binary format: the doubles arrive as they are stored (no text
// to parse), the units as UTF-8 bytes, and the rows stream in without being kept. One round trip.
void readWithLibpq(PGconn* conn, const QString& sql, bool withUnit, ValuePairSink& sink)
{
    const QByteArray copy = QStringLiteral("COPY (%1) TO STDOUT (FORMAT binary)").arg(sql).toUtf8();
    PGresult* start = pq::PQexec(conn, copy.constData());
    const ExecStatusType status = pq::PQresultStatus(start);
    pq::PQclear(start);
    if (status != PGRES_COPY_OUT)
        throw Error(serverMessage(conn));
    CopyOut out(conn);
    static const char signature[] = "PGCOPY\n\377\r\n";
    constexpr int kHeader = 11 + 4 + 4;
    bool header = true;
    const int columns = withUnit ? 2 : 1;
    auto malformed = [] { return Error(QStringLiteral("The server sent rows in an unexpected form.")); };
    int length = 0;
    while (const char* data = out.next(&length)) {
        const char* p = data;
        const char* end = data + length;
        if (header) {
            if (length < kHeader || std::memcmp(p, signature, 11) != 0)
                throw malformed();
            p += kHeader + read32(p + 15);
            header = false;
        }
        if (end - p < 2)
            throw malformed();
        const int fields = int(std::int16_t((std::uint16_t(std::uint8_t(p[0])) << 8) | std::uint8_t(p[1])));
        p += 2;
        if (fields == -1)
            continue; // the trailer
        if (fields != columns)
            throw malformed();
        // The value: -1 for null, else eight bytes of a double.
        if (end - p < 4)
            throw malformed();
        const auto valueLength = std::int32_t(read32(p));
        p += 4;
        if (valueLength != -1 && (valueLength != 8 || end - p < 8))
            throw malformed();
        const bool valueNull = valueLength == -1;
        const double value = valueNull ? 0 : readDouble(p);
        if (!valueNull)
            p += 8;
        const char* unit = nullptr;
        std::size_t unitLength = 0;
        if (withUnit) {
            if (end - p < 4)
                throw malformed();
            const auto n = std::int32_t(read32(p));
            p += 4;
            if (n >= 0) {
                if (end - p < n)
                    throw malformed();
                unit = p;
                unitLength = std::size_t(n);
            }
        }
        if (!valueNull && !std::isfinite(value))
            throw UnreadableRow{};
        if (!valueNull)
            sink.take(value, unit, unitLength);
    }
    out.finish();
}

// The message naming the first row of a value query whose value is no number, by the table's key
// (its first column) and what it holds; empty when there is none (or the engine cannot say).
// value is the value column as the engine names it.
QString unreadableRowMessage(Database& db, const QString& table, const QString& tableName,
                             const QString& value, const QString& wherePart)
{
    const QSqlDatabase connection = db.connection();
    const bool server = db.isServer();
    QString condition;
    if (connection.driverName() == QLatin1String("QSQLITE"))
        condition = QStringLiteral("typeof(%1) IN ('text', 'blob') OR %1 IN (9e999, -9e999)").arg(value);
    else if (server)
        condition =
            QStringLiteral("%1 IN ('Infinity'::float8, '-Infinity'::float8, 'NaN'::float8)").arg(value);
    const QSqlRecord record = connection.record(server ? tableName.toLower() : tableName);
    // The key as the schema spells it (a server keeps unquoted names in lower case).
    QString key = record.isEmpty() ? QString() : db.columnName(table, record.fieldName(0));
    if (key.isEmpty() && !record.isEmpty())
        key = record.fieldName(0);
    if (!condition.isEmpty() && !key.isEmpty()) {
        QString where = wherePart.trimmed();
        if (where.startsWith(QLatin1String("WHERE"), Qt::CaseInsensitive))
            where = QStringLiteral("WHERE (%1) AND (%2)").arg(where.mid(5).trimmed(), condition);
        else
            where = QStringLiteral("WHERE ") + condition;
        QSqlQuery query(connection);
        query.setForwardOnly(true);
        if (query.exec(
                QStringLiteral("SELECT %1, %2 FROM %3 %4 ORDER BY %1").arg(key, value, tableName, where)) &&
            query.next()) {
            const QVariant held = query.value(1);
            bool number = false;
            const double d = held.toDouble(&number);
            const QString what =
                (held.typeId() == QMetaType::QString || held.typeId() == QMetaType::QByteArray) && !number
                    ? QStringLiteral("the text %1").arg(quotedForMessage(held.toString()))
                : std::isnan(d) ? QStringLiteral("a value that is not a number")
                                : QStringLiteral("an infinite value");
            return QStringLiteral("The %1 row with %2 %3 holds %4 where a number belongs; correct or "
                                  "delete that row.")
                .arg(tableName, key, query.value(0).toString(), what);
        }
    }
    return {};
}

[[noreturn]] void throwUnreadableRow(Database& db, const QString& table, const QString& tableName,
                                     const QString& value, const QString& wherePart)
{
    const QString message = unreadableRowMessage(db, table, tableName, value, wherePart);
    throw Error(!message.isEmpty() ? message
                                   : QStringLiteral("A row of %1 holds a value that is not a number; correct "
                                                    "or delete that row.")
                                         .arg(tableName));
}

} // namespace

// The rows of the last value query read in a ValueReadScope.
struct ValueReadScope::Rows {
    static constexpr std::size_t kMaxRows = 20000;
    const Database* db = nullptr;
    QString path;
    QString sql;
    bool complete = false;
    std::vector<double> values;
    std::vector<int> units; // index into unitTexts; -1: no unit
    std::vector<std::string> unitTexts;
};

namespace {

thread_local ValueReadScope::Rows* sharedRows = nullptr;

// Passes the pairs on and keeps them for a repeat of the query, while they are few enough.
class KeepingSink final : public ValuePairSink {
public:
    KeepingSink(ValueReadScope::Rows& rows, ValuePairSink& next) : rows_(rows), next_(next) {}
    void take(double value, const char* unit, std::size_t length) override
    {
        if (keeping_) {
            if (rows_.values.size() >= ValueReadScope::Rows::kMaxRows) {
                keeping_ = false;
                rows_.values = {};
                rows_.units = {};
                rows_.unitTexts = {};
            } else {
                int index = -1;
                if (unit) {
                    const std::string_view text(unit, length);
                    if (last_ >= 0 && rows_.unitTexts[std::size_t(last_)] == text) {
                        index = last_;
                    } else {
                        const auto it = std::find(rows_.unitTexts.begin(), rows_.unitTexts.end(), text);
                        index = int(it - rows_.unitTexts.begin());
                        if (it == rows_.unitTexts.end())
                            rows_.unitTexts.emplace_back(text);
                        last_ = index;
                    }
                }
                rows_.values.push_back(value);
                rows_.units.push_back(index);
            }
        }
        next_.take(value, unit, length);
    }
    bool kept() const { return keeping_; }

private:
    ValueReadScope::Rows& rows_;
    ValuePairSink& next_;
    bool keeping_ = true;
    int last_ = -1;
};

} // namespace

ValueReadScope::ValueReadScope()
{
    if (!sharedRows) {
        rows_ = new Rows;
        sharedRows = rows_;
    }
}

ValueReadScope::~ValueReadScope()
{
    if (rows_) {
        sharedRows = nullptr;
        delete rows_;
    }
}

namespace detail {

void setServerRowReader(bool enabled)
{
    useServerApi = enabled;
}

} // namespace detail

void readValuePairs(Database& db, const ValueRowQuery& query, ValuePairSink& sink)
{
    const QString tableName = db.requireTable(query.table);
    const QString value = db.requireColumn(query.table, query.valueColumn);
    const bool withUnit = !query.unitColumn.isEmpty();
    const QString unit = withUnit ? db.requireColumn(query.table, query.unitColumn) : QString();
    const QString from = QStringLiteral(" FROM ") + tableName + QLatin1Char(' ') + query.wherePart;
    QString sql = QStringLiteral("SELECT ") + value;
    if (withUnit)
        sql += QStringLiteral(", ") + unit;
    sql += from;

    ValueReadScope::Rows* shared = sharedRows;
    if (shared && shared->complete && shared->db == &db && shared->path == db.path() && shared->sql == sql) {
        for (std::size_t i = 0; i < shared->values.size(); ++i) {
            const int u = shared->units[i];
            if (u < 0)
                sink.take(shared->values[i], nullptr, 0);
            else
                sink.take(shared->values[i], shared->unitTexts[std::size_t(u)].data(),
                          shared->unitTexts[std::size_t(u)].size());
        }
        return;
    }

    const QSqlDatabase connection = db.connection();
    auto read = [&](ValuePairSink& target) {
        if (sqlite3* handle = sqliteHandle(connection)) {
            readWithSqliteApi(handle, sql, withUnit, target);
        } else if (PGconn* conn = serverHandle(connection)) {
            // Binary rows carry each value in its column's own form: ask for doubles and text.
            readWithLibpq(conn,
                          QStringLiteral("SELECT CAST(%1 AS DOUBLE PRECISION)").arg(value) +
                              (withUnit ? QStringLiteral(", CAST(%1 AS TEXT)").arg(unit) : QString()) + from,
                          withUnit, target);
        } else {
            readWithQuery(connection, sql, withUnit, target);
        }
    };
    if (!shared) {
        try {
            read(sink);
        } catch (const UnreadableRow&) {
            throwUnreadableRow(db, query.table, tableName, value, query.wherePart);
        }
        return;
    }
    *shared = ValueReadScope::Rows{};
    KeepingSink keeping(*shared, sink);
    try {
        read(keeping);
    } catch (const UnreadableRow&) {
        throwUnreadableRow(db, query.table, tableName, value, query.wherePart);
    }
    if (keeping.kept()) {
        shared->db = &db;
        shared->path = db.path();
        shared->sql = sql;
        shared->complete = true;
    }
}

std::optional<double> engineAverage(Database& db, const QString& valueColumn, const QString& table,
                                    const QString& wherePart)
{
    const QString tableName = db.requireTable(table);
    const QString value = db.requireColumn(table, valueColumn);
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    const QString sql = QStringLiteral("SELECT Avg(%1) as Valor FROM %2 %3").arg(value, tableName, wherePart);
    if (!query.exec(sql))
        throw Error(engineMessage(query.lastError()));
    std::optional<double> mean;
    if (query.next() && !query.value(0).isNull())
        mean = query.value(0).toDouble();
    // A file's engine averages a text another program stored as 0: such a row is named instead.
    // (A server's column holds numbers only; an infinite value gives an infinite mean, which the
    // caller averages row by row, where it is named.)
    if (db.connection().driverName() == QLatin1String("QSQLITE")) {
        const QString message = unreadableRowMessage(db, table, tableName, value, wherePart);
        if (!message.isEmpty())
            throw Error(message);
    }
    return mean;
}

qint64 engineCount(Database& db, const QString& valueColumn, const QString& table, const QString& wherePart)
{
    const QString tableName = db.requireTable(table);
    const QString value = db.requireColumn(table, valueColumn);
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT Count(%1) FROM %2 %3").arg(value, tableName, wherePart)))
        throw Error(engineMessage(query.lastError()));
    return query.next() ? query.value(0).toLongLong() : 0;
}

} // namespace strativa
