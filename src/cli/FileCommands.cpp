// new and import: making a database file and filling it from literature files.
#include "CliSupport.h"
#include "Commands.h"
#include "Error.h"
#include "Progress.h"
#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "export/PartFile.h"
#include "import/LiteratureImport.h"
#include "settings/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

namespace strativa::cli {

namespace {

// A byte copy of source at target, which must not exist. The copy is written beside the target
// and given its name once complete, so an interrupted copy never leaves a partial database there.
void copyNew(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Cannot read %1: %2").arg(source, in.errorString()));
    // PartFile supplies the path beside the target; createTarget later gives the written file the
    // target's name.
    PartFile part(target);
    QFile out(part.path());
    // Truncate clears a part file that an earlier run left at that path.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw Error(
            QStringLiteral("Cannot create %1: %2.").arg(target, PartFile::causeOf(errno, out.errorString())));
    bool ok = true;
    // Cleared so that only an errno set by the copy is reported as its cause.
    errno = 0;
    while (ok && !in.atEnd()) {
        // Read in chunks of 1 MiB (1 << 20 bytes), so a large database never sits in memory whole.
        const QByteArray chunk = in.read(1 << 20);
        // An empty chunk with a read error stops the copy, and so does a write that stores fewer
        // bytes than were read.
        ok = !(chunk.isEmpty() && in.error() != QFile::NoError) && out.write(chunk) == chunk.size();
    }
    ok = ok && out.flush();
    if (!ok) {
        const int error = errno;
        // The output's error is reported when it has one; otherwise the failure was on the reading
        // side.
        const QString message = out.error() != QFile::NoError ? out.errorString() : in.errorString();
        throw Error(QStringLiteral("Cannot create %1: %2.").arg(target, PartFile::causeOf(error, message)));
    }
    out.close();
    try {
        part.createTarget();
    } catch (const Error& e) {
        // A target that appeared meanwhile makes the failure bad usage, like the check in runNew,
        // rather than an engine failure.
        if (QFileInfo::exists(target))
            throw UsageError(e.message());
        throw;
    }
}

} // namespace

int runNew(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("new"), QStringLiteral("--db LOCATION --empty|--default"),
        QStringLiteral("Makes a new database file from one of the two templates: an empty database or "
                       "one with the default literature data. An existing file is never replaced."));
    line.addValueOption(QStringLiteral("db"), QStringLiteral("LOCATION"),
                        QStringLiteral("The database file to make, or an empty database on a PostgreSQL "
                                       "server (postgresql://user@host/db or service=NAME) to fill."));
    line.addFlag(QStringLiteral("empty"), QStringLiteral("Start from the empty template."));
    line.addFlag(QStringLiteral("default"), QStringLiteral("Start from the template with the default data."));
    if (!line.parse(arguments))
        return ExitOk;

    const QString target = line.required(QStringLiteral("db"));
    const bool empty = line.isSet(QStringLiteral("empty"));
    // Both flags, or neither, is a usage error.
    if (empty == line.isSet(QStringLiteral("default")))
        throw UsageError(QStringLiteral("new: give either --empty or --default"));
    // A server location is filled in place; the file template and checks below are for files only.
    if (isServerLocation(target)) {
        newServerDatabase(target, empty);
        return ExitOk;
    }
    const QFileInfo info(target);
    if (info.exists())
        throw UsageError(QStringLiteral("The file %1 already exists; nothing was replaced.").arg(target));
    if (!QFileInfo(info.absolutePath()).isDir())
        throw UsageError(QStringLiteral("The folder of %1 does not exist.").arg(target));

    const QString templateName = empty ? QStringLiteral("dbgwempty.dll") : QStringLiteral("dbgwfull.dll");
    const QStringList dirs = templateDirs();
    // An empty result means the template was found in none of the folders; the message names the
    // first one.
    const QString source = findFileIn(dirs, templateName);
    if (source.isEmpty())
        throw Error(QStringLiteral("There is no template named %1 in %2/.")
                        .arg(templateName, QDir::toNativeSeparators(dirs.value(0))));
    // A journal left by an earlier file of the same name would be replayed into the new one.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(info.absoluteFilePath() + QLatin1String(suffix));
    // Copied to the absolute path, the same one the journal files were removed beside.
    copyNew(source, info.absoluteFilePath());
    writeOut(QStringLiteral("Created %1 from the %2 template.\n")
                 .arg(target, empty ? QStringLiteral("empty") : QStringLiteral("default")));
    return ExitOk;
}

int runImport(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("import"), QStringLiteral("--db LOCATION --from DIR"),
        QStringLiteral("Imports a folder of literature CSV files (") +
            literatureFileNames().join(QStringLiteral(", ")) +
            QStringLiteral(") into an existing database, all or nothing. Rows the database already "
                           "holds are skipped, so a folder can be imported again."));
    line.addDatabaseOption();
    line.addValueOption(QStringLiteral("from"), QStringLiteral("DIR"),
                        QStringLiteral("The folder of CSV files."));
    line.addFlag(QStringLiteral("quiet"), QStringLiteral("Show no progress on standard error."));
    if (!line.parse(arguments))
        return ExitOk;

    const QString dbPath = line.required(QStringLiteral("db"));
    const QString folder = line.required(QStringLiteral("from"));
    if (!QFileInfo(folder).isDir())
        throw UsageError(QStringLiteral("The folder %1 does not exist.").arg(folder));
    const QDir dir(folder);
    bool anyFile = false;
    // The folder needs only one of the expected files; importLiterature decides what to do with
    // the others.
    for (const QString& name : literatureFileNames())
        anyFile = anyFile || QFileInfo(dir.filePath(name)).isFile();
    if (!anyFile)
        throw UsageError(QStringLiteral("The folder %1 holds none of the files %2.")
                             .arg(folder, literatureFileNames().join(QStringLiteral(", "))));

    Database db(QStringLiteral("strativa-cli"));
    openDatabase(db, dbPath);
    ImportSummary summary;
    try {
        Progress progress(QStringLiteral("import"), line.isSet(QStringLiteral("quiet")));
        summary = importLiterature(db, folder, [&](qint64 rows, qint64 bytesRead, qint64 bytes) {
            // The fraction is -1 when the total byte count is zero or unknown.
            progress.report(rows, bytes > 0 ? double(bytesRead) / double(bytes) : -1);
        });
    } catch (const Error& e) {
        // The importer names the file (and line) of bad input first; anything else is the engine's.
        for (const QString& name : literatureFileNames()) {
            // Every error found, one line each; the last ends the run as bad input.
            if (e.message().startsWith(name))
                failWithInputErrors(e.message());
        }
        // A message that starts with no literature file name is the engine's and is rethrown
        // unchanged.
        throw;
    }
    writeOut(summary.describe() + QLatin1Char('\n'));
    return ExitOk;
}

} // namespace strativa::cli
