/*
 * Creates the hidden part file beside a target and lets the caller fill it through path(). It then
 * flushes the file with fsync and puts it in place, either by rename (replaceTarget) or by a link
 * that refuses to overwrite (createTarget). The shared state is path_ and done_. Once the file has
 * taken its place or been removed, done_ is true, and discard, the destructor and both finishing
 * calls do nothing more. The process id in each name lets sweep tell a finished process's
 * leftovers from files still being written, and causeOf turns a failed step's errno into the
 * reason.
 */
#include "PartFile.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace strativa {

namespace {

const QRegularExpression& partPattern()
{
    // Group 1 captures the process id, and the six-character tail is the form randomTag produces.
    static const QRegularExpression pattern(QStringLiteral("^\\..*\\.strativa-(\\d+)-[0-9a-z]{6}\\.part$"));
    return pattern;
}

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

bool processGone(qint64 pid)
{
    if (pid <= 0)
        return false;
    // Signal 0 only probes for the process. ESRCH means no such process. EPERM means it exists
    // under another user, so its file is kept. A pid of 0 or less is never treated as gone.
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

QString randomTag()
{
    static const char letters[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString tag;
    for (int i = 0; i < 6; ++i)
        tag += QLatin1Char(letters[QRandomGenerator::global()->bounded(36)]);
    return tag;
}

} // namespace

QString PartFile::causeOf(int error, const QString& fallback)
{
    // Known errno values get fixed wording. Others take fallback, then the system's strerror text.
    // An errno of 0 with no fallback gives "unknown cause".
    switch (error) {
    case ENOSPC:
        return QStringLiteral("the disk is full");
    case EDQUOT:
        return QStringLiteral("the disk quota is used up");
    case EFBIG:
        return QStringLiteral("the file would be larger than this system allows");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case EACCES:
    case EPERM:
        return QStringLiteral("permission denied");
    case EIO:
        return QStringLiteral("the disk reported an input/output error");
    case ENOENT:
        return QStringLiteral("the folder does not exist");
    default:
        break;
    }
    if (!fallback.isEmpty())
        return fallback;
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : QStringLiteral("unknown cause");
}

bool PartFile::isPartName(const QString& fileName)
{
    return partPattern().match(fileName).hasMatch();
}

int PartFile::sweep(const QString& folder)
{
    int removed = 0;
    const QDir dir(folder);
    // A database built in a part file may leave the engine's journal beside it.
    const QStringList names = dir.entryList({QStringLiteral(".*.part"), QStringLiteral(".*.part-journal")},
                                            QDir::Files | QDir::Hidden | QDir::System);
    for (const QString& name : names) {
        QString part = name;
        if (part.endsWith(QLatin1String("-journal")))
            part.chop(8);
        const QRegularExpressionMatch match = partPattern().match(part);
        // Only names of the exact pattern whose process has ended are removed. This process's own
        // part files are never swept, since its pid is alive.
        if (match.hasMatch() && processGone(match.captured(1).toLongLong()) &&
            QFile::remove(dir.filePath(name)))
            ++removed;
    }
    return removed;
}

PartFile::PartFile(const QString& target) : target_(QFileInfo(target).absoluteFilePath())
{
    const QFileInfo info(target_);
    const QString folder = info.absolutePath();
    sweep(folder);

    mode_t mode = 0666;
    struct stat existing {};
    const QByteArray targetName = QFile::encodeName(target_);
    // Only an existing regular file passes its mode on. Otherwise the new file keeps 0666 less the
    // umask.
    const bool replacing = ::stat(targetName.constData(), &existing) == 0 && S_ISREG(existing.st_mode);
    for (int attempt = 0; attempt < 20; ++attempt) {
        path_ = QDir(folder).filePath(QStringLiteral(".%1.strativa-%2-%3.part")
                                          .arg(info.fileName())
                                          .arg(qint64(::getpid()))
                                          .arg(randomTag()));
        const QByteArray name = QFile::encodeName(path_);
        // 0666 less the umask, as any new file.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            const int error = errno;
            // path_ is cleared before throwing, so discard never unlinks a file this object did
            // not create.
            path_.clear();
            throw Error(QStringLiteral("Cannot write %1: %2.").arg(shown(target_), causeOf(error)));
        }
        if (replacing)
            ::fchmod(fd, existing.st_mode & 07777);
        ::close(fd);
        return;
    }
    path_.clear();
    throw Error(
        QStringLiteral("Cannot write %1: no temporary name is free in its folder.").arg(shown(target_)));
}

PartFile::~PartFile()
{
    discard();
}

void PartFile::discard() noexcept
{
    // Runs at most once: done_ makes later calls and the destructor do nothing.
    if (!done_ && !path_.isEmpty())
        ::unlink(QFile::encodeName(path_).constData());
    done_ = true;
}

void PartFile::flushToDisk()
{
    // The file is reopened only to fsync it. errno is saved before close can change it, and on
    // failure the part file is removed before the throw.
    const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 || ::fsync(fd) != 0) {
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        discard();
        throw Error(QStringLiteral("Cannot write %1: %2.").arg(shown(target_), causeOf(error)));
    }
    ::close(fd);
}

void PartFile::replaceTarget()
{
    if (done_)
        return;
    flushToDisk();
    // The part file sits in the target's folder, so the rename stays on one file system and
    // replaces the target in one step. Setting done_ then stops the destructor from unlinking
    // path_.
    if (std::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target_).constData()) != 0) {
        const int error = errno;
        discard();
        throw Error(QStringLiteral("Cannot write %1: %2.").arg(shown(target_), causeOf(error)));
    }
    done_ = true;
}

void PartFile::createTarget()
{
    if (done_)
        return;
    flushToDisk();
    const QByteArray from = QFile::encodeName(path_);
    const QByteArray to = QFile::encodeName(target_);
    // A hard link never replaces a file; where links are not supported, renameat2 does the same.
    int result = ::link(from.constData(), to.constData());
    // EEXIST from link means the target exists, so renameat2 is not tried. Any other link failure
    // retries with renameat2, which refuses to replace.
    if (result != 0 && errno != EEXIST)
        result = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
    const int error = errno;
    if (result != 0) {
        discard();
        if (error == EEXIST)
            throw Error(
                QStringLiteral("The file %1 already exists; nothing was replaced.").arg(shown(target_)));
        throw Error(QStringLiteral("Cannot create %1: %2.").arg(shown(target_), causeOf(error)));
    }
    // After a successful link, the target and the part file are two names of one file, and
    // unlinking the part name leaves the target. After renameat2, the part name is already gone.
    discard(); // the link's other name
}

} // namespace strativa
