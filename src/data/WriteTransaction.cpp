#include "WriteTransaction.h"

#include "EngineError.h"
#include "Error.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <unistd.h>

namespace strativa {

namespace {

bool contains(const QString& text, const char* what) {
    return text.contains(QLatin1String(what), Qt::CaseInsensitive);
}

bool isBusy(const QString& text) {
    return contains(text, "database is locked") || contains(text, "database is busy") ||
           contains(text, "database table is locked");
}

} // namespace

QString databaseFileOf(const QSqlDatabase& connection) {
    QString name = connection.databaseName();
    if (name.startsWith(QLatin1String("file:"))) {
        const qsizetype options = name.indexOf(QLatin1Char('?'));
        if (options >= 0)
            name.truncate(options);
        name = QUrl(name).toLocalFile();
    }
    return QDir::toNativeSeparators(name);
}

bool isDatabaseFileFailure(const QString& text) {
    return isBusy(text) || contains(text, "malformed") || contains(text, "not a database") ||
           contains(text, "readonly database") || contains(text, "disk I/O error") ||
           contains(text, "database or disk is full") || contains(text, "unable to open database file");
}

QString databaseFailureMessage(const QString& path, const QString& engineText) {
    const QString text = engineText.simplified();
    const QString file = QDir::toNativeSeparators(path);
    if (isBusy(text))
        return QStringLiteral("The database %1 is busy: another program is writing to it. Try again when it "
                              "has finished.")
            .arg(file);
    if (contains(text, "malformed") || contains(text, "not a database"))
        return QStringLiteral("The database %1 is damaged and cannot be read (%2).").arg(file, text);
    if (contains(text, "readonly database") || contains(text, "unable to open database file")) {
        const QFileInfo info(path);
        const QString folder = QDir::toNativeSeparators(info.absolutePath());
        // The engine writes a journal beside the file, so the folder must be writable too.
        const QByteArray native = QFile::encodeName(info.absolutePath());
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
    if (contains(text, "disk I/O error"))
        return QStringLiteral("The database %1 could not be read or written: the disk reported an error.")
            .arg(file);
    return QStringLiteral("%1: %2").arg(file, text);
}

QString namingDatabaseFile(const QString& path, const QString& message) {
    if (path.isEmpty() || message.contains(QDir::toNativeSeparators(path)) || !isDatabaseFileFailure(message))
        return message;
    return databaseFailureMessage(path, message);
}

bool beginWriteTransaction(QSqlDatabase& connection) {
    if (connection.driverName() != QLatin1String("QSQLITE"))
        return connection.transaction();
    QSqlQuery begin(connection);
    if (begin.exec(QStringLiteral("BEGIN IMMEDIATE")))
        return true;
    const QString text = engineMessage(begin.lastError());
    if (isBusy(text))
        throw Error(databaseFailureMessage(databaseFileOf(connection), text));
    if (isDatabaseFileFailure(text))
        throw Error(databaseFailureMessage(databaseFileOf(connection), text));
    return false;
}

} // namespace strativa
