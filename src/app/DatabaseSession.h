#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace strativa {

class Database;
class LayoutStore;
class Prompter;

// Which database the run works on, and every command that switches it: the start-up connect,
// Open (a file or a server location), New Empty / New Default and Save As (onto a file or a
// server), the recent list. The connection itself stays the main window's; the main window wires
// its File menu here and follows the signals.
//
// Each command ends with stateChanged(), whether it switched, failed or was cancelled (a cancelled
// Save As and a missing template excepted); a switch first emits childrenOutdated().
class DatabaseSession final : public QObject {
    Q_OBJECT

public:
    // window: the parent of the dialogs and message boxes; recentStore keeps the recent list.
    DatabaseSession(Database& database, Prompter& prompter, LayoutStore& recentStore, QWidget* window);

    Database& database() const { return database_; }

    // The start: connects to location when given (the command line's file or server location),
    // else or when that fails to the database used last (reconnect()). False when the start found
    // no database; the message was shown, and the first show runs Open Database once.
    bool start(const QString& location);
    // Connects to the database named by the path file (the default database on a first start,
    // made from the default data). A failure is reported; false when not connected.
    bool reconnect();

    // File > Open Database: the file dialog, then openLocation().
    void openDatabase();
    // Opens a file or a server location as the Open commands do with the chosen one: connects,
    // records it in the path file, closes the children. A failure is reported. True when connected.
    bool openLocation(const QString& location);
    void openServerDatabase();
    void newEmptyDatabase();
    void newDefaultDatabase();
    void saveDatabaseAs();
    // The same onto a PostgreSQL server: the tables made in an empty server database.
    void newEmptyServerDatabase();
    void newDefaultServerDatabase();
    void saveDatabaseToServer();

    // The databases used last, most recent first (at most five), kept in "gwconfig.ini".
    QStringList recentDatabases() const;
    void openRecentDatabase(const QString& location);
    // Puts the open database at the top of the recent list (at the program's close).
    void rememberOpenDatabase();

    // The error box titled "Strativa", naming the database file where the message concerns it.
    void reportError(const QString& message);

signals:
    // The child windows show rows of a database that is no longer the one to work on.
    void childrenOutdated();
    // A command ended: whoever shows the connection state reads it again.
    void stateChanged();
    void recentChanged();
    // Another client committed to the server database (a burst of commits gives one signal).
    void changedElsewhere();

private:
    enum class TemplateResult { Created, Cancelled, Declined };

    // The end of every command: the recent list, stateChanged(), the open notice, the watch.
    void finish();
    bool openFile(const QString& chosen);
    bool openServer(const QString& location, const QString& password);
    void connectToLastDatabase();
    void runCommand(const std::function<void()>& command);
    QString dialogFolder() const;

    void newFromTemplate(const QString& kind);
    TemplateResult CreateDatabaseFromTemplate(const QString& kind);
    void newServerDatabase(bool empty);
    // Connects to a server database just made or filled, and records it (without a password).
    void switchToServer(const QString& location, const QString& password);
    void watchServerChanges();

    void rememberDatabase(const QString& location);

    Database& database_;
    Prompter& prompter_;
    LayoutStore& recentStore_;
    QWidget* window_;
    QString recordedPath_; // the database last put in the recent list (or connected at the start)
    bool recentReady_ = false;
};

} // namespace strativa
