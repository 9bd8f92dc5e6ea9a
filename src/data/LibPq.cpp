/*
 * Wraps each libpq function the program calls so that the real function is found on first use
 * rather than at link time. Each wrapper holds its function pointer in a function-local static
 * filled by symbol(), which looks first among the global symbols the process already has, then in
 * libpq.so.5. A lookup that fails throws Error. pgConnectionOf reaches the libpq connection inside
 * a QPSQL connection.
 */
#include "LibPq.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QVariant>

#include "Error.h"

#include <QString>

#include <dlfcn.h>

namespace strativa::pq {

namespace {

void* symbol(const char* name)
{
    if (void* own = dlsym(RTLD_DEFAULT, name))
        return own;
    // The library handle is worked out once; when both dlopen calls fail it stays null, and every
    // later lookup not found among the process's symbols throws.
    static void* library = [] {
        // RTLD_NOLOAD returns a handle only when libpq is already loaded, by the PostgreSQL driver
        // for one; otherwise the second call loads it.
        void* handle = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
        return handle ? handle : dlopen("libpq.so.5", RTLD_LAZY);
    }();
    void* found = library ? dlsym(library, name) : nullptr;
    // The same message is thrown when the library is present but lacks the symbol.
    if (!found)
        throw Error(QStringLiteral("The PostgreSQL client library (libpq) is not installed."));
    return found;
}

template <typename F> F function(const char* name)
{
    return reinterpret_cast<F>(symbol(name));
}

} // namespace

// decltype(&::name) gives the wrapper the exact signature of the global libpq function. The static
// is set on the first call; when the lookup throws, the static stays uninitialised and the next
// call looks it up again.
#define STRATIVA_PQ(name) static const auto real = function<decltype(&::name)>(#name)

ConnStatusType PQstatus(const PGconn* conn)
{
    STRATIVA_PQ(PQstatus);
    return real(conn);
}

PGTransactionStatusType PQtransactionStatus(const PGconn* conn)
{
    STRATIVA_PQ(PQtransactionStatus);
    return real(conn);
}

char* PQerrorMessage(const PGconn* conn)
{
    STRATIVA_PQ(PQerrorMessage);
    return real(conn);
}

PGresult* PQexec(PGconn* conn, const char* query)
{
    STRATIVA_PQ(PQexec);
    return real(conn, query);
}

PGresult* PQgetResult(PGconn* conn)
{
    STRATIVA_PQ(PQgetResult);
    return real(conn);
}

ExecStatusType PQresultStatus(const PGresult* result)
{
    STRATIVA_PQ(PQresultStatus);
    return real(result);
}

char* PQresultErrorMessage(const PGresult* result)
{
    STRATIVA_PQ(PQresultErrorMessage);
    return real(result);
}

void PQclear(PGresult* result)
{
    STRATIVA_PQ(PQclear);
    real(result);
}

int PQgetCopyData(PGconn* conn, char** buffer, int async)
{
    STRATIVA_PQ(PQgetCopyData);
    return real(conn, buffer, async);
}

int PQputCopyData(PGconn* conn, const char* buffer, int bytes)
{
    STRATIVA_PQ(PQputCopyData);
    return real(conn, buffer, bytes);
}

int PQputCopyEnd(PGconn* conn, const char* errormsg)
{
    STRATIVA_PQ(PQputCopyEnd);
    return real(conn, errormsg);
}

void PQfreemem(void* ptr)
{
    STRATIVA_PQ(PQfreemem);
    real(ptr);
}

PGcancel* PQgetCancel(PGconn* conn)
{
    STRATIVA_PQ(PQgetCancel);
    return real(conn);
}

int PQcancel(PGcancel* cancel, char* errbuf, int errbufsize)
{
    STRATIVA_PQ(PQcancel);
    return real(cancel, errbuf, errbufsize);
}

void PQfreeCancel(PGcancel* cancel)
{
    STRATIVA_PQ(PQfreeCancel);
    real(cancel);
}

PQconninfoOption* PQconninfoParse(const char* conninfo, char** errmsg)
{
    STRATIVA_PQ(PQconninfoParse);
    return real(conninfo, errmsg);
}

void PQconninfoFree(PQconninfoOption* options)
{
    STRATIVA_PQ(PQconninfoFree);
    real(options);
}

} // namespace strativa::pq

namespace strativa {

PGconn* pgConnectionOf(const QSqlDatabase& connection)
{
    // Null for any driver other than QPSQL, or when there is no driver.
    if (connection.driverName() != QLatin1String("QPSQL") || !connection.driver())
        return nullptr;
    const QVariant handle = connection.driver()->handle();
    // The driver names the type by its struct tag.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    // The variant holds the PGconn pointer itself, so the pointer is read from its storage.
    return *static_cast<PGconn* const*>(handle.constData());
}

} // namespace strativa
