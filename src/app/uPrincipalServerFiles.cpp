// The file commands that make a database on a PostgreSQL server: a new empty or default database,
// and Save Database As onto a server.
#include "uPrincipal.h"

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

// Copies source into the Strativa tables at location (made first when the database has none).
// A database holding other tables, or Strativa rows already, is refused and left as it was.
void copyToServer(Database& source, const QString& location, const QString& password)
{
    const bool hadTables = serverDatabaseHasTables(location, password);
    if (!hadTables)
        createServerSchema(location, password);
    Database target(QStringLiteral("strativa-server-target"));
    target.setPassword(password);
    target.setPath(location);
    try {
        target.open();
    } catch (const PasswordRequired&) {
        throw;
    } catch (const Error&) {
        // Tables that were there before and are not Strativa's.
        if (!hadTables)
            throw;
        throw DatabaseNotEmpty(QStringLiteral("The database %1 already holds tables; nothing was changed.")
                                   .arg(locationWithoutPassword(location)));
    }
    copyDatabase(source, target, false);
}

} // namespace

void TfrmPrincipal::newEmptyServerDatabase()
{
    newServerDatabase(true);
}

void TfrmPrincipal::newDefaultServerDatabase()
{
    newServerDatabase(false);
}

void TfrmPrincipal::newServerDatabase(bool empty)
{
    // The default data is the rows of the default template, which the importer made.
    QString source;
    if (!empty) {
        const QStringList dirs = templateDirs();
        source = findFileIn(dirs, QStringLiteral("dbgwfull.dll"));
        if (source.isEmpty()) {
            showError(
                QStringLiteral("It was not possible to create a new default database. There is no dll file "
                               "named dbgwfull.dll on '%1/'. This file is created during the instalation. "
                               "Please try to search and copy it to the Directory specified above.")
                    .arg(QDir::toNativeSeparators(dirs.constFirst())));
            return;
        }
    }
    QString password;
    const QString location = askServerTarget(context_.prompter, this,
                                             empty ? QStringLiteral("New Empty Server Database")
                                                   : QStringLiteral("New Default Server Database"),
                                             QStringLiteral("&Create"), password);
    if (location.isEmpty())
        return;
    try {
        withServerPassword(context_.prompter, this, location, password, [&](const QString& pw) {
            BusyCursor busy;
            createServerSchema(location, pw);
        });
        if (!empty) {
            BusyCursor busy;
            Database full(QStringLiteral("strativa-default-data"));
            full.setPath(source);
            full.open();
            try {
                Database target(QStringLiteral("strativa-server-target"));
                target.setPassword(password);
                target.setPath(location);
                target.open();
                copyDatabase(full, target, false);
            } catch (const Error&) {
                // New tables that could not be filled: the server database stays as it was found.
                dropServerSchema(location, password);
                throw;
            }
        }
        switchToServer(location, password);
    } catch (const DatabaseNotEmpty& e) {
        showError(e.message());
    } catch (const Error& e) {
        showError((empty ? QStringLiteral("It Was not possible to create the Database.")
                         : QStringLiteral("It Was not possible to generate the Database.")) +
                  QStringLiteral("\n\n") + e.message());
    }
    RefreshConnectionState();
}

void TfrmPrincipal::saveDatabaseToServer()
{
    if (!DAODatabaseEB.isConnected()) {
        showError(QStringLiteral("There is no database open to save."));
        return;
    }
    QString password;
    const QString location =
        askServerTarget(context_.prompter, this, QStringLiteral("Save Database to Server"),
                        QStringLiteral("&Save"), password);
    if (location.isEmpty())
        return;
    try {
        withServerPassword(context_.prompter, this, location, password, [&](const QString& pw) {
            BusyCursor busy;
            // A consistent copy made by the engines, all rows or none.
            copyToServer(DAODatabaseEB, location, pw);
        });
        switchToServer(location, password);
    } catch (const DatabaseNotEmpty& e) {
        showError(e.message());
    } catch (const Error& e) {
        showError(QStringLiteral("It Was not possible to save the Database.\n\n") + e.message());
    }
    RefreshConnectionState();
}

void TfrmPrincipal::switchToServer(const QString& location, const QString& password)
{
    BusyCursor busy;
    DAODatabaseEB.close();
    DAODatabaseEB.setPassword(password);
    // The stored and shown location never carries a password.
    DAODatabaseEB.setPath(location);
    DAODatabaseEB.open();
    writePathFile(databasePathFile(), DAODatabaseEB.path());
    CloseAllChildren();
}

} // namespace strativa
