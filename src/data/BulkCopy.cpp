#include "BulkCopy.h"

#include "Database.h"
#include "Error.h"
#include "SqliteResult.h"
#include "Utf8Check.h"

#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <vector>

#include "LibPq.h"
#include <sqlite3.h>

namespace strativa {

namespace {

PGconn* serverConnection(Database& db)
{
    PGconn* conn = pgConnectionOf(db.connection());
    if (!conn || pq::PQstatus(conn) != CONNECTION_OK || pq::PQtransactionStatus(conn) != PQTRANS_INTRANS)
        return nullptr;
    return conn;
}

QString serverMessage(PGconn* conn, PGresult* result = nullptr)
{
    const char* text = result ? pq::PQresultErrorMessage(result) : pq::PQerrorMessage(conn);
    return QString::fromUtf8(text && *text ? text : pq::PQerrorMessage(conn)).trimmed();
}

// Reads whatever results are left, so the connection is free again; the first error's text.
QString drainResults(PGconn* conn)
{
    QString failure;
    while (PGresult* result = pq::PQgetResult(conn)) {
        const ExecStatusType status = pq::PQresultStatus(result);
        if (failure.isEmpty() && status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK &&
            status != PGRES_COPY_OUT && status != PGRES_COPY_IN)
            failure = serverMessage(conn, result);
        pq::PQclear(result);
    }
    return failure;
}

// Starts a COPY in the given direction; a refusal throws the server's message once the
// connection is ready for the next command.
void startCopy(PGconn* server, const QByteArray& copy, ExecStatusType direction)
{
    PGresult* started = pq::PQexec(server, copy.constData());
    const bool copying = pq::PQresultStatus(started) == direction;
    const QString refused = copying ? QString() : serverMessage(server, started);
    pq::PQclear(started);
    if (!copying) {
        drainResults(server);
        throw Error(refused);
    }
}

// Ends a COPY: the results left on the connection are read, then the first of a stop asked
// for, a failure on this side and the server's own error (after prefix) is thrown.
void finishCopy(PGconn* server, const std::exception_ptr& stopped, const QString& failure,
                const QString& prefix)
{
    const QString ended = drainResults(server);
    if (stopped)
        std::rethrow_exception(stopped);
    if (!failure.isEmpty())
        throw Error(failure);
    if (!ended.isEmpty())
        throw Error(prefix + ended);
}

// A value in COPY's text format: backslash, tab and line breaks escaped.
void appendText(QByteArray& out, const char* p, int n)
{
    for (int i = 0; i < n; ++i) {
        const char c = p[i];
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            out += c;
        }
    }
}

void appendDouble(QByteArray& out, double value)
{
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    char buffer[32];
    const int n = std::snprintf(buffer, sizeof buffer, "%.17g", value);
    out.append(buffer, n);
}

std::uint32_t read32(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return (std::uint32_t(b[0]) << 24) | (std::uint32_t(b[1]) << 16) | (std::uint32_t(b[2]) << 8) | b[3];
}

std::uint16_t read16(const char* p)
{
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return std::uint16_t((b[0] << 8) | b[1]);
}

// A value of a row read from a server's binary COPY, bound when its batch is stored.
struct CopyField {
    enum Kind { Null, Integer, Double, Text } kind = Null;
    qint64 integer = 0;
    double real = 0;
    const char* text = nullptr; // in the row's buffer
    int size = 0;
};

// Rows stored with one statement (as the literature import does).
constexpr int kRowsAtOnce = 64;

// Runs sql on handle; the engine's message on failure.
QString execSql(sqlite3* handle, const QByteArray& sql)
{
    if (sqlite3_exec(handle, sql.constData(), nullptr, nullptr, nullptr) == SQLITE_OK)
        return {};
    return QString::fromUtf8(sqlite3_errmsg(handle));
}

// The indexes of table made by CREATE INDEX without UNIQUE: names and statements.
QList<QPair<QByteArray, QByteArray>> plainIndexesOf(sqlite3* handle, const QString& table)
{
    QList<QPair<QByteArray, QByteArray>> indexes;
    static const char sql[] = "SELECT m.name, m.sql FROM sqlite_master AS m JOIN pragma_index_list(?1) AS i "
                              "ON i.name = m.name WHERE m.type = 'index' AND m.sql IS NOT NULL AND "
                              "i.\"unique\" = 0 AND i.origin = 'c' ORDER BY m.name";
    SqliteStatement list;
    if (sqlite3_prepare_v2(handle, sql, -1, &list.stmt, nullptr) != SQLITE_OK)
        return indexes;
    const QByteArray name = table.toUtf8();
    sqlite3_bind_text(list.stmt, 1, name.constData(), int(name.size()), SQLITE_STATIC);
    while (sqlite3_step(list.stmt) == SQLITE_ROW) {
        indexes.append({QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(list.stmt, 0))),
                        QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(list.stmt, 1)))});
    }
    return indexes;
}

} // namespace

QString brokenTextMessage(const QString& path, const QString& table, const QString& column,
                          const QString& keyColumn, qint64 key)
{
    return QStringLiteral(
               "The database %1 holds text that is not UTF-8 in the table %2, column %3, row %4 = %5; "
               "nothing was copied.")
        .arg(path, table, column, keyColumn.isEmpty() ? QStringLiteral("rowid") : keyColumn)
        .arg(key);
}

// Tells rowsDone every 4096 rows. What it throws (the user stopped the work) is kept in stopped
// and false returned, so the caller ends the COPY first: the connection stays usable and the
// transaction can roll back.
bool reportRows(const RowCount& rowsDone, qint64& rows, std::exception_ptr& stopped)
{
    if (!rowsDone || (++rows & 0xfff) != 0)
        return true;
    try {
        rowsDone(rows);
        return true;
    } catch (...) {
        stopped = std::current_exception();
        return false;
    }
}

bool copyFileTableToServer(Database& source, Database& target, const QString& table,
                           const QStringList& sourceColumns, const QStringList& targetColumns,
                           const QString& key, const RowCount& rowsDone)
{
    sqlite3* file = sqliteConnectionHandle(source.connection());
    PGconn* server = serverConnection(target);
    if (!file || !server)
        return false;
    const QString from = source.requireTable(table);
    const QByteArray select =
        QStringLiteral("SELECT %1, %2 FROM %3%4")
            .arg(key.isEmpty() ? QStringLiteral("rowid") : key, sourceColumns.join(QStringLiteral(", ")),
                 from, key.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + key)
            .toUtf8();
    SqliteStatement read;
    if (sqlite3_prepare_v2(file, select.constData(), int(select.size()), &read.stmt, nullptr) != SQLITE_OK)
        throw Error(QString::fromUtf8(sqlite3_errmsg(file)));

    const QByteArray copy = QStringLiteral("COPY %1 (%2) FROM STDIN")
                                .arg(target.requireTable(table), targetColumns.join(QStringLiteral(", ")))
                                .toUtf8();
    startCopy(server, copy, PGRES_COPY_IN);

    QString failure;
    QByteArray chunk;
    chunk.reserve(1 << 17);
    const int n = int(sourceColumns.size());
    int rc;
    qint64 rows = 0;
    std::exception_ptr stopped;
    while (failure.isEmpty() && (rc = sqlite3_step(read.stmt)) == SQLITE_ROW) {
        if (!reportRows(rowsDone, rows, stopped))
            failure = QStringLiteral("copy stopped");
        for (int c = 1; c <= n; ++c) {
            if (c > 1)
                chunk += '\t';
            switch (sqlite3_column_type(read.stmt, c)) {
            case SQLITE_NULL:
                chunk += "\\N";
                break;
            case SQLITE_INTEGER:
                chunk += QByteArray::number(sqlite3_column_int64(read.stmt, c));
                break;
            case SQLITE_FLOAT:
                appendDouble(chunk, sqlite3_column_double(read.stmt, c));
                break;
            default: {
                const auto* text = sqlite3_column_text(read.stmt, c);
                const int bytes = sqlite3_column_bytes(read.stmt, c);
                if (failure.isEmpty() && invalidUtf8At(text, bytes) >= 0)
                    failure = brokenTextMessage(source.path(), from, sourceColumns.at(c - 1), key,
                                                sqlite3_column_int64(read.stmt, 0));
                appendText(chunk, reinterpret_cast<const char*>(text), bytes);
            }
            }
        }
        chunk += '\n';
        if (chunk.size() >= (1 << 16)) {
            if (pq::PQputCopyData(server, chunk.constData(), int(chunk.size())) != 1)
                failure = serverMessage(server);
            chunk.clear();
        }
    }
    if (failure.isEmpty() && rc != SQLITE_DONE)
        failure = QString::fromUtf8(sqlite3_errmsg(file));
    if (failure.isEmpty() && !chunk.isEmpty() &&
        pq::PQputCopyData(server, chunk.constData(), int(chunk.size())) != 1)
        failure = serverMessage(server);
    // A failure ends the COPY with an error, which aborts the transaction on the server.
    pq::PQputCopyEnd(server, failure.isEmpty() ? nullptr : "copy stopped");
    finishCopy(server, stopped, failure, target.requireTable(table) + QStringLiteral(": "));
    return true;
}

bool copyServerTableToFile(Database& source, Database& target, const QString& table,
                           const QStringList& sourceColumns, const QStringList& targetColumns,
                           const QString& key, const RowCount& rowsDone)
{
    // Reading needs no transaction on the source; the handle is taken as the driver left it.
    PGconn* server = pgConnectionOf(source.connection());
    sqlite3* file = sqliteConnectionHandle(target.connection());
    if (!file || !server || pq::PQstatus(server) != CONNECTION_OK ||
        pq::PQtransactionStatus(server) == PQTRANS_ACTIVE)
        return false;

    // How each column is sent: its type on the server decides.
    const QString from = source.requireTable(table);
    const QSqlRecord record = source.connection().record(from.toLower());
    enum class Type { Integer, Double, Text };
    QList<Type> types;
    for (const QString& column : sourceColumns) {
        const QMetaType type = record.field(column.toLower()).metaType();
        types << (type.id() == QMetaType::Int || type.id() == QMetaType::LongLong ? Type::Integer
                  : type.id() == QMetaType::Double                                ? Type::Double
                                                                                  : Type::Text);
    }
    const QByteArray copy = QStringLiteral("COPY (SELECT %1 FROM %2%3) TO STDOUT (FORMAT binary)")
                                .arg(sourceColumns.join(QStringLiteral(", ")), from,
                                     key.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + key)
                                .toUtf8();
    startCopy(server, copy, PGRES_COPY_OUT);

    const QString to = target.requireTable(table);
    const int n = int(targetColumns.size());
    // Many rows to one statement: the engine's work per statement (cursors opened on the table
    // and each index, the program started) is shared by the rows, within its limit of bound values.
    const int rowsAtOnce = std::clamp(32000 / std::max(1, n), 1, kRowsAtOnce);
    QStringList marks;
    for (int i = 0; i < n; ++i)
        marks << QStringLiteral("?");
    const QByteArray head = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                                .arg(to, targetColumns.join(QStringLiteral(", ")))
                                .toUtf8();
    const QByteArray tuple = QStringLiteral("(%1)").arg(marks.join(QStringLiteral(", "))).toUtf8();
    const auto insertSql = [&](int rows) {
        QByteArray sql = head;
        sql.reserve(head.size() + rows * (tuple.size() + 2));
        for (int r = 0; r < rows; ++r) {
            if (r > 0)
                sql += ", ";
            sql += tuple;
        }
        return sql;
    };
    // Rows come in key order, but an index over another column takes them anywhere in its tree:
    // with the engine's small default cache every such insert reads and writes pages of the
    // file. 64 MiB keeps the indexes of a million rows in memory, for this table's rows only.
    QByteArray cacheBefore;
    sqlite3_exec(
        file, "PRAGMA cache_size",
        [](void* out, int, char** values, char**) {
            *static_cast<QByteArray*>(out) = values[0];
            return 0;
        },
        &cacheBefore, nullptr);
    sqlite3_exec(file, "PRAGMA cache_size = -65536", nullptr, nullptr, nullptr);
    const auto restoreCache = qScopeGuard([file, cacheBefore] {
        if (!cacheBefore.isEmpty())
            sqlite3_exec(file, QByteArray("PRAGMA cache_size = " + cacheBefore).constData(), nullptr, nullptr,
                         nullptr);
    });
    QString failure;
    // The table's indexes that only speed up reads are dropped for the copy and built again from
    // their own statements once the rows are in: sorting the keys once costs far less than placing
    // each row's key in its tree. Unique indexes stay, so a clash is refused as before; a failure
    // leaves them dropped, for the caller's rollback to bring back with the rest.
    const QList<QPair<QByteArray, QByteArray>> plainIndexes = plainIndexesOf(file, to);
    for (const auto& [name, sql] : plainIndexes) {
        if (failure.isEmpty())
            failure = execSql(file, "DROP INDEX \"" + QByteArray(name).replace('"', "\"\"") + '"');
    }
    SqliteStatement insert;
    SqliteStatement rest; // the last rows, fewer than rowsAtOnce
    if (failure.isEmpty()) {
        const QByteArray sql = insertSql(rowsAtOnce);
        if (sqlite3_prepare_v2(file, sql.constData(), int(sql.size()), &insert.stmt, nullptr) != SQLITE_OK)
            failure = QString::fromUtf8(sqlite3_errmsg(file));
    }

    // The rows of a batch as read; texts are bound where they lie in the server's buffers, which
    // are kept until the batch is stored.
    std::vector<CopyField> fields(size_t(rowsAtOnce) * size_t(n));
    std::vector<char*> buffers;
    buffers.reserve(size_t(rowsAtOnce));
    const auto freeBuffers = qScopeGuard([&buffers] {
        for (char* buffer : buffers)
            pq::PQfreemem(buffer);
    });
    const auto store = [&] {
        const int rows = int(buffers.size());
        sqlite3_stmt* stmt = insert.stmt;
        if (rows < rowsAtOnce) {
            const QByteArray sql = insertSql(rows);
            if (sqlite3_prepare_v2(file, sql.constData(), int(sql.size()), &rest.stmt, nullptr) !=
                SQLITE_OK) {
                failure = QString::fromUtf8(sqlite3_errmsg(file));
                return;
            }
            stmt = rest.stmt;
        }
        int rc = SQLITE_OK;
        for (int i = 0; i < rows * n && rc == SQLITE_OK; ++i) {
            const CopyField& field = fields[size_t(i)];
            switch (field.kind) {
            case CopyField::Null:
                rc = sqlite3_bind_null(stmt, i + 1);
                break;
            case CopyField::Integer:
                rc = sqlite3_bind_int64(stmt, i + 1, field.integer);
                break;
            case CopyField::Double:
                rc = sqlite3_bind_double(stmt, i + 1, field.real);
                break;
            case CopyField::Text:
                rc = sqlite3_bind_text(stmt, i + 1, field.text, field.size, SQLITE_STATIC);
                break;
            }
        }
        if (rc != SQLITE_OK)
            failure = QString::fromUtf8(sqlite3_errmsg(file));
        else if (sqlite3_step(stmt) != SQLITE_DONE)
            failure = QStringLiteral("%1: %2").arg(to, QString::fromUtf8(sqlite3_errmsg(file)));
        sqlite3_reset(stmt);
        for (char* buffer : buffers)
            pq::PQfreemem(buffer);
        buffers.clear();
    };

    bool first = true;
    qint64 rows = 0;
    std::exception_ptr stopped;
    for (;;) {
        char* buffer = nullptr;
        const int length = pq::PQgetCopyData(server, &buffer, 0);
        if (length < 0)
            break;
        if (!failure.isEmpty()) {
            pq::PQfreemem(buffer);
            continue;
        }
        const char* p = buffer;
        const char* end = buffer + length;
        if (first) {
            // Signature, flags, header extension.
            p += 11 + 4;
            p += 4 + read32(p);
            first = false;
        }
        if (end - p < 2 || read16(p) == 0xFFFF) {
            pq::PQfreemem(buffer);
            continue;
        }
        const int count = read16(p);
        p += 2;
        CopyField* row = fields.data() + buffers.size() * size_t(n);
        buffers.push_back(buffer);
        for (int f = 0; f < n; ++f) {
            CopyField& field = row[f];
            const auto size = f < count ? std::int32_t(read32(p)) : -1;
            p += f < count ? 4 : 0;
            if (size < 0) {
                field.kind = CopyField::Null;
                continue;
            }
            if (types[f] == Type::Integer) {
                field.kind = CopyField::Integer;
                field.integer = size == 8   ? std::int64_t((std::uint64_t(read32(p)) << 32) | read32(p + 4))
                                : size == 2 ? std::int16_t(read16(p))
                                            : std::int32_t(read32(p));
            } else if (types[f] == Type::Double) {
                field.kind = CopyField::Double;
                if (size == 4) {
                    const std::uint32_t bits = read32(p);
                    float value;
                    std::memcpy(&value, &bits, sizeof value);
                    field.real = value;
                } else {
                    const std::uint64_t bits = (std::uint64_t(read32(p)) << 32) | read32(p + 4);
                    std::memcpy(&field.real, &bits, sizeof field.real);
                }
            } else {
                field.kind = CopyField::Text;
                field.text = p;
                field.size = size;
            }
            p += size;
        }
        if (int(buffers.size()) == rowsAtOnce)
            store();
        if (failure.isEmpty() && !reportRows(rowsDone, rows, stopped))
            failure = QStringLiteral("copy stopped");
    }
    if (failure.isEmpty() && !buffers.empty())
        store();
    for (const auto& [name, sql] : plainIndexes) {
        if (failure.isEmpty())
            failure = execSql(file, sql);
    }
    finishCopy(server, stopped, failure, QString());
    return true;
}

} // namespace strativa
