// The session's server commands: Open Server Database, a new empty or default database on a
// PostgreSQL server, and Save Database As onto a server.
#include "DatabaseSession.h"

#include "Error.h"
#include "ServerDatabaseDialog.h"
#include "data/Database.h"
#include "data/DatabaseCopy.h"
#include "data/DatabaseLocation.h"
#include "data/ServerDatabase.h"
#include "settings/AppPaths.h"
#include "settings/PathFile.h"
#include "widgets/BusyCursor.h"
#include "widgets/Prompter.h"

#include <QDir>

namespace strativa {

namespace {

// The server location the user gives in the server dialog (empty when cancelled), and the password
// given there when Test asked for one.
QString askServerTarget(Prompter& prompter, QWidget* parent, const QString& title, const QString& okText,
                        QString& password)
{
    ServerDatabaseDialog dialog(prompter, parent);
    dialog.setPurpose(ServerDatabaseDialog::Purpose::Target, title, okText);
    if (prompter.runModal(&dialog) != QDialog::Accepted)
        return {};
    password = dialog.password();
    return dialog.location();
}

// Copies source into the Strativa tables at location, made in the same transaction when the
// database has none (so nothing is left behind when the copy fails or is stopped). A database
// holding other tables, or Strativa rows already, is refused and left as it was.
void copyToServer(Database& source, const QString& location, const QString& password)
{
    Database target(QStringLiteral("strativa-server-target"));
    target.setPassword(password);
    target.setPath(location);
    if (!serverDatabaseHasTables(location, password)) {
        target.createOnServer([&](Database& db) { copyDatabase(source, db, false); });
        return;
    }
    try {
        target.open();
    } catch (const PasswordRequired&) {
        throw;
    } catch (const Error&) {
        // Tables that were there before and are not Strativa's.
        throw DatabaseNotEmpty(QStringLiteral("The database %1 already holds tables; nothing was changed.")
                                   .arg(locationWithoutPassword(location)));
    }
    copyDatabase(source, target, false);
}

const QString kOpenFailed = QStringLiteral(
    "It Was not possible open the Database. Make sure the Database selected has a valid structure.");

} // namespace

void DatabaseSession::openServerDatabase()
{
    ServerDatabaseDialog dialog(prompter_, window_);
    if (database_.isServer())
        dialog.setLocation(database_.path());
    if (prompter_.runModal(&dialog) != QDialog::Accepted)
        return;
    openServer(dialog.location(), dialog.password());
}

bool DatabaseSession::openServer(const QString& location, const QString& password)
{
    bool connected = false;
    try {
        database_.close();
        if (!password.isEmpty())
            database_.setPassword(password);
        database_.setPath(location);
        openAskingPassword(database_, prompter_, window_);
        BusyCursor busy;
        // The stored location never carries a password.
        writePathFile(databasePathFile(), database_.path());
        emit childrenOutdated();
        connected = true;
    } catch (const std::exception& e) {
        database_.close();
        const auto* error = dynamic_cast<const Error*>(&e);
        reportError(kOpenFailed + (error ? QStringLiteral("\n\n") + error->message() : QString()));
    }
    finish();
    return connected;
}

void DatabaseSession::newEmptyServerDatabase()
{
    newServerDatabase(true);
}

void DatabaseSession::newDefaultServerDatabase()
{
    newServerDatabase(false);
}

void DatabaseSession::newServerDatabase(bool empty)
{
    // The default data is the rows of the default template, which the importer made.
    QString source;
    if (!empty) {
        const QStringList dirs = templateDirs();
        source = findFileIn(dirs, QStringLiteral("dbgwfull.dll"));
        if (source.isEmpty()) {
            reportError(
                QStringLiteral("It was not possible to create a new default database. There is no dll file "
                               "named dbgwfull.dll on '%1/'. This file is created during the instalation. "
                               "Please try to search and copy it to the Directory specified above.")
                    .arg(QDir::toNativeSeparators(dirs.constFirst())));
            return;
        }
    }
    QString password;
    const QString location = askServerTarget(prompter_, window_,
                                             empty ? QStringLiteral("New Empty Server Database")
                                                   : QStringLiteral("New Default Server Database"),
                                             QStringLiteral("&Create"), password);
    if (location.isEmpty())
        return;
    try {
        withServerPassword(prompter_, window_, location, password, [&](const QString& pw) {
            BusyCursor busy;
            // Tables and rows in one transaction: a failure or a stop leaves the database as it was.
            Database target(QStringLiteral("strativa-server-target"));
            target.setPassword(pw);
            target.setPath(location);
            if (empty) {
                target.createOnServer();
                return;
            }
            Database full(QStringLiteral("strativa-default-data"));
            full.setPath(source);
            full.open();
            target.createOnServer([&](Database& db) { copyDatabase(full, db, false); });
        });
        switchToServer(location, password);
    } catch (const DatabaseNotEmpty& e) {
        reportError(e.message());
    } catch (const Error& e) {
        reportError((empty ? QStringLiteral("It Was not possible to create the Database.")
                           : QStringLiteral("It Was not possible to generate the Database.")) +
                    QStringLiteral("\n\n") + e.message());
    }
    finish();
}

void DatabaseSession::saveDatabaseToServer()
{
    if (!database_.isConnected()) {
        reportError(QStringLiteral("There is no database open to save."));
        return;
    }
    QString password;
    const QString location = askServerTarget(prompter_, window_, QStringLiteral("Save Database to Server"),
                                             QStringLiteral("&Save"), password);
    if (location.isEmpty())
        return;
    try {
        withServerPassword(prompter_, window_, location, password, [&](const QString& pw) {
            BusyCursor busy;
            // A consistent copy made by the engines, all rows or none.
            copyToServer(database_, location, pw);
        });
        switchToServer(location, password);
    } catch (const DatabaseNotEmpty& e) {
        reportError(e.message());
    } catch (const Error& e) {
        reportError(QStringLiteral("It Was not possible to save the Database.\n\n") + e.message());
    }
    finish();
}

void DatabaseSession::switchToServer(const QString& location, const QString& password)
{
    BusyCursor busy;
    database_.close();
    database_.setPassword(password);
    // The stored and shown location never carries a password.
    database_.setPath(location);
    database_.open();
    writePathFile(databasePathFile(), database_.path());
    emit childrenOutdated();
}

} // namespace strativa
