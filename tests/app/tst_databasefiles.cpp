// The database file commands: Open Database, New Empty / New Default Database, Save Database As.
#include "ShellFixture.h"
#include "data/Database.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

using namespace strativa;
using namespace strativa::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// The exact text of the error box for a file that cannot be opened. Tests compare it word for
// word, both for Open Database and for a file given on the command line, so it must match the
// shell's message character for character.
const QString kOpenFailed = QStringLiteral(
    "It Was not possible open the Database. Make sure the Database selected has a valid structure.");

// Returns an empty array when the file cannot be opened. A file that does not exist therefore
// hashes to empty both before and after a command, and "unchanged" still holds for it.
QByteArray fileHash(const QString& path)
{
    // The whole file is read and hashed with SHA-256, so any changed byte, even in free pages,
    // shows as a change.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Counts rows through the database's own connection. It therefore sees rows that the open shell
// has written but another connection might not.
int count(Database& db, const QString& table)
{
    return strativa::test::countRows(db.connection(), table);
}

// Adds one material under the next free key. MAX+1 over existing keys gives 6 for keys 1..5, and
// COALESCE turns the NULL of an empty table into 0, so an empty table gets key 1.
void addMaterial(Database& db, const QString& name)
{
    QSqlQuery q(db.connection());
    q.prepare(QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) "
                             "VALUES ((SELECT COALESCE(MAX(Cod_Material), 0) + 1 FROM MATERIAL), ?)"));
    q.addBindValue(name);
    // QVERIFY2 returns from this helper only, not from the calling test. A failed insert is still
    // recorded as a test failure, with the SQL error text as the message.
    QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
}

} // namespace

// Each slot builds its own Shell, so every test has a fresh config folder, data folder and path
// file, and none sees the database or recent list of another.
class TestDatabaseFiles final : public QObject {
    Q_OBJECT

private slots:
    void openDatabaseSwitchesFile();
    // QtTest runs this test once per row that its _data function adds, fetching the row's columns
    // with QFETCH.
    void openDatabaseRefusesWhatIsNoStrativaDatabase_data();
    void openDatabaseRefusesWhatIsNoStrativaDatabase();
    void cancelledFileDialogChangesNothing_data();
    void cancelledFileDialogChangesNothing();

    void newDatabaseFromTemplate_data();
    void newDatabaseFromTemplate();
    void newDatabaseCancelledClosesChildrenKeepsConnection_data();
    void newDatabaseCancelledClosesChildrenKeepsConnection();
    void newDatabaseOntoExistingFileAsks_data();
    void newDatabaseOntoExistingFileAsks();
    void newDatabaseMissingTemplate_data();
    void newDatabaseMissingTemplate();

    void saveAsCopiesOpenDatabase();
    void saveAsOntoExistingFileChangesNothing();

    void afterAutomaticOpenOtherCommandsStillSwitch();
    void closeAllChildrenLeavesRefusingWindowsOpen();

    void commandLineFileIsOpenedAndRemembered();
    void commandLineFileThatFailsFallsBackToTheLastDatabase();
    void commandLineFileIsOfferedInRecentDatabasesAtOnce();
    void databaseOfANewerVersionOpensReadOnlyWithAWarning();
};

// Switching the file closes every child window of the old database. It also rewrites the path
// file, so the next start opens the new file.
void TestDatabaseFiles::openDatabaseSwitchesFile()
{
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    w.showHalfLife();
    w.showChemicalProperties();
    // The true argument asks for a copy that holds data. The MATERIAL count below relies on it to
    // prove the new file, not the old empty one, is now in use.
    const QString other = shell.env.copyTemplate(QStringLiteral("other.sqlite"), true);
    // The prompter hands out queued answers in order. The answer must be queued before the
    // trigger, because the dialog is asked for inside it.
    shell.prompter.fileAnswers.enqueue(other);

    shell.find<QAction>(QStringLiteral("mnuOpenDatabase"))->trigger();

    // Exactly one file dialog appears, with this title, and no error follows it.
    QCOMPARE(shell.prompter.texts(Kind::OpenFile), QStringList{QStringLiteral("Open database")});
    QCOMPARE(shell.prompter.texts(Kind::Error), QStringList{});
    QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - ") + other);
    QCOMPARE(w.context().database.path(), other);
    QVERIFY(count(w.context().database, QStringLiteral("MATERIAL")) > 0);
    QFile pathFile(databasePathFile());
    QVERIFY(pathFile.open(QIODevice::ReadOnly));
    // The path file is written as the path followed by CR LF. It is compared as raw bytes, so the
    // line ending is part of the rule.
    QCOMPARE(pathFile.readAll(), other.toUtf8() + "\r\n");
    QVERIFY(!w.IsChildOpen(QStringLiteral("frmHalfLife")));
    QVERIFY(!w.IsChildOpen(QStringLiteral("frmEPAPriorityPollutants")));
}

void TestDatabaseFiles::openDatabaseRefusesWhatIsNoStrativaDatabase_data()
{
    QTest::addColumn<QByteArray>("content"); // "missing": no file at all; "sqlite": a foreign database
    QTest::newRow("text file") << QByteArray("just some text\nnot a database\n");
    QTest::newRow("empty file") << QByteArray("");
    QTest::newRow("other SQLite database") << QByteArray("sqlite");
    QTest::newRow("file that does not exist") << QByteArray("missing");
}

void TestDatabaseFiles::openDatabaseRefusesWhatIsNoStrativaDatabase()
{
    QFETCH(QByteArray, content);
    Shell shell;
    const QString current = shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    w.showHalfLife();

    const QString chosen = shell.env.filePath(QStringLiteral("chosen.sqlite"));
    // A real SQLite file without the program's tables. It checks that structure, not just the file
    // format, decides whether a file is accepted.
    if (content == "sqlite") {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
        db.setDatabaseName(chosen);
        QVERIFY(db.open());
        QSqlQuery(db).exec(QStringLiteral("CREATE TABLE notes (id INTEGER PRIMARY KEY, body TEXT)"));
        db.close();
        // The handle is cleared before removeDatabase, because Qt warns when a connection is
        // removed while a QSqlDatabase still refers to it.
        db = {};
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
    } else if (content != "missing") {
        QFile f(chosen);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }
    // Taken before the command, so the comparison below proves the refused file was neither
    // created nor rewritten. Opening a SQLite file can otherwise create it.
    const QByteArray before = fileHash(chosen);
    shell.prompter.fileAnswers.enqueue(chosen);

    shell.find<QAction>(QStringLiteral("mnuOpenDatabase"))->trigger();

    QCOMPARE(shell.prompter.texts(Kind::Error), QStringList{kOpenFailed});
    // The failed open still leaves the shell with no connection. The title says so, and the path
    // file keeps the previous database for the next start.
    QVERIFY(!w.context().database.isConnected());
    QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - No database connected"));
    QCOMPARE(readPathFile(databasePathFile()), current);
    // For the "missing" row the file must still not exist afterwards.
    QCOMPARE(QFile::exists(chosen), content != "missing");
    QCOMPARE(fileHash(chosen), before);
    // The old connection is gone, but the windows of the old file stay until a switch succeeds.
    QVERIFY(w.IsChildOpen(QStringLiteral("frmHalfLife")));
}

// The typed name's last extension, whatever it is, is replaced by .sqlite. "soils" and "soils.txt"
// both give soils.sqlite, and "site.2024.txt" gives site.2024.sqlite, because completeBaseName
// drops only the final suffix.
void TestDatabaseFiles::newDatabaseFromTemplate_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("dialogTitle");
    QTest::addColumn<bool>("withData");
    const QString empty = QStringLiteral("mnuNewEmptyDatabase");
    const QString full = QStringLiteral("mnuNewDefaultDatabase");
    QTest::newRow("empty, no extension") << empty << "soils"
                                         << "File New Database" << false;
    QTest::newRow("empty, .txt") << empty << "soils.txt"
                                 << "File New Database" << false;
    QTest::newRow("empty, .sqlite") << empty << "soils.sqlite"
                                    << "File New Database" << false;
    QTest::newRow("empty, two dots") << empty << "site.2024.txt"
                                     << "File New Database" << false;
    QTest::newRow("default, no extension") << full << "soils"
                                           << "Generate Database" << true;
    QTest::newRow("default, .txt") << full << "soils.txt"
                                   << "Generate Database" << true;
}

void TestDatabaseFiles::newDatabaseFromTemplate()
{
    QFETCH(QString, item);
    QFETCH(QString, typed);
    QFETCH(QString, dialogTitle);
    QFETCH(bool, withData);
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    w.showSoilParameter();
    const QString folder = shell.env.filePath(QStringLiteral("new"));
    QDir().mkpath(folder);
    shell.prompter.fileAnswers.enqueue(folder + QLatin1Char('/') + typed);

    shell.find<QAction>(item)->trigger();

    // The expected path is built the same way as the shell is expected to build it: the folder,
    // the typed name without its last suffix, then .sqlite.
    const QString expected =
        folder + QLatin1Char('/') + QFileInfo(typed).completeBaseName() + QStringLiteral(".sqlite");
    QCOMPARE(shell.prompter.texts(Kind::OpenFile), QStringList{dialogTitle});
    QCOMPARE(shell.prompter.texts(Kind::Error), QStringList{});
    QVERIFY(QFile::exists(expected));
    // The folder must hold only the .sqlite file, so no file under the typed name, such as
    // soils.txt, is left behind.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QFileInfo(expected).fileName()});
    QCOMPARE(w.context().database.path(), expected);
    QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - ") + expected);
    QCOMPARE(readPathFile(databasePathFile()), expected);
    // The empty template has no materials and the default one has some. That is the only data
    // difference checked between the two commands.
    QCOMPARE(count(w.context().database, QStringLiteral("MATERIAL")) > 0, withData);
    QVERIFY(!w.IsChildOpen(QStringLiteral("frmSoilParameter")));
}

// No file answer is queued for these rows, so the prompter cancels the dialog.
void TestDatabaseFiles::newDatabaseCancelledClosesChildrenKeepsConnection_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("New Empty Database") << "mnuNewEmptyDatabase";
    QTest::newRow("New Default Database") << "mnuNewDefaultDatabase";
}

// Cancelling the dialog does not undo the closing of the child windows. The old connection and the
// path file stay as they were.
void TestDatabaseFiles::newDatabaseCancelledClosesChildrenKeepsConnection()
{
    QFETCH(QString, item);
    Shell shell;
    const QString current = shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    w.showSoilParameter();
    w.showHalfLife();

    shell.find<QAction>(item)->trigger();

    QCOMPARE(shell.prompter.texts(Kind::OpenFile).size(), 1);
    QVERIFY(w.context().database.isConnected());
    QCOMPARE(w.context().database.path(), current);
    QCOMPARE(readPathFile(databasePathFile()), current);
    // childNames flushes deferred deletes first, so windows closed by the command are really gone
    // before they are listed.
    QCOMPARE(shell.childNames(), QStringList{});
}

void TestDatabaseFiles::newDatabaseOntoExistingFileAsks_data()
{
    QTest::addColumn<bool>("replace");
    QTest::addColumn<bool>("targetIsOpen");
    QTest::newRow("No keeps the file") << false << false;
    QTest::newRow("Yes replaces the file") << true << false;
    QTest::newRow("No keeps the open file") << false << true;
    QTest::newRow("Yes replaces the open file") << true << true;
}

// The target is either a separate file or the very file the shell has open. Each is run with both
// answers to the replace question.
void TestDatabaseFiles::newDatabaseOntoExistingFileAsks()
{
    QFETCH(bool, replace);
    QFETCH(bool, targetIsOpen);
    Shell shell;
    const QString current = shell.useDatabase();
    // A material is added below so the target differs from a fresh empty template. A replacement
    // then shows as a MATERIAL count of zero.
    const QString existing = targetIsOpen ? current : shell.env.copyTemplate(QStringLiteral("kept.sqlite"));
    {
        // The helper connection lives only in this block. Its destructor runs before the file is
        // hashed and before the shell opens anything.
        Database other(QStringLiteral("prepare"));
        other.setPath(existing);
        addMaterial(other, QStringLiteral("Precious loam"));
    }
    const QByteArray before = fileHash(existing);
    TfrmPrincipal& w = shell.start();
    w.showHalfLife();
    // The typed name ends in .txt. Its .sqlite form is the existing file: kept.txt resolves to
    // kept.sqlite, which is what triggers the question.
    shell.prompter.fileAnswers.enqueue(QFileInfo(existing).path() + QLatin1Char('/') +
                                       QFileInfo(existing).completeBaseName() + QStringLiteral(".txt"));
    shell.prompter.confirmAnswers.enqueue(replace);

    shell.find<QAction>(QStringLiteral("mnuNewEmptyDatabase"))->trigger();

    // The question names the resolved .sqlite path, not the name as typed.
    QCOMPARE(
        shell.prompter.texts(Kind::Confirm),
        QStringList{QStringLiteral("The file %1 already exists. Do you want to replace it?").arg(existing)});
    QCOMPARE(shell.prompter.texts(Kind::Error), QStringList{});
    QVERIFY(w.context().database.isConnected());
    if (replace) {
        QCOMPARE(w.context().database.path(), existing);
        QCOMPARE(count(w.context().database, QStringLiteral("MATERIAL")), 0);
        QCOMPARE(readPathFile(databasePathFile()), existing);
        QVERIFY(!w.IsChildOpen(QStringLiteral("frmHalfLife")));
    } else {
        QCOMPARE(w.context().database.path(), current);
        QCOMPARE(readPathFile(databasePathFile()), current);
        QVERIFY(w.IsChildOpen(QStringLiteral("frmHalfLife")));
        // The shell's connection is closed before hashing, so the hash is of the file as left on
        // disk after "No".
        w.context().database.close();
        QCOMPARE(fileHash(existing), before);
    }
}

// The message names the template file that is missing. %1 is the folder searched, and the message
// adds the trailing slash itself.
void TestDatabaseFiles::newDatabaseMissingTemplate_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("message"); // %1: the folder looked in
    QTest::newRow("New Empty Database")
        << "mnuNewEmptyDatabase"
        << "It was not possible to create a new empty database. There is no dll file named dbgwempty.dll on "
           "'%1/'. This file is created during the instalation. Please try to search and copy it to the "
           "Directory specified above.";
    QTest::newRow("New Default Database")
        << "mnuNewDefaultDatabase"
        << "It was not possible to create a new default database. There is no dll file named dbgwfull.dll on "
           "'%1/'. This file is created during the instalation. Please try to search and copy it to the "
           "Directory specified above.";
}

void TestDatabaseFiles::newDatabaseMissingTemplate()
{
    QFETCH(QString, item);
    QFETCH(QString, message);
    Shell shell;
    const QString current = shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    w.showHalfLife();
    // An empty folder, so neither template file can be found there.
    const QString folder = shell.env.filePath(QStringLiteral("no-templates"));
    QDir().mkpath(folder);
    const QByteArray previous = qgetenv("STRATIVA_TEMPLATE_DIR");
    qputenv("STRATIVA_TEMPLATE_DIR", folder.toUtf8());
    shell.find<QAction>(item)->trigger();
    // The previous value is restored right after the command, so other tests in the same process
    // see the template folder they expect.
    qputenv("STRATIVA_TEMPLATE_DIR", previous);

    QCOMPARE(shell.prompter.texts(Kind::Error), QStringList{message.arg(folder)});
    // The template is looked for before any dialog, so a missing template ends the command without
    // asking for a file name.
    QCOMPARE(shell.prompter.texts(Kind::OpenFile), QStringList{});
    QCOMPARE(w.context().database.path(), current);
    QVERIFY(w.context().database.isConnected());
    QVERIFY(w.IsChildOpen(QStringLiteral("frmHalfLife")));
}

// A row is added to the open database first. If the copy has exactly that one row, it was copied
// from the open file and not made from a template.
void TestDatabaseFiles::saveAsCopiesOpenDatabase()
{
    Shell shell;
    const QString current = shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    addMaterial(w.context().database, QStringLiteral("Fractured basalt"));
    w.showHalfLife();
    const QString target = shell.env.filePath(QStringLiteral("copy.sqlite"));
    // Typed without an extension, "copy" resolves to copy.sqlite, which becomes the open database.
    // The old file is left in place.
    shell.prompter.fileAnswers.enqueue(shell.env.filePath(QStringLiteral("copy")));

    shell.find<QAction>(QStringLiteral("mnuSaveDatabaseAs"))->trigger();

    QCOMPARE(shell.prompter.texts(Kind::SaveFile), QStringList{QStringLiteral("Save Database As...")});
    QCOMPARE(shell.prompter.texts(Kind::Error), QStringList{});
    QCOMPARE(w.context().database.path(), target);
    QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - ") + target);
    QCOMPARE(readPathFile(databasePathFile()), target);
    QCOMPARE(count(w.context().database, QStringLiteral("MATERIAL")), 1);
    QVERIFY(!w.IsChildOpen(QStringLiteral("frmHalfLife")));
    QVERIFY(QFile::exists(current));
}

// Save As onto a file that already exists does nothing. There is no replace question and no error,
// and the file and the current connection are unchanged.
void TestDatabaseFiles::saveAsOntoExistingFileChangesNothing()
{
    Shell shell;
    const QString current = shell.useDatabase();
    const QString existing = shell.env.copyTemplate(QStringLiteral("taken.sqlite"), true);
    const QByteArray before = fileHash(existing);
    TfrmPrincipal& w = shell.start();
    w.showHalfLife();
    shell.prompter.fileAnswers.enqueue(shell.env.filePath(QStringLiteral("taken.txt")));

    shell.find<QAction>(QStringLiteral("mnuSaveDatabaseAs"))->trigger();

    // The single prompter message is the save dialog itself. Any confirm or error would make this
    // count larger.
    QCOMPARE(shell.prompter.messages.size(), 1); // the dialog, and no message
    QCOMPARE(fileHash(existing), before);
    QCOMPARE(w.context().database.path(), current);
    QVERIFY(w.context().database.isConnected());
    QCOMPARE(readPathFile(databasePathFile()), current);
    QVERIFY(w.IsChildOpen(QStringLiteral("frmHalfLife")));
}

// Both commands should leave everything as it was when their file dialog is cancelled.
void TestDatabaseFiles::cancelledFileDialogChangesNothing_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("Open Database") << "mnuOpenDatabase";
    QTest::newRow("Save Database As") << "mnuSaveDatabaseAs";
}

void TestDatabaseFiles::cancelledFileDialogChangesNothing()
{
    QFETCH(QString, command);
    Shell shell;
    const QString current = shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    w.showHalfLife();
    shell.find<QAction>(command)->trigger();
    QCOMPARE(shell.prompter.messages.size(), 1); // the file dialog, cancelled
    QCOMPARE(w.context().database.path(), current);
    QVERIFY(w.context().database.isConnected());
    QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - ") + current);
    QVERIFY(w.IsChildOpen(QStringLiteral("frmHalfLife")));
    QCOMPARE(shell.prompter.texts(Kind::Error), QStringList{});
    // Only the starting database may be in the folder, so a cancelled dialog creates no file under
    // any name.
    QCOMPARE(QDir(shell.env.dir()).entryList({QStringLiteral("*.sqlite")}),
             QStringList{QStringLiteral("current.sqlite")});
}

// The path file names a file that does not exist. The first show then runs the automatic Open
// Database, which finds no queued answer and is cancelled.
void TestDatabaseFiles::afterAutomaticOpenOtherCommandsStillSwitch()
{
    Shell shell;
    writePathFile(databasePathFile(), shell.env.filePath(QStringLiteral("gone.sqlite")));
    TfrmPrincipal& w = shell.start();
    QVERIFY(shell.showAndSettle()); // the automatic Open Database is cancelled
    // After that cancel, Open Database stays disabled. The test checks that New Default Database
    // and Save Database As still switch files.
    QVERIFY(!shell.find<QAction>(QStringLiteral("mnuOpenDatabase"))->isEnabled());

    const QString made = shell.env.filePath(QStringLiteral("fresh.sqlite"));
    shell.prompter.fileAnswers.enqueue(made);
    shell.find<QAction>(QStringLiteral("mnuNewDefaultDatabase"))->trigger();
    QVERIFY(w.context().database.isConnected());
    QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - ") + made);

    shell.prompter.fileAnswers.enqueue(shell.env.filePath(QStringLiteral("saved.sqlite")));
    shell.find<QAction>(QStringLiteral("mnuSaveDatabaseAs"))->trigger();
    QCOMPARE(w.context().database.path(), shell.env.filePath(QStringLiteral("saved.sqlite")));
    // Save As succeeding does not turn Open Database back on.
    QVERIFY(!shell.find<QAction>(QStringLiteral("mnuOpenDatabase"))->isEnabled());
}

// CloseAllChildren asks every child to close. A child that ignores its close event stays open, and
// the others still close.
void TestDatabaseFiles::closeAllChildrenLeavesRefusingWindowsOpen()
{
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    w.showSoilParameter();
    w.showHalfLife();
    w.showAdsorption();
    shell.child(QStringLiteral("frmHalfLife"))->refuseClose = true;
    w.CloseAllChildren();
    QCOMPARE(shell.childNames(), QStringList{QStringLiteral("frmHalfLife")});
    QVERIFY(w.IsChildOpen(QStringLiteral("frmHalfLife")));
    QVERIFY(!w.IsChildOpen(QStringLiteral("frmSoilParameter")));
}

// A file given on the command line is opened at once, without any prompt. It is written to the
// path file, so it is also the next start's database.
void TestDatabaseFiles::commandLineFileIsOpenedAndRemembered()
{
    Shell shell;
    shell.useDatabase();
    const QString given = shell.env.copyTemplate(QStringLiteral("given.sqlite"));
    TfrmPrincipal& w = shell.start(given);
    QVERIFY(w.context().database.isConnected());
    QCOMPARE(w.context().database.path(), given);
    // The title shows the path with native separators, while the stored path keeps Qt's own form.
    QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - ") + QDir::toNativeSeparators(given));
    QCOMPARE(readPathFile(databasePathFile()), given);
    QCOMPARE(shell.prompter.messages.size(), 0);
}

// When the given file cannot be opened, the error is shown and the database named by the path file
// is opened instead. The given path is neither remembered nor created.
void TestDatabaseFiles::commandLineFileThatFailsFallsBackToTheLastDatabase()
{
    Shell shell;
    const QString last = shell.useDatabase();
    const QString missing = shell.env.filePath(QStringLiteral("gone.sqlite"));
    TfrmPrincipal& w = shell.start(missing);
    QCOMPARE(shell.prompter.texts(Kind::Error), QStringList{kOpenFailed});
    QVERIFY(w.context().database.isConnected());
    QCOMPARE(w.context().database.path(), last);
    QCOMPARE(readPathFile(databasePathFile()), last);
    QVERIFY(!QFile::exists(missing));
}

// The config file with the recent list does not exist yet. So the command-line file must be added
// to the list during the very first start.
void TestDatabaseFiles::commandLineFileIsOfferedInRecentDatabasesAtOnce()
{
    Shell shell;
    shell.useDatabase();
    const QString given = shell.env.copyTemplate(QStringLiteral("given.sqlite"));
    // A first start: no list yet.
    QVERIFY(!QFile::exists(configDir() + QStringLiteral("/gwconfig.ini")));
    TfrmPrincipal& w = shell.start(given);
    QVERIFY(shell.showAndSettle());
    QCOMPARE(w.session().recentDatabases(), QStringList{given});
    auto* recent = shell.find<QMenu>(QStringLiteral("mnuRecent"));
    QVERIFY(recent->menuAction()->isEnabled());
    QCOMPARE(recent->actions().size(), 1);
    // Each recent entry keeps its full path in the action's data. That data, not the menu text,
    // tells the item which file to open.
    QCOMPARE(shell.find<QAction>(QStringLiteral("mnuRecent1"))->data().toString(), given);

    // Another database opened: both are offered, the newer first, the given one once.
    const QString other = shell.env.copyTemplate(QStringLiteral("other.sqlite"));
    shell.prompter.fileAnswers.enqueue(other);
    shell.find<QAction>(QStringLiteral("mnuOpenDatabase"))->trigger();
    // The most recently opened file comes first. Each path appears only once, so reopening an
    // entry moves it to the front instead of adding it again.
    QCOMPARE(w.session().recentDatabases(), (QStringList{other, given}));
    shell.find<QAction>(QStringLiteral("mnuRecent2"))->trigger();
    QCOMPARE(w.context().database.path(), given);
    QCOMPARE(w.session().recentDatabases(), (QStringList{given, other}));
    QCOMPARE(shell.prompter.texts(Kind::Error), QStringList());
}

// A user_version above the one the program knows marks a database from a newer version. It is
// opened read-only, with one warning.
void TestDatabaseFiles::databaseOfANewerVersionOpensReadOnlyWithAWarning()
{
    Shell shell;
    shell.useDatabase();
    const QString newer = shell.env.copyTemplate(QStringLiteral("newer.sqlite"));
    {
        // The connection is scoped to this block, so the version change is committed and closed
        // before the shell opens the file.
        Database raw(QStringLiteral("raw"));
        raw.setPath(newer);
        raw.open();
        QSqlQuery query(raw.connection());
        QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 99")));
    }
    TfrmPrincipal& w = shell.start(newer);
    QVERIFY(w.context().database.isConnected());
    QVERIFY(w.context().database.isReadOnly());
    const QStringList warnings = shell.prompter.texts(Kind::Warning);
    QCOMPARE(warnings.size(), 1);
    QVERIFY2(
        warnings.first().startsWith(QStringLiteral("The database %1 was made by a newer version of Strativa")
                                        .arg(QDir::toNativeSeparators(newer))),
        qPrintable(warnings.first()));
    // Said once, not at every later refresh of the window.
    w.RefreshConnectionState();
    QCOMPARE(shell.prompter.texts(Kind::Warning).size(), 1);
    QSqlQuery insert(w.context().database.connection());
    // The copy has an empty MATERIAL table, so key 1 cannot collide. The insert fails only because
    // the connection is read-only.
    QVERIFY(!insert.exec(QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Sand')")));
}

QTEST_MAIN(TestDatabaseFiles)
#include "tst_databasefiles.moc"
