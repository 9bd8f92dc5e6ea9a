// File > "Open Server Database...": the dialog, the masked password asked once per run, and no
// password in the path file, the layout file or the caption. Runs against the test server.
#include "ShellFixture.h"
#include "app/ServerDatabaseDialog.h"
#include "data/DatabaseLocation.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "data/ServerDatabase.h"
#include "widgets/WorkProgress.h"
#include "windows/parameters/uHalfLife.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrl>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTimer>

using namespace strativa;
using namespace strativa::test;

namespace {

QString asPasswordUser(const QString& location)
{
    QString text = location;
    text.replace(QRegularExpression("user='[^']*'"), "user='strativa_pw'");
    return text;
}

// Every file under folder that holds text.
bool anyFileHolds(const QString& folder, const QByteArray& text)
{
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(text))
            return true;
    }
    return false;
}

// Runs statement on a server database through a connection of its own.
void runOn(const QString& location, const QString& statement)
{
    {
        QSqlDatabase db = openServerConnection("strativa-test-run", location, QString());
        QSqlQuery query(db);
        if (!query.exec(statement))
            qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
    }
    QSqlDatabase::removeDatabase("strativa-test-run");
}

// The number of tables in the server database at location.
int tablesIn(const QString& location)
{
    int tables = -1;
    {
        QSqlDatabase db = openServerConnection("strativa-test-count", location, QString());
        QSqlQuery query(db);
        if (!query.exec("SELECT count(*) FROM pg_tables WHERE schemaname = 'public'") || !query.next())
            qFatal("cannot count tables: %s", qPrintable(query.lastError().text()));
        tables = query.value(0).toInt();
    }
    QSqlDatabase::removeDatabase("strativa-test-count");
    return tables;
}

// Answers the server dialog with location.
std::function<int(QDialog*)> giveLocation(const QString& location)
{
    return [location](QDialog* dialog) {
        auto* uri = dialog->findChild<QLineEdit*>("edtUri");
        if (!uri)
            return int(QDialog::Rejected);
        uri->setText(location);
        return int(QDialog::Accepted);
    };
}

} // namespace

class ServerDatabaseUiTest final : public QObject {
    Q_OBJECT
private slots:
    void dialogBuildsALocationFromItsParts();
    void openServerDatabaseAsksThePasswordOnce();
    void cancelledPasswordLeavesNoConnection();
    void anotherClientsCommitRefreshesTheWindows();
    void newServerDatabaseMakesTheTables_data();
    void newServerDatabaseMakesTheTables();
    void newServerDatabaseRefusesOneWithTables_data();
    void newServerDatabaseRefusesOneWithTables();
    void saveToServerCopiesAndKeepsNoPassword();
    void saveToServerRefusesADatabaseWithRows();
    void canceledSaveToServerLeavesItEmpty();
    void targetTestSaysWhetherTheDatabaseIsEmpty();
    void passwordGivenForTestIsNotAskedAgain();
    void commandLineServerLocationIsOpened_data();
    void commandLineServerLocationIsOpened();
    void commandLineServerLocationThatFailsSaysWhy();
};

void ServerDatabaseUiTest::dialogBuildsALocationFromItsParts()
{
    ScriptedPrompter prompter;
    ServerDatabaseDialog dialog(prompter);
    dialog.edtHost->setText("db.example.org");
    dialog.edtPort->setValue(6543);
    dialog.edtDatabase->setText("team data");
    dialog.edtUser->setText("ann");
    dialog.cboSslMode->setCurrentText("require");
    const QString location = dialog.location();
    QCOMPARE(location, QString("postgresql://ann@db.example.org:6543/team%20data?sslmode=require"));
    const ServerConnection parts = parseServerLocation(location);
    QCOMPARE(parts.host, QString("db.example.org"));
    QCOMPARE(parts.port, 6543);
    QCOMPARE(parts.database, QString("team data"));
    QCOMPARE(parts.user, QString("ann"));
    // A pasted URI wins, and one given with a password is shown without it.
    dialog.setLocation("postgresql://ann:s3cret@host/db");
    QCOMPARE(dialog.edtUri->text(), QString("postgresql://ann@host/db"));
    QCOMPARE(dialog.location(), QString("postgresql://ann@host/db"));
}

void ServerDatabaseUiTest::openServerDatabaseAsksThePasswordOnce()
{
    Shell shell;
    shell.useDatabase();
    qputenv("PGPASSFILE", shell.env.filePath("no-pgpass").toUtf8());
    const QString owner = shell.env.database(Engine::PostgreSQL, true);
    {
        // The password role may read and write the tables of this database.
        QSqlDatabase admin = openServerConnection("strativa-test-grant", owner, QString());
        QSqlQuery grant(admin);
        QVERIFY(
            grant.exec("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO strativa_pw"));
    }
    QSqlDatabase::removeDatabase("strativa-test-grant");
    const QString location = asPasswordUser(owner);
    TfrmPrincipal& window = shell.start();
    QVERIFY(shell.showAndSettle());

    shell.prompter.modalHandlers.enqueue([&](QDialog* dialog) {
        auto* uri = dialog->findChild<QLineEdit*>("edtUri");
        if (!uri)
            return int(QDialog::Rejected);
        uri->setText(location);
        return int(QDialog::Accepted);
    });
    bool masked = false;
    shell.prompter.modalHandlers.enqueue([&](QDialog* dialog) {
        auto* password = dialog->findChild<QLineEdit*>("edtPassword");
        if (!password)
            return int(QDialog::Rejected);
        masked = password->echoMode() == QLineEdit::Password;
        password->setText("secret");
        return int(QDialog::Accepted);
    });
    shell.find<QAction>("mnuOpenServerDatabase")->trigger();
    QVERIFY2(shell.prompter.texts(ScriptedPrompter::Kind::Error).isEmpty(),
             qPrintable(shell.prompter.allTexts().join("\n")));
    QVERIFY(masked);
    QVERIFY(window.context().database.isConnected());
    QCOMPARE(window.windowTitle(), "Strativa - " + location);
    QCOMPARE(readPathFile(databasePathFile()), location);

    // The password is kept for the run: reopening asks nothing.
    window.context().database.close();
    window.context().database.open();
    QVERIFY(shell.prompter.modalHandlers.isEmpty());

    window.close();
    QVERIFY(!anyFileHolds(shell.env.dir(), "secret"));
    qunsetenv("PGPASSFILE");
}

void ServerDatabaseUiTest::cancelledPasswordLeavesNoConnection()
{
    Shell shell;
    shell.useDatabase();
    qputenv("PGPASSFILE", shell.env.filePath("no-pgpass").toUtf8());
    const QString location = asPasswordUser(shell.env.database(Engine::PostgreSQL));
    const QString before = readPathFile(databasePathFile());
    TfrmPrincipal& window = shell.start();
    QVERIFY(shell.showAndSettle());
    shell.prompter.modalHandlers.enqueue([&](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("edtUri")->setText(location);
        return int(QDialog::Accepted);
    });
    // No handler for the password dialog: it is cancelled.
    shell.find<QAction>("mnuOpenServerDatabase")->trigger();
    QVERIFY(!window.context().database.isConnected());
    QCOMPARE(window.windowTitle(), QString("Strativa - No database connected"));
    QCOMPARE(readPathFile(databasePathFile()), before);
    const QStringList errors = shell.prompter.texts(ScriptedPrompter::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains(".pgpass"), qPrintable(errors.first()));
    qunsetenv("PGPASSFILE");
}

void ServerDatabaseUiTest::anotherClientsCommitRefreshesTheWindows()
{
    Shell shell;
    const QString location = shell.env.database(Engine::PostgreSQL);
    writePathFile(databasePathFile(), location);
    TfrmPrincipal& window = shell.start();
    window.setWindowFactory("frmHalfLife", [&window] { return new TfrmHalfLife(window.context()); });
    QVERIFY(shell.showAndSettle());
    QVERIFY(window.context().database.isServer());

    Database other(QStringLiteral("other-client"));
    other.setPath(location);
    QSqlQuery query(other.connection());
    QVERIFY(query.exec("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene')"));
    QVERIFY(
        query.exec("INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Howard 1991', 'HL')"));
    QVERIFY(
        query.exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
                   "BestEstimateUnit) VALUES (1, 1, 1, 10, 'Days')"));
    window.showHalfLife();
    auto* halfLife = window.findChild<TfrmHalfLife*>();
    QVERIFY(halfLife);
    QCOMPARE(halfLife->valueDataset()->value("BestEstimateParameterValue").toDouble(), 10.0);

    // The other client commits; the open window shows it without being asked.
    QVERIFY(query.exec("UPDATE HalfLife SET BestEstimateParameterValue = 12 WHERE HalfLifeID = 1"));
    QVERIFY(QTest::qWaitFor(
        [&] { return halfLife->valueDataset()->value("BestEstimateParameterValue").toDouble() == 12.0; },
        10000));
    // View > Refresh does the same by hand.
    QVERIFY(query.exec("UPDATE HalfLife SET BestEstimateParameterValue = 13 WHERE HalfLifeID = 1"));
    shell.find<QAction>("mnuRefresh")->trigger();
    QCOMPARE(halfLife->valueDataset()->value("BestEstimateParameterValue").toDouble(), 13.0);
    QCOMPARE(shell.find<QAction>("mnuRefresh")->shortcut(), QKeySequence(Qt::Key_F5));
}

void ServerDatabaseUiTest::newServerDatabaseMakesTheTables_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("withDefaultData");
    QTest::newRow("empty") << "mnuNewEmptyServerDatabase" << false;
    QTest::newRow("default") << "mnuNewDefaultServerDatabase" << true;
}

void ServerDatabaseUiTest::newServerDatabaseMakesTheTables()
{
    QFETCH(QString, command);
    QFETCH(bool, withDefaultData);
    Shell shell;
    shell.useDatabase();
    const QString location = shell.env.emptyServerDatabase();
    TfrmPrincipal& window = shell.start();
    QVERIFY(shell.showAndSettle());
    shell.prompter.modalHandlers.enqueue(giveLocation(location));
    shell.find<QAction>(command)->trigger();
    QVERIFY2(shell.prompter.texts(ScriptedPrompter::Kind::Error).isEmpty(),
             qPrintable(shell.prompter.allTexts().join("\n")));

    Database& db = window.context().database;
    QVERIFY(db.isConnected());
    QVERIFY(db.isServer());
    QCOMPARE(readPathFile(databasePathFile()), location);
    QCOMPARE(window.windowTitle(), "Strativa - " + location);
    // The default data is the rows of the default template.
    Database full(QStringLiteral("full-template"));
    full.setPath(shell.env.copyTemplate("full.sqlite", true));
    full.open();
    for (const QString& table : {QString("CHEMICAL"), QString("REFERENCE"), QString("HalfLife")}) {
        const int expected = withDefaultData ? countRows(full.connection(), table) : 0;
        QCOMPARE(countRows(db.connection(), table), expected);
    }
    QVERIFY(!withDefaultData || countRows(db.connection(), "CHEMICAL") > 0);
}

void ServerDatabaseUiTest::newServerDatabaseRefusesOneWithTables_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("roleCannotReadThem");
    QTest::newRow("empty") << "mnuNewEmptyServerDatabase" << false;
    QTest::newRow("default") << "mnuNewDefaultServerDatabase" << false;
    QTest::newRow("save to server") << "mnuSaveDatabaseToServer" << false;
    // The tables count even when the role has no right on them.
    QTest::newRow("empty, tables the role cannot read") << "mnuNewEmptyServerDatabase" << true;
    QTest::newRow("save, tables the role cannot read") << "mnuSaveDatabaseToServer" << true;
}

void ServerDatabaseUiTest::newServerDatabaseRefusesOneWithTables()
{
    QFETCH(QString, command);
    QFETCH(bool, roleCannotReadThem);
    Shell shell;
    const QString current = shell.useDatabase();
    QString location = shell.env.emptyServerDatabase();
    runOn(location, "CREATE TABLE field_notes (id integer PRIMARY KEY, note text)");
    if (roleCannotReadThem) {
        // The role owns the database, so it may make tables there, but not the notes table.
        const QString name = parseServerLocation(location).database;
        runOn(TestEnvironment::serverLocation(), "ALTER DATABASE " + name + " OWNER TO strativa_pw");
        location = asPasswordUser(location) + " password='secret'";
    }
    TfrmPrincipal& window = shell.start();
    QVERIFY(shell.showAndSettle());
    shell.prompter.modalHandlers.enqueue(giveLocation(location));
    shell.find<QAction>(command)->trigger();

    const QStringList errors = shell.prompter.texts(ScriptedPrompter::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains("already holds tables; nothing was changed"),
             qPrintable(errors.first()));
    QVERIFY(!errors.first().contains("secret"));
    // Nothing changed: the other tables alone, the file still open and recorded.
    QCOMPARE(tablesIn(location), 1);
    QVERIFY(window.context().database.isConnected());
    QCOMPARE(window.context().database.path(), current);
    QCOMPARE(readPathFile(databasePathFile()), current);
}

void ServerDatabaseUiTest::saveToServerCopiesAndKeepsNoPassword()
{
    Shell shell;
    shell.useDatabase();
    qputenv("PGPASSFILE", shell.env.filePath("no-pgpass").toUtf8());
    const QString owned = shell.env.emptyServerDatabase();
    const QString name = parseServerLocation(owned).database;
    runOn(TestEnvironment::serverLocation(), "ALTER DATABASE " + name + " OWNER TO strativa_pw");
    // A URI with the password written into it.
    const ServerConnection server = parseServerLocation(owned);
    const QString uri = "postgresql://strativa_pw:secret@/" + name +
                        "?host=" + QString::fromLatin1(QUrl::toPercentEncoding(server.host)) +
                        "&port=" + QString::number(server.port);
    const QString shown = locationWithoutPassword(uri);
    QVERIFY(!shown.contains("secret"));

    TfrmPrincipal& window = shell.start();
    QVERIFY(shell.showAndSettle());
    Database& db = window.context().database;
    ExecuteSql(db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (5, 'Benzene')");
    ExecuteSql(db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (3, 'Sand')");
    shell.prompter.modalHandlers.enqueue(giveLocation(uri));
    shell.find<QAction>("mnuSaveDatabaseToServer")->trigger();
    QVERIFY2(shell.prompter.texts(ScriptedPrompter::Kind::Error).isEmpty(),
             qPrintable(shell.prompter.allTexts().join("\n")));

    QVERIFY(db.isConnected());
    QCOMPARE(db.path(), shown);
    QCOMPARE(window.windowTitle(), "Strativa - " + shown);
    QCOMPARE(readPathFile(databasePathFile()), shown);
    QCOMPARE(countRows(db.connection(), "CHEMICAL"), 1);
    QVERIFY(LookupCode(db, "Chemical", "Benzene", "CHEMICAL") == 5);
    QVERIFY(LookupCode(db, "Material", "Sand", "MATERIAL") == 3);
    // New keys continue after the copied ones.
    QCOMPARE(NextId(db, "Cod_Chemical", "CHEMICAL"), 6);

    window.close();
    QVERIFY(!anyFileHolds(shell.env.dir(), "secret"));
    QVERIFY(!shell.prompter.allTexts().join("\n").contains("secret"));
    qunsetenv("PGPASSFILE");
}

void ServerDatabaseUiTest::saveToServerRefusesADatabaseWithRows()
{
    Shell shell;
    const QString current = shell.useDatabase();
    const QString location = shell.env.database(Engine::PostgreSQL, true);
    Database target(QStringLiteral("target-before"));
    target.setPath(location);
    const int before = countRows(target.connection(), "CHEMICAL");
    target.close();
    QVERIFY(before > 0);
    TfrmPrincipal& window = shell.start();
    QVERIFY(shell.showAndSettle());
    ExecuteSql(window.context().database,
               "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (99999, 'Mine')");
    shell.prompter.modalHandlers.enqueue(giveLocation(location));
    shell.find<QAction>("mnuSaveDatabaseToServer")->trigger();

    const QStringList errors = shell.prompter.texts(ScriptedPrompter::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains("is not empty; nothing was copied"), qPrintable(errors.first()));
    QCOMPARE(countRows(target.connection(), "CHEMICAL"), before);
    QCOMPARE(window.context().database.path(), current);
    QVERIFY(window.context().database.isConnected());
    QCOMPARE(readPathFile(databasePathFile()), current);
}

// Cancel in the progress dialog rolls everything back, the new tables too.
void ServerDatabaseUiTest::canceledSaveToServerLeavesItEmpty()
{
    Shell shell;
    const QString current = shell.useDatabase();
    const QString location = shell.env.emptyServerDatabase();
    TfrmPrincipal& window = shell.start();
    QVERIFY(shell.showAndSettle());
    ExecuteSql(window.context().database,
               "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (5, 'Benzene')");
    WorkProgress::setShowAfter(0);
    const auto restore = qScopeGuard([] { WorkProgress::setShowAfter(500); });
    bool shown = false;
    QTimer::singleShot(0, [&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QProgressDialog*>(widget);
                dialog && dialog->objectName() == QLatin1String("dlgSaveToServerProgress") &&
                dialog->isVisible()) {
                shown = true;
                dialog->cancel();
            }
        }
    });
    shell.prompter.modalHandlers.enqueue(giveLocation(location));
    shell.find<QAction>("mnuSaveDatabaseToServer")->trigger();

    QVERIFY(shown);
    QVERIFY2(shell.prompter.texts(ScriptedPrompter::Kind::Error).isEmpty(),
             qPrintable(shell.prompter.allTexts().join("\n")));
    QCOMPARE(shell.prompter.texts(ScriptedPrompter::Kind::Information),
             QStringList{"Saving to the server was canceled; nothing was stored."});
    QVERIFY(!serverDatabaseHasTables(location));
    QCOMPARE(window.context().database.path(), current);
    QVERIFY(window.context().database.isConnected());
}

void ServerDatabaseUiTest::targetTestSaysWhetherTheDatabaseIsEmpty()
{
    TestEnvironment env;
    const QString empty = env.emptyServerDatabase();
    const QString filled = env.database(Engine::PostgreSQL);
    ScriptedPrompter prompter;
    ServerDatabaseDialog dialog(prompter);
    dialog.setPurpose(ServerDatabaseDialog::Purpose::Target, "Save Database to Server", "&Save");
    QCOMPARE(dialog.windowTitle(), QString("Save Database to Server"));
    QCOMPARE(dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->text(), QString("&Save"));
    // A URI names the whole connection: the parts step aside while one is given.
    QVERIFY(dialog.edtHost->isEnabled());
    dialog.edtUri->setText(empty);
    QVERIFY(!dialog.edtHost->isEnabled() && !dialog.edtDatabase->isEnabled() &&
            !dialog.cboSslMode->isEnabled());
    dialog.btnTest->click();
    dialog.edtUri->setText(filled);
    dialog.btnTest->click();
    dialog.edtUri->setText("postgresql://nobody@/no_such_database?host=/nonexistent");
    dialog.btnTest->click();
    QCOMPARE(prompter.messages.size(), 3);
    QCOMPARE(prompter.messages[0].kind, ScriptedPrompter::Kind::Information);
    QVERIFY2(prompter.messages[0].text.endsWith("is empty."), qPrintable(prompter.messages[0].text));
    QCOMPARE(prompter.messages[1].kind, ScriptedPrompter::Kind::Warning);
    QVERIFY2(prompter.messages[1].text.endsWith("already holds tables."),
             qPrintable(prompter.messages[1].text));
    QCOMPARE(prompter.messages[2].kind, ScriptedPrompter::Kind::Error);
    QVERIFY2(prompter.messages[2].text.startsWith("The connection failed: "),
             qPrintable(prompter.messages[2].text));
}

void ServerDatabaseUiTest::passwordGivenForTestIsNotAskedAgain()
{
    Shell shell;
    shell.useDatabase();
    qputenv("PGPASSFILE", shell.env.filePath("no-pgpass").toUtf8());
    const QString owned = shell.env.emptyServerDatabase();
    runOn(TestEnvironment::serverLocation(),
          "ALTER DATABASE " + parseServerLocation(owned).database + " OWNER TO strativa_pw");
    const QString location = asPasswordUser(owned);
    TfrmPrincipal& window = shell.start();
    QVERIFY(shell.showAndSettle());
    shell.prompter.modalHandlers.enqueue([&](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("edtUri")->setText(location);
        dialog->findChild<QPushButton*>("btnTest")->click();
        return int(QDialog::Accepted);
    });
    // The one password question, from Test.
    shell.prompter.modalHandlers.enqueue([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("edtPassword")->setText("secret");
        return int(QDialog::Accepted);
    });
    shell.find<QAction>("mnuNewEmptyServerDatabase")->trigger();
    QVERIFY2(shell.prompter.texts(ScriptedPrompter::Kind::Error).isEmpty(),
             qPrintable(shell.prompter.allTexts().join("\n")));
    QCOMPARE(shell.prompter.texts(ScriptedPrompter::Kind::Information).size(), 1); // Test's answer
    QCOMPARE(shell.prompter.texts(ScriptedPrompter::Kind::Modal).size(), 2);
    QVERIFY(window.context().database.isConnected());
    QCOMPARE(window.context().database.path(), location);
    qunsetenv("PGPASSFILE");
}

void ServerDatabaseUiTest::commandLineServerLocationIsOpened_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("keywords") << "keywords";
    QTest::newRow("URI") << "uri";
    QTest::newRow("service") << "service";
    QTest::newRow("password asked") << "password";
}

void ServerDatabaseUiTest::commandLineServerLocationIsOpened()
{
    QFETCH(QString, form);
    Shell shell;
    const QString last = shell.useDatabase();
    qputenv("PGPASSFILE", shell.env.filePath("no-pgpass").toUtf8());
    const QString keywords = shell.env.database(Engine::PostgreSQL);
    const ServerConnection server = parseServerLocation(keywords);
    QString location = keywords;
    if (form == "uri") {
        location = "postgresql://" + server.user + "@/" + server.database +
                   "?host=" + QString::fromLatin1(QUrl::toPercentEncoding(server.host)) +
                   "&port=" + QString::number(server.port);
    } else if (form == "service") {
        const QString serviceFile = shell.env.filePath("pg_service.conf");
        QFile file(serviceFile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QString("[strativa_team]\nhost=%1\nport=%2\nuser=%3\ndbname=%4\n")
                       .arg(server.host)
                       .arg(server.port)
                       .arg(server.user, server.database)
                       .toUtf8());
        file.close();
        qputenv("PGSERVICEFILE", serviceFile.toUtf8());
        location = "service=strativa_team";
    } else if (form == "password") {
        runOn(keywords, "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO strativa_pw");
        location = asPasswordUser(keywords);
    }
    bool asked = false;
    if (form == "password") {
        shell.prompter.modalHandlers.enqueue([&](QDialog* dialog) {
            auto* password = dialog->findChild<QLineEdit*>("edtPassword");
            if (!password || password->echoMode() != QLineEdit::Password)
                return int(QDialog::Rejected);
            asked = true;
            password->setText("secret");
            return int(QDialog::Accepted);
        });
    }

    TfrmPrincipal& window = shell.start(location);
    qunsetenv("PGSERVICEFILE");
    qunsetenv("PGPASSFILE");
    QVERIFY2(shell.prompter.texts(ScriptedPrompter::Kind::Error).isEmpty(),
             qPrintable(shell.prompter.allTexts().join("\n")));
    QCOMPARE(asked, form == "password");
    Database& db = window.context().database;
    QVERIFY(db.isConnected());
    QVERIFY(db.isServer());
    QCOMPARE(db.path(), location);
    QCOMPARE(window.windowTitle(), "Strativa - " + location);
    QCOMPARE(readPathFile(databasePathFile()), location);
    QCOMPARE(window.session().recentDatabases(), QStringList{location});
    QVERIFY(shell.showAndSettle());
    // The start did not fail, so Open Database stays at hand and is not run by itself.
    QVERIFY(shell.find<QAction>("mnuOpenDatabase")->isEnabled());
    QVERIFY(shell.prompter.texts(ScriptedPrompter::Kind::OpenFile).isEmpty());
    Q_UNUSED(last);
}

void ServerDatabaseUiTest::commandLineServerLocationThatFailsSaysWhy()
{
    Shell shell;
    const QString last = shell.useDatabase();
    const ServerConnection server = parseServerLocation(TestEnvironment::serverLocation());
    // A database that is not there, named with a password that no message may show.
    const QString location = "postgresql://" + server.user + ":Leak99@/strativa_no_such_database?host=" +
                             QString::fromLatin1(QUrl::toPercentEncoding(server.host)) +
                             "&port=" + QString::number(server.port);
    TfrmPrincipal& window = shell.start(location);

    const QStringList errors = shell.prompter.texts(ScriptedPrompter::Kind::Error);
    QCOMPARE(errors.size(), 1);
    const QString opening = "It Was not possible open the Database. Make sure the Database selected has a "
                            "valid structure.\n\n";
    QVERIFY2(errors.first().startsWith(opening), qPrintable(errors.first()));
    QVERIFY2(errors.first().contains("strativa_no_such_database"), qPrintable(errors.first()));
    QVERIFY(!shell.prompter.allTexts().join("\n").contains("Leak99"));
    // As with a file that cannot be opened: the database used last instead, the path file kept.
    QVERIFY(window.context().database.isConnected());
    QCOMPARE(window.context().database.path(), last);
    QCOMPARE(readPathFile(databasePathFile()), last);
    window.close();
    QVERIFY(!anyFileHolds(shell.env.dir(), "Leak99"));
}

QTEST_MAIN(ServerDatabaseUiTest)
#include "tst_serverdatabaseui.moc"
