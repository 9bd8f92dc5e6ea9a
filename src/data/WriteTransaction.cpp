/*
 * Maps SQLite error texts to messages that name the database file, and implements
 * WriteTransaction's per-thread nesting. A thread_local table counts the open guards of each
 * connection name. The first guard starts the engine transaction, and later guards only join it.
 * commit() and rollback() both call finish(), which closes the guard and lowers the count. Only a
 * guard that did not join talks to the engine.
 */
#include "WriteTransaction.h"

#include "EngineError.h"
#include "Error.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <sys/resource.h>
#include <unistd.h>

#include <utility>

namespace strativa {

namespace {

// Engine texts are matched as case-insensitive substrings, so extra detail around the phrase does
// not matter.
bool contains(const QString& text, const char* what)
{
    return text.contains(QLatin1String(what), Qt::CaseInsensitive);
}

bool isBusy(const QString& text)
{
    return contains(text, "database is locked") || contains(text, "database is busy") ||
           contains(text, "database table is locked");
}

} // namespace

// A URI name such as "file:/tmp/a.db?mode=ro" loses its options at '?' and becomes the local path
// "/tmp/a.db"; a plain name is only given native separators.
QString databaseFileOf(const QSqlDatabase& connection)
{
    QString name = connection.databaseName();
    if (name.startsWith(QLatin1String("file:"))) {
        const qsizetype options = name.indexOf(QLatin1Char('?'));
        if (options >= 0)
            name.truncate(options);
        name = QUrl(name).toLocalFile();
    }
    return QDir::toNativeSeparators(name);
}

bool isDatabaseFileFailure(const QString& text)
{
    return isBusy(text) || contains(text, "malformed") || contains(text, "not a database") ||
           contains(text, "readonly database") || contains(text, "disk I/O error") ||
           contains(text, "database or disk is full") || contains(text, "unable to open database file");
}

// The checks run in order, so a text that matches several phrases gets the first explanation; path
// is also used to test the file and its folder on disk.
QString databaseFailureMessage(const QString& path, const QString& engineText)
{
    const QString text = engineText.simplified();
    const QString file = QDir::toNativeSeparators(path);
    if (isBusy(text))
        // The engine says the same whether the other program reads or writes.
        return QStringLiteral("The database %1 is busy: another program is using it. Try again when it "
                              "has finished.")
            .arg(file);
    if (contains(text, "malformed") || contains(text, "not a database"))
        return QStringLiteral("The database %1 is damaged and cannot be read (%2).").arg(file, text);
    if (contains(text, "readonly database") || contains(text, "unable to open database file")) {
        const QFileInfo info(path);
        const QString folder = QDir::toNativeSeparators(info.absolutePath());
        // The engine writes a journal beside the file, so the folder must be writable too.
        const QByteArray native = QFile::encodeName(info.absolutePath());
        // Write and search permission on the folder are checked only for a file that exists, since
        // the journal is created there.
        if (info.exists() && ::access(native.constData(), W_OK | X_OK) != 0)
            return QStringLiteral("The database %1 cannot be changed: its folder %2 is read-only, and "
                                  "changes need a journal file there.")
                .arg(file, folder);
        if (info.exists() && ::access(QFile::encodeName(path).constData(), W_OK) != 0)
            return QStringLiteral("The database %1 cannot be changed: the file is read-only.").arg(file);
        return QStringLiteral("The database %1 cannot be changed (%2).").arg(file, text);
    }
    if (contains(text, "database or disk is full"))
        return QStringLiteral("The database %1 cannot grow: the disk is full.").arg(file);
    if (contains(text, "disk I/O error")) {
        // The engine reports a write refused by a file-size limit (EFBIG) as an I/O error.
        rlimit limit{};
        // Any finite soft file-size limit makes the limit a possible cause, so the message names
        // both causes.
        if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
            return QStringLiteral("The database %1 could not be written: the file would be larger than this "
                                  "system allows, or the disk reported an error.")
                .arg(file);
        return QStringLiteral("The database %1 could not be read or written: the disk reported an error.")
            .arg(file);
    }
    return QStringLiteral("%1: %2").arg(file, text);
}

QString namingDatabaseFile(const QString& path, const QString& message)
{
    // A message that already holds the file's native path, or is no file failure, passes through
    // unchanged, so a file is never named twice.
    if (path.isEmpty() || message.contains(QDir::toNativeSeparators(path)) || !isDatabaseFileFailure(message))
        return message;
    return databaseFailureMessage(path, message);
}

namespace {

// The open guards of each connection of this thread (by connection name).
QHash<QString, int>& openGuards()
{
    // Counts are per thread and keyed by connection name, so two copies of one connection share a
    // count.
    thread_local QHash<QString, int> guards;
    return guards;
}

// Starts the transaction; the engine's message when it cannot.
void begin(QSqlDatabase& connection)
{
    // Other engines use the driver's own transaction start.
    if (connection.driverName() != QLatin1String("QSQLITE")) {
        if (!connection.transaction())
            throw Error(engineMessage(connection.lastError()));
        return;
    }
    QSqlQuery begin(connection);
    if (begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return;
    const QString text = engineMessage(begin.lastError());
    if (isDatabaseFileFailure(text))
        throw Error(databaseFailureMessage(databaseFileOf(connection), text));
    throw Error(text);
}

} // namespace

WriteTransaction::WriteTransaction(QSqlDatabase connection) : connection_(std::move(connection))
{
    // operator[] inserts a zero count for a connection with no open guard, which selects the begin
    // branch.
    int& depth = openGuards()[connection_.connectionName()];
    if (depth > 0) {
        joined_ = true;
    } else {
        try {
            begin(connection_);
        } catch (...) {
            // The zero entry inserted above is removed, so a failed begin leaves no trace for the
            // next guard.
            openGuards().remove(connection_.connectionName());
            throw;
        }
    }
    // Joined and outer guards each add one, so the entry lives until the last of them finishes.
    ++depth;
    open_ = true;
}

WriteTransaction::~WriteTransaction()
{
    // After commit() open_ is false, so this rollback does nothing.
    rollback();
}

void WriteTransaction::finish()
{
    open_ = false;
    QHash<QString, int>& guards = openGuards();
    const auto it = guards.find(connection_.connectionName());
    if (it != guards.end() && --*it <= 0)
        guards.erase(it);
}

void WriteTransaction::commit()
{
    if (!open_)
        return;
    // finish() runs before the engine commit, so a failing commit still closes the guard and the
    // destructor does nothing more.
    finish();
    if (joined_)
        return;
    if (!connection_.commit()) {
        // The message is taken before rollback() can replace the connection's last error.
        const QString message = engineMessage(connection_.lastError());
        connection_.rollback();
        throw Error(message);
    }
}

void WriteTransaction::rollback()
{
    if (!open_)
        return;
    finish();
    if (!joined_)
        connection_.rollback();
}

} // namespace strativa
