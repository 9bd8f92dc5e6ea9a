/*
 * Fills a PostgreSQL database from a SQLite file for the server benchmarks, using raw libpq and
 * ending the process on any failure. loadServer asks the server for each required table's column
 * names, selects the same columns from the SQLite file and streams the rows to COPY as text that
 * appendCopyValue builds, in batches of about a megabyte. connectOrFail and execOrFail are the
 * small checked helpers it relies on, and withDatabase rewrites a connection URL so it names
 * another database on the same server.
 */
#include "ServerLoader.h"

#include "data/Database.h"

#include <QUrl>

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>

namespace strativa::bench {

namespace {

// One value of a row in COPY's text format.
void appendCopyValue(std::string& line, sqlite3_stmt* statement, int column)
{
    // Dispatches on the storage class of the value in this row, not on the column's declared type;
    // a NULL becomes \N, COPY's null marker.
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_NULL:
        line += "\\N";
        return;
    case SQLITE_INTEGER:
        line += std::to_string(sqlite3_column_int64(statement, column));
        return;
    case SQLITE_FLOAT: {
        char buffer[32];
        // %.17g prints enough digits for the server to read back the same double, e.g. 0.1 is sent
        // as 0.10000000000000001.
        std::snprintf(buffer, sizeof buffer, "%.17g", sqlite3_column_double(statement, column));
        line += buffer;
        return;
    }
    default:
        // Text is escaped so a backslash, tab, newline or carriage return inside a value is not
        // read as an escape, column separator or row end.
        for (const char* c = reinterpret_cast<const char*>(sqlite3_column_text(statement, column)); *c; ++c) {
            switch (*c) {
            case '\\':
                line += "\\\\";
                break;
            case '\t':
                line += "\\t";
                break;
            case '\n':
                line += "\\n";
                break;
            case '\r':
                line += "\\r";
                break;
            default:
                line += *c;
            }
        }
    }
}

} // namespace

void fail(const std::string& what)
{
    std::fprintf(stderr, "bench_server: %s\n", what.c_str());
    // std::exit ends the process with status 1, so no caller ever sees this return.
    std::exit(1);
}

PGconn* connectOrFail(const QString& location)
{
    PGconn* conn = PQconnectdb(location.toUtf8().constData());
    // PQconnectdb hands back a connection object even when connecting fails, so its status is
    // checked and its error message reported.
    if (PQstatus(conn) != CONNECTION_OK)
        fail(PQerrorMessage(conn));
    return conn;
}

void execOrFail(PGconn* conn, const std::string& sql)
{
    PGresult* result = PQexec(conn, sql.c_str());
    const ExecStatusType status = PQresultStatus(result);
    // COMMAND_OK covers statements such as BEGIN and COMMIT, TUPLES_OK covers queries that return
    // rows.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(sql + ": " + PQerrorMessage(conn));
    PQclear(result);
}

QString withDatabase(const QString& location, const QString& database)
{
    QUrl url(location);
    url.setPath(QLatin1Char('/') + database);
    return url.toString();
}

void loadServer(const QString& file, PGconn* conn)
{
    sqlite3* source = nullptr;
    if (sqlite3_open_v2(file.toUtf8().constData(), &source, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        fail("cannot open the synthetic database");
    execOrFail(conn, "BEGIN");
    for (const QString& table : Database::requiredTables()) {
        // The server's columns in order, read from the file under the same names.
        const std::string lower = table.toLower().toStdString();
        PGresult* columns =
            PQexec(conn, ("SELECT column_name FROM information_schema.columns WHERE table_schema = "
                          "current_schema() AND table_name = '" +
                          lower + "' ORDER BY ordinal_position")
                             .c_str());
        // Builds a list such as "halflifeid, chemicalid, ..."; the same text goes into the SQLite
        // SELECT and the COPY column list, so fields line up by position.
        std::string names;
        for (int i = 0; i < PQntuples(columns); ++i)
            names += std::string(i ? ", " : "") + PQgetvalue(columns, i, 0);
        PQclear(columns);
        sqlite3_stmt* read = nullptr;
        const std::string select = "SELECT " + names + " FROM " + table.toStdString();
        if (sqlite3_prepare_v2(source, select.c_str(), -1, &read, nullptr) != SQLITE_OK)
            fail(select + ": " + sqlite3_errmsg(source));
        PGresult* copy = PQexec(conn, ("COPY " + lower + " (" + names + ") FROM STDIN").c_str());
        if (PQresultStatus(copy) != PGRES_COPY_IN)
            fail(PQerrorMessage(conn));
        PQclear(copy);
        std::string buffer;
        const int n = sqlite3_column_count(read);
        while (sqlite3_step(read) == SQLITE_ROW) {
            for (int c = 0; c < n; ++c) {
                if (c)
                    buffer += '\t';
                appendCopyValue(buffer, read, c);
            }
            buffer += '\n';
            // Flushes once the buffer passes 1 << 20 = 1,048,576 bytes, so memory stays bounded
            // whatever the table size.
            if (buffer.size() > (1 << 20)) {
                PQputCopyData(conn, buffer.data(), int(buffer.size()));
                buffer.clear();
            }
        }
        sqlite3_finalize(read);
        if (!buffer.empty())
            PQputCopyData(conn, buffer.data(), int(buffer.size()));
        if (PQputCopyEnd(conn, nullptr) != 1)
            fail(PQerrorMessage(conn));
        // After PQputCopyEnd the next result carries the COPY's final status; the loop below then
        // drains results until null so the connection is free for the next table.
        PGresult* done = PQgetResult(conn);
        if (PQresultStatus(done) != PGRES_COMMAND_OK)
            fail(table.toStdString() + ": " + PQerrorMessage(conn));
        PQclear(done);
        while (PGresult* rest = PQgetResult(conn))
            PQclear(rest);
    }
    // ANALYZE runs after the commit so the planner has statistics for the loaded rows.
    execOrFail(conn, "COMMIT");
    execOrFail(conn, "ANALYZE");
    sqlite3_close_v2(source);
}

} // namespace strativa::bench
