#pragma once

#include <libpq-fe.h>

// The libpq functions the program calls itself, reached through the library the PostgreSQL
// driver loads. libpq is not linked: it and the libraries it pulls in cost more to load than a
// short command takes, and only work on a server needs them. Each function is looked up once,
// first among the symbols the process already has (so a program may put its own in front), then
// in libpq itself, loaded then if need be. A missing libpq throws strativa::Error.
namespace strativa::pq {

ConnStatusType PQstatus(const PGconn* conn);
PGTransactionStatusType PQtransactionStatus(const PGconn* conn);
char* PQerrorMessage(const PGconn* conn);
PGresult* PQexec(PGconn* conn, const char* query);
PGresult* PQgetResult(PGconn* conn);
ExecStatusType PQresultStatus(const PGresult* result);
char* PQresultErrorMessage(const PGresult* result);
void PQclear(PGresult* result);
int PQgetCopyData(PGconn* conn, char** buffer, int async);
int PQputCopyData(PGconn* conn, const char* buffer, int bytes);
int PQputCopyEnd(PGconn* conn, const char* errormsg);
void PQfreemem(void* ptr);
PGcancel* PQgetCancel(PGconn* conn);
int PQcancel(PGcancel* cancel, char* errbuf, int errbufsize);
void PQfreeCancel(PGcancel* cancel);
PQconninfoOption* PQconninfoParse(const char* conninfo, char** errmsg);
void PQconninfoFree(PQconninfoOption* options);

} // namespace strativa::pq

class QSqlDatabase;

namespace strativa {

// The libpq connection under a QPSQL connection; null for another driver or a closed connection.
PGconn* pgConnectionOf(const QSqlDatabase& connection);

} // namespace strativa
