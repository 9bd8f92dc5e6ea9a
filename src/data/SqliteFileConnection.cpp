/*
 * Opens a QSQLITE connection of its own, runs the callback on it, and turns a failed open or an
 * Error from the callback into one Error that is thrown only after the connection is removed.
 */
#include "SqliteFileConnection.h"

#include "EngineError.h"
#include "Error.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace strativa {

void onSqliteFile(const QString& path, const QString& connectionName,
                  const std::function<void(QSqlDatabase&)>& work)
{
    QString failure;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName);
        db.setDatabaseName(path);
        if (!db.open()) {
            failure = engineMessage(db.lastError());
        } else {
            try {
                work(db);
            } catch (const Error& e) {
                failure = e.message();
            }
            db.close();
        }
    }
    // This runs after db has left its scope, because Qt's removeDatabase expects no QSqlDatabase
    // copy of the connection to be alive.
    QSqlDatabase::removeDatabase(connectionName);
    if (!failure.isEmpty())
        throw Error(failure);
}

} // namespace strativa
