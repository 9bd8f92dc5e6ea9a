// copy, and new onto a server: moving whole databases between files and PostgreSQL servers.
#include "CliSupport.h"
#include "Commands.h"
#include "Error.h"
#include "Progress.h"
#include "data/Database.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseLocation.h"
#include "data/SchemaVersion.h"
#include "data/ServerDatabase.h"
#include "data/WriteTransaction.h"
#include "export/PartFile.h"
#include "settings/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlQuery>

#include <cerrno>
#include <sys/resource.h>

namespace strativa::cli {

namespace {

QString templatePath(const QString& name)
{
    const QStringList dirs = templateDirs();
    const QString source = findFileIn(dirs, name);
    if (source.isEmpty())
        throw Error(QStringLiteral("There is no template named %1 in %2/.")
                        .arg(name, QDir::toNativeSeparators(dirs.value(0))));
    return source;
}

// The same database, whatever way its location is written.
QString identity(const QString& location)
{
    if (isServerLocation(location))
        return locationWithoutPassword(location).trimmed();
    return QFileInfo(location).absoluteFilePath();
}

// Whether a database file fails the engine's own check of its pages (a server never does here).
bool isDamagedFile(Database& db)
{
    if (db.isServer())
        return false;
    QSqlQuery check(db.connection());
    return !check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next() ||
           check.value(0).toString() != QLatin1String("ok");
}

// A copy of source as a new file at target (which does not exist). The copy is built in a part
// file beside the target and takes the target's name only when complete, so a failed or killed
// copy never leaves a database there. A file is copied by the engine in one pass; a server's rows
// go into a copy of the empty template.
void copyToNewPartFile(Database& source, const QString& target,
                       const std::function<void(qint64 rows, qint64 total)>& progress);

// A failure to write the new file (its part file, or the engine writing the copy into it) says
// "Cannot create <target>: <cause>."; any other failure passes as it is.
[[noreturn]] void rethrowNamingTheNewFile(const Error& e, const QString& target)
{
    static const QRegularExpression partFailure(QStringLiteral("^Cannot (?:write|create) .*: (.+)\\.$"));
    const QRegularExpressionMatch part = partFailure.match(e.message());
    if (part.hasMatch())
        throw Error(QStringLiteral("Cannot create %1: %2.").arg(target, part.captured(1)));
    // The engine says "disk I/O error" for a write refused by a file-size limit (EFBIG).
    rlimit limit{};
    const bool sizeLimited = ::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
    if (e.message().contains(QLatin1String("larger than this system allows")) ||
        (sizeLimited && e.message().contains(QLatin1String("disk I/O error"))))
        throw Error(QStringLiteral("Cannot create %1: the file would be larger than this system allows.")
                        .arg(target));
    if (e.message().contains(QLatin1String("database or disk is full")))
        throw Error(QStringLiteral("Cannot create %1: the disk is full.").arg(target));
    throw;
}

void copyToNewFile(Database& source, const QString& target,
                   const std::function<void(qint64 rows, qint64 total)>& progress)
{
    try {
        copyToNewPartFile(source, target, progress);
    } catch (const Error& e) {
        rethrowNamingTheNewFile(e, target);
    }
}

void copyToNewPartFile(Database& source, const QString& target,
                       const std::function<void(qint64 rows, qint64 total)>& progress)
{
    PartFile part(target);
    if (source.isServer()) {
        Database empty(QStringLiteral("strativa-cli-template"));
        empty.setPath(templatePath(QStringLiteral("dbgwempty.dll")));
        empty.open();
        empty.copyTo(part.path());
        empty.close();
        Database copy(QStringLiteral("strativa-cli-part"));
        copy.setPath(part.path());
        copy.open();
        copyDatabase(source, copy, false, progress);
        copy.close();
    } else {
        copyFileDatabase(source, part.path());
    }
    part.createTarget();
}

} // namespace

void newServerDatabase(const QString& location, bool empty)
{
    checkServerLocation(location);
    // The tables and the default data are one transaction: a failed or killed run leaves nothing.
    Database target(QStringLiteral("strativa-cli"));
    target.setPath(location);
    try {
        if (empty) {
            target.createOnServer();
        } else {
            // The default data: the rows of the default template, which the importer made.
            Database source(QStringLiteral("strativa-cli-template"));
            source.setPath(templatePath(QStringLiteral("dbgwfull.dll")));
            source.open();
            target.createOnServer([&](Database& db) { copyDatabase(source, db, false); });
        }
    } catch (const DatabaseNotEmpty& e) {
        throw UsageError(e.message());
    }
    writeOut(QStringLiteral("Created %1 from the %2 template.\n")
                 .arg(locationWithoutPassword(location),
                      empty ? QStringLiteral("empty") : QStringLiteral("default")));
}

int runCopy(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("copy"), QStringLiteral("--from LOCATION --to LOCATION [--replace]"),
        QStringLiteral("Copies a whole database, every table with its keys, from one location to another: "
                       "a database file or a PostgreSQL server (postgresql://user@host:5432/db or "
                       "service=NAME). The copy is one transaction: all rows or none. A missing target file "
                       "or an empty server database gets the tables first; a target that holds rows is "
                       "replaced only with --replace. Passwords come from ~/.pgpass, PGPASSFILE or a service "
                       "file; a password written in a location is used, never stored or shown.\n") +
            passwordNote());
    line.addValueOption(QStringLiteral("from"), QStringLiteral("LOCATION"),
                        QStringLiteral("The database to copy."));
    line.addValueOption(QStringLiteral("to"), QStringLiteral("LOCATION"),
                        QStringLiteral("Where to copy it."));
    line.addFlag(QStringLiteral("replace"),
                 QStringLiteral("Replace the rows of a target that is not empty."));
    line.addFlag(QStringLiteral("quiet"), QStringLiteral("Show no progress on standard error."));
    if (!line.parse(arguments))
        return ExitOk;
    const QString from = line.required(QStringLiteral("from"));
    const QString to = line.required(QStringLiteral("to"));
    const bool replace = line.isSet(QStringLiteral("replace"));
    for (const QString& location : {from, to}) {
        if (isServerLocation(location))
            checkServerLocation(location);
    }
    if (identity(from) == identity(to))
        throw UsageError(QStringLiteral("copy: --from and --to name the same database"));

    Database source(QStringLiteral("strativa-cli-source"));
    openDatabase(source, from);
    refuseNewerSchema(source);
    refuseNameClashes(source);

    Progress progress(QStringLiteral("copy"), line.isSet(QStringLiteral("quiet")));
    const auto report = [&](qint64 rows, qint64 total) {
        progress.report(rows, total > 0 ? double(rows) / double(total) : -1);
    };
    Database target(QStringLiteral("strativa-cli"));
    try {
        if (isServerLocation(to) && !serverDatabaseHasTables(to)) {
            // The tables and the rows are one transaction: a failed or killed copy leaves no tables.
            target.setPath(to);
            target.createOnServer([&](Database& db) { copyDatabase(source, db, false, report); });
        } else if (!isServerLocation(to) && !QFileInfo::exists(to)) {
            if (!QFileInfo(QFileInfo(to).absolutePath()).isDir())
                throw UsageError(QStringLiteral("The folder of %1 does not exist.").arg(to));
            copyToNewFile(source, QFileInfo(to).absoluteFilePath(), report);
            openDatabase(target, to);
        } else {
            openDatabase(target, to);
            if (!replace && !isDatabaseEmpty(target))
                throw UsageError(
                    QStringLiteral("The database %1 is not empty; nothing was copied. Give --replace to "
                                   "replace its rows.")
                        .arg(target.path()));
            copyDatabase(source, target, replace, report);
        }
    } catch (const Error& e) {
        target.close();
        // The engine does not say which of the two files it could not read.
        if (isDatabaseFileFailure(e.message()) && !e.message().contains(target.path()) &&
            !e.message().contains(source.path()) && isDamagedFile(source))
            throw Error(namingDatabaseFile(source.path(), e.message()));
        throw;
    }
    qint64 rows = 0;
    QSqlQuery count(target.connection());
    for (const QString& table : Database::requiredTables()) {
        if (count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(target.requireTable(table))) &&
            count.next())
            rows += count.value(0).toLongLong();
    }
    writeOut(QStringLiteral("Copied %1 to %2: %3 rows.\n").arg(source.path(), target.path()).arg(rows));
    return ExitOk;
}

} // namespace strativa::cli
