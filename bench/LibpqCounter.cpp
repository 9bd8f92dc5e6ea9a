// These definitions take the place of libpq's own for every caller in the process (the Qt
// driver included): each counts, then calls the library's function. The executable that links
// this file exports its symbols (ENABLE_EXPORTS), so the driver plugin binds to them.
#include "LibpqCounter.h"

#include <libpq-fe.h>

#include <dlfcn.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {

// Counts statements sent: each PQexec and PQexecParams call, plus each PQsendQuery and
// PQsendQueryParams call not made from inside one of those.
std::atomic<long> roundTrips{0};
std::atomic<long> rowsFetched{0};
// Set for the length of an exec call so the send and result hooks that libpq reaches inside it
// neither count a second round trip nor count the same rows twice; being per thread, one thread's
// call does not hide another thread's sends.
thread_local bool insideExec = false;

// RTLD_NEXT finds the next definition of name after this object in the search order, libpq's own,
// so a wrapper never calls itself; a missing symbol aborts the process, as there is nothing to
// forward to.
template <typename F> F realFunction(const char* name)
{
    void* symbol = dlsym(RTLD_NEXT, name);
    if (!symbol) {
        std::fprintf(stderr, "libpq has no %s\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(symbol);
}
} // namespace

extern "C" {

PGresult* PQexec(PGconn* conn, const char* query)
{
    // The function-local static resolves the real function once, on first call, with thread-safe
    // initialisation.
    static const auto real = realFunction<PGresult* (*)(PGconn*, const char*)>("PQexec");
    ++roundTrips;
    insideExec = true;
    PGresult* result = real(conn, query);
    insideExec = false;
    // An exec's rows are counted here, from its final result; a SELECT returning 3 rows adds 3.
    if (result)
        rowsFetched += PQntuples(result);
    return result;
}

PGresult* PQexecParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                       const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                       int resultFormat)
{
    static const auto real = realFunction<decltype(&PQexecParams)>("PQexecParams");
    ++roundTrips;
    insideExec = true;
    PGresult* result =
        real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
    insideExec = false;
    if (result)
        rowsFetched += PQntuples(result);
    return result;
}

int PQsendQuery(PGconn* conn, const char* query)
{
    static const auto real = realFunction<int (*)(PGconn*, const char*)>("PQsendQuery");
    if (!insideExec) // PQexec sends through it
        ++roundTrips;
    return real(conn, query);
}

int PQsendQueryParams(PGconn* conn, const char* command, int nParams, const Oid* paramTypes,
                      const char* const* paramValues, const int* paramLengths, const int* paramFormats,
                      int resultFormat)
{
    static const auto real = realFunction<decltype(&PQsendQueryParams)>("PQsendQueryParams");
    if (!insideExec)
        ++roundTrips;
    return real(conn, command, nParams, paramTypes, paramValues, paramLengths, paramFormats, resultFormat);
}

PGresult* PQgetResult(PGconn* conn)
{
    static const auto real = realFunction<PGresult* (*)(PGconn*)>("PQgetResult");
    PGresult* result = real(conn);
    // Counts only results the caller fetches itself, such as after PQsendQuery; results fetched
    // inside an exec are counted by that exec.
    if (result && !insideExec)
        rowsFetched += PQntuples(result);
    return result;
}

int PQgetCopyData(PGconn* conn, char** buffer, int async)
{
    static const auto real = realFunction<int (*)(PGconn*, char**, int)>("PQgetCopyData");
    const int length = real(conn, buffer, async);
    // libpq returns one COPY data row per successful call, so each positive length is one row; 0,
    // -1 and -2 carry no row.
    if (length > 0)
        ++rowsFetched;
    return length;
}

} // extern "C"

namespace strativa::bench {

// Returns the running total; nothing outside this file can reset it, so a benchmark takes the
// difference between two readings.
long libpqRoundTrips()
{
    return roundTrips;
}

long libpqRowsFetched()
{
    return rowsFetched;
}

} // namespace strativa::bench
