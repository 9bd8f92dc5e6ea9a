// File > "Open Server Database...": the dialog, the masked password asked once per run, and no
// password in the path file, the layout file or the caption. Runs against the test server.
#include "ShellFixture.h"
#include "app/ServerDatabaseDialog.h"
#include "data/DatabaseLocation.h"
#include "data/ServerDatabase.h"
#include "data/Dataset.h"
#include "windows/parameters/uHalfLife.h"

#include <QSqlQuery>

#include <QAction>
#include <QComboBox>
#include <QDirIterator>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>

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

} // namespace

class ServerDatabaseUiTest final : public QObject {
    Q_OBJECT
private slots:
    void dialogBuildsALocationFromItsParts();
    void openServerDatabaseAsksThePasswordOnce();
    void cancelledPasswordLeavesNoConnection();
    void anotherClientsCommitRefreshesTheWindows();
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
        QVERIFY(grant.exec("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO strativa_pw"));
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
    QVERIFY2(shell.prompter.texts(ScriptedPrompter::Kind::Error).isEmpty(), qPrintable(shell.prompter.allTexts().join("\n")));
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
    QVERIFY(query.exec("INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Howard 1991', 'HL')"));
    QVERIFY(query.exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
                       "BestEstimateUnit) VALUES (1, 1, 1, 10, 'Days')"));
    window.showHalfLife();
    auto* halfLife = window.findChild<TfrmHalfLife*>();
    QVERIFY(halfLife);
    QCOMPARE(halfLife->valueDataset()->value("BestEstimateParameterValue").toDouble(), 10.0);

    // The other client commits; the open window shows it without being asked.
    QVERIFY(query.exec("UPDATE HalfLife SET BestEstimateParameterValue = 12 WHERE HalfLifeID = 1"));
    QVERIFY(QTest::qWaitFor(
        [&] { return halfLife->valueDataset()->value("BestEstimateParameterValue").toDouble() == 12.0; }, 10000));
    // View > Refresh does the same by hand.
    QVERIFY(query.exec("UPDATE HalfLife SET BestEstimateParameterValue = 13 WHERE HalfLifeID = 1"));
    shell.find<QAction>("mnuRefresh")->trigger();
    QCOMPARE(halfLife->valueDataset()->value("BestEstimateParameterValue").toDouble(), 13.0);
    QCOMPARE(shell.find<QAction>("mnuRefresh")->shortcut(), QKeySequence(Qt::Key_F5));
}

QTEST_MAIN(ServerDatabaseUiTest)
#include "tst_serverdatabaseui.moc"
