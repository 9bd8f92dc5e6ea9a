// The main window as a keyboard user and a returning user meet it: menu mnemonics, F10, F1 and
// the file shortcuts, the recent databases, a failed start that reports itself once, the about
// box's version and file dialogs large enough to use.
#include "ShellFixture.h"

#include "settings/LayoutStore.h"
#include "widgets/WidgetFit.h"

#include <QAction>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

using namespace strativa;
using namespace strativa::test;
using Kind = ScriptedPrompter::Kind;

class TestMainWindowKeys final : public QObject {
    Q_OBJECT

private slots:
    void menusOpenWithAltAndF10();
    void fileAndHelpShortcuts_data();
    void fileAndHelpShortcuts();
    void recentDatabasesKeepTheLastFive();
    void failedStartReportsMissingDatabaseOnce();
    void aboutBoxShowsVersionWithoutSettings();
    void fileDialogsShowTheirColumns();

private:
    static void activate(TfrmPrincipal& w);
};

// Gives the window keyboard focus and waits until the platform reports it active, because key
// clicks sent before that can miss the menu bar. A failed QVERIFY here returns only from this
// helper; the test is still marked failed.
void TestMainWindowKeys::activate(TfrmPrincipal& w)
{
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
}

// Alt+F reaches the File menu through the ampersand in "&File". The menu is closed and waited on
// before F10, so F10 starts from a closed menu bar. F10 only makes File the menu bar's active
// action; it is not expected to open the menu.
void TestMainWindowKeys::menusOpenWithAltAndF10()
{
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    QVERIFY(shell.showAndSettle());
    activate(w);
    auto* file = shell.find<QMenu>(QStringLiteral("mnuFile"));
    QCOMPARE(file->title(), QStringLiteral("&File"));
    QTest::keyClick(&w, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(file->isVisible());
    file->close();
    QTRY_VERIFY(!file->isVisible());

    QTest::keyClick(&w, Qt::Key_F10);
    QCOMPARE(w.menuBar()->activeAction(), file->menuAction());
    file->close();
}

// Each row sends one key sequence and expects exactly one prompter message of the given kind and
// text. The kind is stored and compared as an int. The "help" text is a marker: the test builds
// the real not-found message from the help path, which is known only at run time.
void TestMainWindowKeys::fileAndHelpShortcuts_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    QTest::newRow("Ctrl+O") << QKeySequence(Qt::CTRL | Qt::Key_O) << int(Kind::OpenFile) << "Open database";
    QTest::newRow("Ctrl+N") << QKeySequence(Qt::CTRL | Qt::Key_N) << int(Kind::OpenFile)
                            << "File New Database";
    QTest::newRow("Ctrl+Shift+S") << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S) << int(Kind::SaveFile)
                                  << "Save Database As...";
    QTest::newRow("Ctrl+Q") << QKeySequence(Qt::CTRL | Qt::Key_Q) << int(Kind::Confirm)
                            << "Do you really want to close the Strativa?";
    QTest::newRow("F1") << QKeySequence(Qt::Key_F1) << int(Kind::Error) << "help";
}

void TestMainWindowKeys::fileAndHelpShortcuts()
{
    QFETCH(QKeySequence, keys);
    QFETCH(int, kind);
    QFETCH(QString, text);
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    // The help path points into the test directory, but nothing writes that file, so F1 must
    // report it as missing.
    const QString help = shell.env.filePath(QStringLiteral("help.html"));
    w.setHelpFilePath(help);
    QVERIFY(shell.showAndSettle());
    activate(w);
    QTest::keySequence(&w, keys);
    // A count of exactly one shows that the shortcut fired once and raised no further prompts.
    QCOMPARE(shell.prompter.messages.size(), 1);
    QCOMPARE(int(shell.prompter.messages.first().kind), kind);
    const QString expected = text == QLatin1String("help")
                                 ? QStringLiteral("The help file \"%1\" was not found.").arg(help)
                                 : text;
    QCOMPARE(shell.prompter.messages.first().text, expected);
}

// Opens five databases one after another and checks that the recent list keeps only the five
// newest, newest first, in the session, in gwconfig.ini and in the Recent menu.
void TestMainWindowKeys::recentDatabasesKeepTheLastFive()
{
    Shell shell;
    // first.sqlite is the start's database. The empty list checked after start shows that starting
    // does not add it to the recent list.
    const QString first = shell.useDatabase(QStringLiteral("first.sqlite"));
    QStringList others;
    for (int i = 1; i <= 5; ++i)
        others << shell.env.copyTemplate(QStringLiteral("db%1.sqlite").arg(i));
    TfrmPrincipal& w = shell.start();
    QVERIFY(shell.showAndSettle());
    QCOMPARE(w.session().recentDatabases(), QStringList());
    // Each queued answer is taken by the next Open Database prompt. Triggering the item five times
    // opens db1 through db5 in that order.
    for (const QString& path : others) {
        shell.prompter.fileAnswers.enqueue(path);
        shell.find<QAction>(QStringLiteral("mnuOpenDatabase"))->trigger();
    }
    // Most recent first, five at most: the start's database has dropped off.
    const QStringList expected{others[4], others[3], others[2], others[1], others[0]};
    QCOMPARE(w.session().recentDatabases(), expected);
    // FILE1 in the RECENT section is expected to hold the newest entry, db5.
    QCOMPARE(LayoutStore(configDir() + QStringLiteral("/gwconfig.ini")).readKey("RECENT", "FILE1"),
             others[4]);
    auto* recent = shell.find<QMenu>(QStringLiteral("mnuRecent"));
    QCOMPARE(recent->actions().size(), 5);

    // Choosing one opens it and moves it to the top.
    shell.find<QAction>(QStringLiteral("mnuRecent3"))->trigger();
    QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - ") + others[2]);
    QCOMPARE(w.session().recentDatabases().first(), others[2]);
    QCOMPARE(readPathFile(databasePathFile()), others[2]);
    QCOMPARE(shell.prompter.texts(Kind::Error), QStringList());
    Q_UNUSED(first);
}

void TestMainWindowKeys::failedStartReportsMissingDatabaseOnce()
{
    // The path file names gone.sqlite, which is never created. ABRE=S is written for three layout
    // sections so that their windows come up at start. The window is built directly rather than
    // through shell.start().
    Shell shell;
    const QString missing = shell.env.filePath(QStringLiteral("gone.sqlite"));
    writePathFile(databasePathFile(), missing);
    LayoutStore layout(configDir() + QStringLiteral("/gwconfig.ini"));
    for (const char* section : {"SOIL_PARAMETER", "HALF_LIFE", "EPA"})
        layout.writeKey(QString::fromLatin1(section), QStringLiteral("ABRE"), QStringLiteral("S"));
    // The real windows, not stand-ins: their queries fail on the missing file.
    shell.window = std::make_unique<TfrmPrincipal>(shell.prompter);
    shell.prompter.fileAnswers.enqueue(QString()); // the automatic Open Database: cancelled
    QVERIFY(shell.showAndSettle());
    const QStringList errors = shell.prompter.texts(Kind::Error);
    // The missing-database warning must come first. Other errors may follow it, and all of them
    // are joined into the failure text.
    QVERIFY2(errors.size() >= 1 &&
                 errors.first().startsWith(QStringLiteral("Warning, database not find on ")),
             qPrintable(errors.join('|')));
    QStringList notFound;
    for (const QString& e : errors) {
        if (e.contains(QStringLiteral("not found")))
            notFound << e;
    }
    // Exactly one error may mention "not found", however many windows fail on the missing file.
    QVERIFY2(notFound.size() == 1, qPrintable(errors.join(QLatin1Char('|'))));
}

void TestMainWindowKeys::aboutBoxShowsVersionWithoutSettings()
{
    // Strativa.ini must not exist, so the version shown cannot come from settings.
    Shell shell;
    shell.useDatabase();
    QVERIFY(!QFile::exists(configDir() + QStringLiteral("/Strativa.ini")));
    TfrmPrincipal& w = shell.start();
    QString version;
    // The handler is queued before the trigger so that it receives the about box when it runs
    // modally. It reads lblVersion and returns Accepted to end the dialog.
    shell.prompter.modalHandlers.enqueue([&](QDialog* dialog) {
        if (auto* label = dialog->findChild<QLabel*>(QStringLiteral("lblVersion")))
            version = label->text();
        return int(QDialog::Accepted);
    });
    shell.find<QAction>(QStringLiteral("mnuAbout"))->trigger();
    // The version must be the whole label, as in "Strativa 1.4.2": three dot-separated numbers and
    // nothing after them.
    QVERIFY2(version.contains(QRegularExpression(QStringLiteral("^Strativa \\d+\\.\\d+\\.\\d+$"))),
             qPrintable(version));
    Q_UNUSED(w);
}

void TestMainWindowKeys::fileDialogsShowTheirColumns()
{
    QFileDialog dialog(nullptr, QStringLiteral("Open database"));
    // Qt's own dialog is forced so that its size is a widget size the test can read.
    // sizeFileDialog must then make it at least 760 by 480.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    sizeFileDialog(&dialog);
    QVERIFY2(dialog.width() >= 760 && dialog.height() >= 480,
             qPrintable(QStringLiteral("%1 x %2").arg(dialog.width()).arg(dialog.height())));
}

QTEST_MAIN(TestMainWindowKeys)
#include "tst_mainwindowkeys.moc"
