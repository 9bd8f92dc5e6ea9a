// The database file commands of the session: the start-up reconnect, Open, New Empty, New Default
// and Save As.
#include "DatabaseSession.h"

#include "Error.h"
#include "ServerDatabaseDialog.h"
#include "data/Database.h"
#include "settings/AppPaths.h"
#include "settings/PathFile.h"
#include "widgets/BusyCursor.h"
#include "widgets/Prompter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace strativa {

namespace {

// The file dialogs list only files matching this pattern, and every new or saved database gets
// this extension.
const QString kFilter = QStringLiteral("Strativa database (*.sqlite)");
const QString kExtension = QStringLiteral(".sqlite");

// The chosen name with its extension replaced by ".sqlite" (added when it has none).
QString withDatabaseExtension(const QString& chosen)
{
    // completeBaseName drops only the last suffix: "/data/site.v2.db" becomes
    // "/data/site.v2.sqlite", "/data/notes" becomes "/data/notes.sqlite", and a name already
    // ending in .sqlite is unchanged.
    const QFileInfo info(chosen);
    return QDir(info.path()).filePath(info.completeBaseName() + kExtension);
}

QString templateFileName(const QString& kind)
{
    // Any kind other than "Empty", "Full" included, selects the full template.
    return kind == QLatin1String("Empty") ? QStringLiteral("dbgwempty.dll") : QStringLiteral("dbgwfull.dll");
}

// A byte-for-byte copy of source at target, replacing target only once the copy is complete.
void copyReplacing(const QString& source, const QString& target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw Error(in.errorString());
    // QSaveFile writes to a temporary file and renames it onto target only in commit(); an
    // exception thrown before that leaves the old target untouched.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        throw Error(out.errorString());
    while (!in.atEnd()) {
        // Reads at most 1 MiB at a time, so a large template never sits whole in memory; an empty
        // read counts as a failure only when the device reports an error.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFile::NoError)
            throw Error(in.errorString());
        if (out.write(chunk) != chunk.size())
            throw Error(out.errorString());
    }
    if (!out.commit())
        throw Error(out.errorString());
}

// A journal left by another database of the same name would be replayed into the new file.
void removeSideFiles(const QString& database)
{
    // These are the rollback journal, write-ahead log and shared-memory index that SQLite keeps
    // beside a database; a missing one makes remove() return false, which is ignored.
    for (const char* suffix : {"-journal", "-wal", "-shm"})
        QFile::remove(database + QLatin1String(suffix));
}

} // namespace

bool DatabaseSession::reconnect()
{
    bool connected = false;
    try {
        const QString pathFile = databasePathFile();
        if (QFileInfo::exists(pathFile)) {
            database_.setPath(readPathFile(pathFile));
        } else {
            const QString fallback = defaultDatabasePath();
            database_.setPath(fallback);
            // A first start: put the default data where the program looks for it.
            if (!QFileInfo::exists(fallback)) {
                // When the template is absent or the folder cannot be made, nothing is copied, and
                // the open below fails and is reported.
                const QString full = findFileIn(templateDirs(), QStringLiteral("dbgwfull.dll"));
                if (!full.isEmpty() && QDir().mkpath(QFileInfo(fallback).absolutePath()))
                    copyReplacing(full, fallback);
            }
        }
        openAskingPassword(database_, prompter_, window_);
        connected = true;
    } catch (const std::exception&) {
        // The message names whatever path was set, so the user sees which location could not be
        // opened.
        database_.close();
        reportError(QStringLiteral("Warning, database not find on ") + database_.path() +
                    QStringLiteral(". Please select the correct database file."));
    }
    finish();
    return connected;
}

QString DatabaseSession::dialogFolder() const
{
    const QFileInfo current(database_.path());
    // Without an open path, or when its folder no longer exists, the dialogs start in the home
    // folder.
    if (!database_.path().isEmpty() && current.absoluteDir().exists())
        return current.absolutePath();
    return QDir::homePath();
}

void DatabaseSession::openDatabase()
{
    const QString chosen =
        prompter_.openFile(window_, QStringLiteral("Open database"), dialogFolder(), kFilter);
    // openFile already calls finish(), so returning here keeps it from running twice; a cancelled
    // dialog still ends with finish().
    if (!chosen.isEmpty()) {
        openFile(chosen);
        return;
    }
    finish();
}

bool DatabaseSession::openFile(const QString& chosen)
{
    bool connected = false;
    try {
        BusyCursor busy;
        const QString path = QFileInfo(chosen).absoluteFilePath();
        // The previous connection is closed before the new path is set, so at most one database is
        // open.
        database_.close();
        database_.setPath(path);
        database_.open();
        // The path file is written only after open() succeeded, so a file that failed is never the
        // one reconnected to at the next start.
        writePathFile(databasePathFile(), path);
        emit childrenOutdated();
        connected = true;
    } catch (const std::exception&) {
        // Nothing half-open is left behind.
        database_.close();
        reportError(QStringLiteral("It Was not possible open the Database. Make sure the Database selected "
                                   "has a valid structure."));
    }
    finish();
    return connected;
}

void DatabaseSession::newEmptyDatabase()
{
    newFromTemplate(QStringLiteral("Empty"));
}

void DatabaseSession::newDefaultDatabase()
{
    newFromTemplate(QStringLiteral("Full"));
}

void DatabaseSession::newFromTemplate(const QString& kind)
{
    const QString fileName = templateFileName(kind);
    const QStringList dirs = templateDirs();
    // Checked before any dialog, so the user is not asked for a file name that could not be
    // filled.
    if (findFileIn(dirs, fileName).isEmpty()) {
        const QString what = kind == QLatin1String("Empty") ? QStringLiteral("a new empty database")
                                                            : QStringLiteral("a new default database");
        reportError(
            QStringLiteral("It was not possible to create %1. There is no dll file named %2 on '%3/'. "
                           "This file is created during the instalation. Please try to search and copy "
                           "it to the Directory specified above.")
                .arg(what, fileName, QDir::toNativeSeparators(dirs.constFirst())));
        return;
    }
    runCommand([&] {
        // Declined leaves the open database untouched, so the children stay current.
        if (CreateDatabaseFromTemplate(kind) != TemplateResult::Declined)
            emit childrenOutdated();
    });
}

DatabaseSession::TemplateResult DatabaseSession::CreateDatabaseFromTemplate(const QString& kind)
{
    const bool empty = kind == QLatin1String("Empty");
    const QString chosen = prompter_.openFile(
        window_, empty ? QStringLiteral("File New Database") : QStringLiteral("Generate Database"),
        dialogFolder(), kFilter);
    if (chosen.isEmpty()) {
        finish();
        return TemplateResult::Cancelled;
    }

    // Made absolute before the extension is applied, so the existence check, the copy and the path
    // file all see the same location.
    const QString target = withDatabaseExtension(QFileInfo(chosen).absoluteFilePath());
    // Never replace a file without asking: it may be someone's only copy of their data.
    if (QFileInfo::exists(target) &&
        !prompter_.confirm(window_, QStringLiteral("The file %1 already exists. Do you want to replace it?")
                                        .arg(QDir::toNativeSeparators(target)))) {
        finish();
        return TemplateResult::Declined;
    }

    try {
        BusyCursor busy;
        // Looked up again because the template may have gone since newFromTemplate checked for it.
        const QString source = findFileIn(templateDirs(), templateFileName(kind));
        if (source.isEmpty())
            throw Error(QStringLiteral("template missing"));
        // Closed first: the target may be the file that is open now.
        database_.close();
        copyReplacing(source, target);
        removeSideFiles(target);
        database_.setPath(target);
        database_.open();
        writePathFile(databasePathFile(), target);
    } catch (const std::exception&) {
        // Whatever failed, the session is left closed and finished, and the caller gets one
        // message for the command in place of the underlying error.
        database_.close();
        finish();
        throw Error(empty ? QStringLiteral("It Was not possible to create the Database.")
                          : QStringLiteral("It Was not possible to generate the Database."));
    }
    finish();
    return TemplateResult::Created;
}

void DatabaseSession::saveDatabaseAs()
{
    const QString chosen =
        prompter_.saveFile(window_, QStringLiteral("Save Database As..."), dialogFolder(), kFilter);
    if (chosen.isEmpty())
        return;
    // The same naming rule as the new commands: "backup.db" is saved as "backup.sqlite".
    const QString target = withDatabaseExtension(QFileInfo(chosen).absoluteFilePath());
    if (!QFileInfo::exists(target)) {
        runCommand([&] {
            BusyCursor busy;
            // A consistent copy made by the engine, never a byte copy of a file being written.
            database_.copyTo(target);
            // After the copy the session switches to it, so later edits go to the new file and the
            // old one stays as it was.
            database_.close();
            database_.setPath(target);
            database_.open();
            writePathFile(databasePathFile(), target);
            emit childrenOutdated();
        });
    }
    finish();
}

} // namespace strativa
