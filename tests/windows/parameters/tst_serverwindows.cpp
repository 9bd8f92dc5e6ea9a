// The windows on a server database: a role that may only read cannot start a change, a write the
// server refuses names the missing right, and a connection lost while a window is open costs one
// message, keeps what was typed and connects again on the next action. Runs against the test server.
#include "WindowFixture.h"
#include "data/Dataset.h"
#include "widgets/DataGrid.h"
#include "windows/catalogues/uEditor.h"
#include "windows/catalogues/uReference.h"
#include "windows/parameters/uHalfLife.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace strativa;
using namespace strativa::test;

namespace {

// Prefix the refused-write message must start with; the server's own error text is expected after
// it.
const QString kNoRight = QStringLiteral("You have no right to change this database. ");

// One material, one chemical, one reference and one half-life row, so every list the tests open
// holds exactly one row.
void fill(WindowFixture& f)
{
    f.addMaterial(1, "Sand");
    f.addChemical(1, "Benzene");
    const int ref = f.addReference("Howard 1991", "HL");
    f.exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
           "BestEstimateUnit) "
           "VALUES (1, 1, ?, 10, 'Days')",
           {ref});
}

// Runs a statement on the given connection and fails the test with the statement and the server's
// error text if it does not execute.
void run(Database& db, const QString& statement)
{
    QSqlQuery query(db.connection());
    QVERIFY2(query.exec(statement), qPrintable(statement + ": " + query.lastError().text()));
}

// Swaps the user='...' part of a connection string, e.g. user='owner' becomes
// user='strativa_reader'; every occurrence is replaced, and a string without that part comes back
// unchanged.
QString asUser(const QString& location, const QString& user)
{
    QString text = location;
    text.replace(QRegularExpression("user='[^']*'"), "user='" + user + "'");
    return text;
}

// A second client of the fixture's database, logged in as the reader role, with its own windows.
struct ReaderClient {
    // Declared before context so it is built first, since context is initialised from it; its path
    // is set and the connection opened only in the constructor body.
    Database db{QStringLiteral("reader")};
    LayoutStore layout;
    // Shares the fixture's prompter, so messages raised by the reader's windows are checked
    // through f.prompter.
    AppContext context;

    ReaderClient(WindowFixture& f, const QString& layoutFile)
        : layout(layoutFile), context{db, f.prompter, layout}
    {
        // Same server and database as the fixture, only the role differs, so the grants given to
        // strativa_reader decide what this client may do.
        db.setPath(asUser(f.db().path(), "strativa_reader"));
        db.open();
    }
};

// Ends every session of the program on the database but the caller's own, as a server restart
// or a network failure would.
void dropSessions(Database& db)
{
    // Terminates every Strativa session on the current database except the one running this
    // statement, so the caller's connection survives to issue it while the fixture's and the
    // windows' connections are cut.
    run(db, "SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE application_name = 'Strativa' "
            "AND datname = current_database() AND pid <> pg_backend_pid()");
}

} // namespace

class TestServerWindows final : public QObject {
    Q_OBJECT
private slots:
    void readerCannotStartAChange();
    void refusedWriteNamesTheRight_data();
    void refusedWriteNamesTheRight();
    void lostConnectionKeepsTheForm_data();
    void lostConnectionKeepsTheForm();
};

void TestServerWindows::readerCannotStartAChange()
{
    WindowFixture f(Engine::PostgreSQL);
    fill(f);
    // Only SELECT is granted, so the reader's connection reports itself read-only.
    run(f.db(), "GRANT SELECT ON ALL TABLES IN SCHEMA public TO strativa_reader");
    QTemporaryDir dir;
    ReaderClient reader(f, dir.filePath("gwconfig.ini"));
    QVERIFY(reader.db.isReadOnly());

    TfrmEditor editor(reader.context);
    editor.EditorKind = "Material";
    editor.show();
    // One row in each window shows the reader can still read; only the buttons that would start a
    // change must be disabled.
    QCOMPARE(editor.DAOqryEditor->rowCount(), 1);
    for (QToolButton* button : {editor.btnNew, editor.btnEdit, editor.btnDelete})
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    editor.reject();

    TfrmReference references(reader.context);
    references.show();
    QCOMPARE(references.DAOqryRef->rowCount(), 1);
    for (QToolButton* button : {references.btnAdd, references.btnEdit, references.btnDelete})
        QVERIFY2(!button->isEnabled(), qPrintable(button->objectName()));
    references.reject();

    QPointer<TfrmHalfLife> window = new TfrmHalfLife(reader.context);
    window->show();
    QCOMPARE(window->valueDataset()->rowCount(), 1);
    // The item list's delete button is named after the window's catalogue.
    for (const char* name : {"btnAdd", "btnEdit", "btnDelete", "btnNew", "btnDeleteChemical"})
        QVERIFY2(!child<QWidget>(window, name)->isEnabled(), name);
    // Opening the windows with a read-only role must not raise any message.
    QVERIFY2(f.prompter.allTexts().isEmpty(), qPrintable(f.prompter.allTexts().join('\n')));
    delete window.data();
}

void TestServerWindows::refusedWriteNamesTheRight_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("editor saves a new name") << "editor save";
    QTest::newRow("editor deletes") << "editor delete";
    QTest::newRow("reference list deletes") << "reference delete";
}

void TestServerWindows::refusedWriteNamesTheRight()
{
    QFETCH(QString, action);
    WindowFixture f(Engine::PostgreSQL);
    fill(f);
    // The role could write when it connected; the rights were taken away since.
    run(f.db(), "GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO strativa_reader");
    QTemporaryDir dir;
    ReaderClient client(f, dir.filePath("gwconfig.ini"));
    QVERIFY(!client.db.isReadOnly());
    run(f.db(), "REVOKE INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public FROM strativa_reader");

    if (action == "editor save") {
        TfrmEditor editor(client.context);
        editor.EditorKind = "Material";
        editor.show();
        editor.btnNew->click();
        QTest::keyClicks(editor.edtSearch, "Loam");
        // The server refuses the insert; the form must stay in edit with the typed name.
        editor.btnApply->click();
        // What was typed stays, ready for another try.
        QVERIFY(editor.isEditing());
        QCOMPARE(editor.edtSearch->text(), QString("Loam"));
        // A yes is queued for any confirmation reject asks while the edit is still open.
        f.prompter.confirmAnswers.enqueue(true);
        editor.reject();
    } else if (action == "editor delete") {
        TfrmEditor editor(client.context);
        editor.EditorKind = "Material";
        editor.show();
        // Queued before the click so the delete's confirmation is answered yes and the delete
        // reaches the server.
        f.prompter.confirmAnswers.enqueue(true);
        editor.btnDelete->click();
        editor.reject();
    } else {
        TfrmReference references(client.context);
        references.show();
        f.prompter.confirmAnswers.enqueue(true);
        references.btnDelete->click();
        references.reject();
    }
    // Each action must produce exactly one error, beginning with kNoRight and carrying the
    // server's permission-denied text, and must leave the single material and reference in place.
    const QStringList errors = f.prompter.texts(ScriptedPrompter::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().startsWith(kNoRight) && errors.first().contains("permission denied"),
             qPrintable(errors.first()));
    QCOMPARE(f.count("SELECT COUNT(*) FROM MATERIAL"), 1);
    QCOMPARE(f.count("SELECT COUNT(*) FROM REFERENCE"), 1);
}

void TestServerWindows::lostConnectionKeepsTheForm_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("catalogue editor") << "editor";
    QTest::newRow("Half-Life window") << "halflife";
}

void TestServerWindows::lostConnectionKeepsTheForm()
{
    QFETCH(QString, window);
    WindowFixture f(Engine::PostgreSQL);
    fill(f);
    // A separate connection that dropSessions spares, so it can cut the fixture's sessions from
    // outside.
    Database other(QStringLiteral("other-client"));
    other.setPath(f.db().path());
    other.open();

    if (window == "editor") {
        TfrmEditor editor(f.context());
        editor.EditorKind = "Material";
        editor.show();
        editor.btnEdit->click();
        editor.edtSearch->selectAll();
        QTest::keyClicks(editor.edtSearch, "Coarse sand");
        // The connection is cut after typing and before Save, so the first Apply meets a dead
        // session.
        dropSessions(other);
        editor.btnApply->click();
        // The loss costs one error, and the form stays in edit with the typed text.
        QCOMPARE(f.prompter.texts(ScriptedPrompter::Kind::Error).size(), 1);
        QVERIFY(editor.isEditing());
        QCOMPARE(editor.edtSearch->text(), QString("Coarse sand"));
        // The next Save connects again and stores it.
        editor.btnApply->click();
        QVERIFY(!editor.isEditing());
        editor.reject();
        QCOMPARE(f.count("SELECT COUNT(*) FROM MATERIAL WHERE Material = 'Coarse sand'"), 1);
    } else {
        QPointer<TfrmHalfLife> halfLife = new TfrmHalfLife(f.context());
        halfLife->show();
        click(halfLife, "btnEdit");
        auto* value = child<QLineEdit>(halfLife, "DBEValue");
        value->selectAll();
        QTest::keyClicks(value, "42");
        dropSessions(other);
        // As in the editor case, the first Apply fails on the lost session and keeps 42 in the
        // field; the second one stores it.
        click(halfLife, "btnApply");
        QCOMPARE(f.prompter.texts(ScriptedPrompter::Kind::Error).size(), 1);
        QVERIFY(halfLife->valueDataset()->isEditing());
        QCOMPARE(value->text(), QString("42"));
        click(halfLife, "btnApply");
        QVERIFY(!halfLife->valueDataset()->isEditing());
        delete halfLife.data();
        QCOMPARE(f.count("SELECT COUNT(*) FROM HalfLife WHERE BestEstimateParameterValue = 42"), 1);
    }
    // Across both Applies only one error is shown, so connecting again on the second Save raises
    // no message of its own.
    const QStringList errors = f.prompter.texts(ScriptedPrompter::Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors.first().contains("connection to the database server was lost"),
             qPrintable(errors.first()));
}

QTEST_MAIN(TestServerWindows)
#include "tst_serverwindows.moc"
