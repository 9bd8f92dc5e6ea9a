#pragma once

// Setting up a benchmark's server database with raw libpq: failures end the benchmark with a
// message, since no figure is worth anything then.
#include <QString>

#include <libpq-fe.h>

#include <string>

namespace strativa::bench {

[[noreturn]] void fail(const std::string& what);
PGconn* connectOrFail(const QString& location);
void execOrFail(PGconn* conn, const std::string& sql);
// The location of another database on the same server.
QString withDatabase(const QString& location, const QString& database);
// Copies every table of the SQLite file into the (empty) server database, by COPY, in one
// transaction, then analyses it.
void loadServer(const QString& file, PGconn* conn);

} // namespace strativa::bench
