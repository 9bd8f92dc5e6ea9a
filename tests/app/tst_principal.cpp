// The main window: start-up connection, caption and enabled commands, opening child windows,
// the Edit and Help commands, the about box, the splash and the close question.
#include "Error.h"
#include "ShellFixture.h"
#include "app/uSplash.h"
#include "data/Database.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

using namespace strativa;
using namespace strativa::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// The nine window buttons in toolbar order. The enabled check reads this list, and so does the
// toolbar order check, where indices 6 and 7 are the editor buttons that carry captions.
const QStringList kButtons{"btnSoilParameter",  "btnAdsorption",     "btnDispersivity",
                           "btnHalfLife",       "btnDrinkingWater",  "btnEPA",
                           "btnMaterialEditor", "btnChemicalEditor", "btnReference"};

// Builds the exact warning text for a path. With an empty path it reads "...not find on . Please
// select the correct database file."
QString warningFor(const QString& path)
{
    return QStringLiteral("Warning, database not find on ") + path +
           QStringLiteral(". Please select the correct database file.");
}

void writeText(const QString& path, const QByteArray& bytes)
{
    // Creates the parent directory first, so files such as Strativa.ini can be written into a
    // config directory that does not exist yet.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestPrincipal final : public QObject {
    Q_OBJECT

private slots:
    void commandsFollowConnection_data();
    void commandsFollowConnection();
    void pathFileLastLineIsOpened_data();
    void pathFileLastLineIsOpened();
    void firstStartCopiesDefaultData();
    void firstStartWithoutTemplateWarns();
    void failedStartRunsOpenDatabaseOnce_data();
    void failedStartRunsOpenDatabaseOnce();

    void toolbarAndMenusAsDesigned();
    void openWindowIsReusedAndFoundInAnyCase();
    void viewItemsClickTheirButtons();
    void failureWhileOpeningIsReportedAndCursorRestored();

    void editCommands_data();
    void editCommands();
    void delKeyIsLeftToTheEditBox();

    void helpTopics();
    void aboutBoxShowsProductSettings();
    void splashClosesAtFiftyOfSixty();

    void closeQuestionNoKeepsRunning();
    void closeSkipsTheChildrensOwnCloseHandling();
};

void TestPrincipal::commandsFollowConnection_data()
{
    QTest::addColumn<bool>("goodDatabase");
    QTest::newRow("connected") << true;
    QTest::newRow("database missing") << false;
}

// Removing the file after useDatabase keeps the path file pointing at it, so the start fails on a
// missing database rather than a missing path. Without a connection, the nine buttons and the View
// menu (Elements1) are disabled. File, Edit, Help and the file commands stay enabled either way,
// so the user can still open another database.
void TestPrincipal::commandsFollowConnection()
{
    QFETCH(bool, goodDatabase);
    Shell shell;
    QString path = shell.useDatabase();
    if (!goodDatabase) {
        QFile::remove(path);
    }
    TfrmPrincipal& w = shell.start();

    if (goodDatabase) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - ") + path);
        QVERIFY(shell.prompter.messages.isEmpty());
        QVERIFY(w.context().database.isConnected());
    } else {
        QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - No database connected"));
        // One error naming the removed path, under the caption "Strativa".
        QCOMPARE(shell.prompter.texts(Kind::Error), QStringList{warningFor(path)});
        QCOMPARE(shell.prompter.messages.constFirst().title, QStringLiteral("Strativa"));
        QVERIFY(!w.context().database.isConnected());
    }
    for (const QString& name : kButtons)
        QCOMPARE(shell.find<QToolButton>(name)->isEnabled(), goodDatabase);
    QCOMPARE(shell.find<QMenu>(QStringLiteral("Elements1"))->menuAction()->isEnabled(), goodDatabase);
    for (const char* menu : {"mnuFile", "mnuEdit", "mnuHelp"})
        QVERIFY(shell.find<QMenu>(QString::fromLatin1(menu))->menuAction()->isEnabled());
    for (const char* item :
         {"mnuNewDefaultDatabase", "mnuNewEmptyDatabase", "mnuOpenDatabase", "mnuSaveDatabaseAs", "mnuExit"})
        QVERIFY(shell.find<QAction>(QString::fromLatin1(item))->isEnabled());
}

void TestPrincipal::pathFileLastLineIsOpened_data()
{
    // The rows use CRLF line endings. Only the last line is opened: "third of three lines"
    // connects; "good path not last" tries /nowhere/b.sqlite; "%1\r\n\r\n" tries an empty path,
    // since the trailing blank line counts as the last line.
    QTest::addColumn<QByteArray>("lines"); // %1 stands for the good database
    QTest::addColumn<bool>("connected");
    QTest::newRow("third of three lines")
        << QByteArray("/nowhere/a.sqlite\r\n/nowhere/b.sqlite\r\n%1\r\n") << true;
    QTest::newRow("good path not last") << QByteArray("%1\r\n/nowhere/b.sqlite\r\n") << false;
    QTest::newRow("empty last line") << QByteArray("%1\r\n\r\n") << false;
}

void TestPrincipal::pathFileLastLineIsOpened()
{
    QFETCH(QByteArray, lines);
    QFETCH(bool, connected);
    Shell shell;
    const QString good = shell.env.copyTemplate();
    writeText(databasePathFile(), QString::fromUtf8(lines).arg(good).toUtf8());
    TfrmPrincipal& w = shell.start();
    QCOMPARE(w.context().database.isConnected(), connected);
    if (connected) {
        QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - ") + good);
    } else {
        // The path actually tried is read back from the database object. It must be the one named
        // in the warning, and not the good copy.
        const QString tried = w.context().database.path();
        QCOMPARE(shell.prompter.texts(Kind::Error), QStringList{warningFor(tried)});
        QVERIFY(tried != good);
    }
    // Only the empty-last-line row ends in a double CRLF. Its warning names an empty path.
    if (lines.endsWith("\r\n\r\n"))
        QCOMPARE(shell.prompter.lastText(), warningFor(QString()));
}

// With no path file at all, the start uses the default path inside the test directory and connects
// without any message.
void TestPrincipal::firstStartCopiesDefaultData()
{
    Shell shell;
    const QString expected = defaultDatabasePath();
    QVERIFY(expected.startsWith(shell.env.dir()));
    TfrmPrincipal& w = shell.start();
    QVERIFY(shell.prompter.messages.isEmpty());
    QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - ") + expected);
    QVERIFY(w.context().database.isConnected());
    // The default data came along, and the path file is written only by a switch.
    QSqlQuery query(w.context().database.connection());
    QVERIFY(query.exec(QStringLiteral("SELECT COUNT(*) FROM MATERIAL")) && query.next());
    QVERIFY2(query.value(0).toInt() > 0, "the default database has no materials");
    QVERIFY(!QFile::exists(databasePathFile()));
}

void TestPrincipal::firstStartWithoutTemplateWarns()
{
    Shell shell;
    // STRATIVA_TEMPLATE_DIR is pointed at a directory that does not exist, so there is no template
    // to copy. The old value is put back right after start so later tests see it again.
    const QByteArray previous = qgetenv("STRATIVA_TEMPLATE_DIR");
    qputenv("STRATIVA_TEMPLATE_DIR", shell.env.filePath(QStringLiteral("no-templates")).toUtf8());
    TfrmPrincipal& w = shell.start();
    qputenv("STRATIVA_TEMPLATE_DIR", previous);
    // The failed copy reports the default path with the usual warning and leaves no file behind.
    QCOMPARE(shell.prompter.texts(Kind::Error), QStringList{warningFor(defaultDatabasePath())});
    QVERIFY(!QFile::exists(defaultDatabasePath()));
    QCOMPARE(w.windowTitle(), QStringLiteral("Strativa - No database connected"));
}

void TestPrincipal::failedStartRunsOpenDatabaseOnce_data()
{
    QTest::addColumn<bool>("pickGoodFile");
    QTest::newRow("user cancels") << false;
    QTest::newRow("user picks a database") << true;
}

// The path file names gone.sqlite. The single queued answer is either picked.sqlite or an empty
// string, and the empty string cancels the automatic Open Database that runs once the window has
// been shown.
void TestPrincipal::failedStartRunsOpenDatabaseOnce()
{
    QFETCH(bool, pickGoodFile);
    Shell shell;
    const QString missing = shell.env.filePath(QStringLiteral("gone.sqlite"));
    writePathFile(databasePathFile(), missing);
    const QString good = shell.env.copyTemplate(QStringLiteral("picked.sqlite"));
    shell.prompter.fileAnswers.enqueue(pickGoodFile ? good : QString());
    TfrmPrincipal& w = shell.start();
    QVERIFY(shell.showAndSettle());

    // Exactly one Open Database prompt. After it, the item is disabled in both rows.
    QCOMPARE(shell.prompter.texts(Kind::OpenFile), QStringList{QStringLiteral("Open database")});
    auto* item = shell.find<QAction>(QStringLiteral("mnuOpenDatabase"));
    QVERIFY(!item->isEnabled());
    QCOMPARE(w.context().database.isConnected(), pickGoodFile);
    QCOMPARE(w.windowTitle(), pickGoodFile ? QStringLiteral("Strativa - ") + good
                                           : QStringLiteral("Strativa - No database connected"));
    // The path file is rewritten only when a good file is picked; on cancel it still names the
    // missing file.
    QCOMPARE(readPathFile(databasePathFile()), pickGoodFile ? good : missing);

    // Showing the window again does not run it again.
    w.hide();
    w.show();
    QTest::qWait(20);
    QCOMPARE(shell.prompter.texts(Kind::OpenFile).size(), 1);
}

void TestPrincipal::toolbarAndMenusAsDesigned()
{
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();

    const QStringList hints{
        "Soil Properties",     "Adsorption",      "Dispersivity",    "Half-Life", "Drinking Water Standard",
        "Chemical Properties", "Material Editor", "Chemical Editor", "Reference"};
    auto* bar = shell.find<QToolBar>(QStringLiteral("ToolBar1"));
    QVERIFY(bar);
    // The nine window buttons, then a separator, the Chart command and the Parameter Sets window.
    QList<QAction*> actions = bar->actions();
    // Worked example: indices 0 to 9 hold the nine buttons, with a separator at index 6. Index 10
    // is a separator, 11 is btnChart and 12 is btnParameterSets, which makes 13 actions.
    QCOMPARE(actions.size(), 13);
    QVERIFY(actions.at(10)->isSeparator());
    QCOMPARE(bar->widgetForAction(actions.at(11))->objectName(), QStringLiteral("btnChart"));
    QCOMPARE(bar->widgetForAction(actions.at(12))->objectName(), QStringLiteral("btnParameterSets"));
    actions = actions.mid(0, 10);
    QVERIFY2(actions.at(6)->isSeparator(), "the separator stands between the sixth and seventh button");
    // b counts buttons only, skipping the separator, so kButtons.at(b) and hints.at(b) line up
    // with the button order.
    int b = 0;
    for (QAction* action : actions) {
        if (action->isSeparator())
            continue;
        auto* button = qobject_cast<QToolButton*>(bar->widgetForAction(action));
        QVERIFY(button);
        QCOMPARE(button->objectName(), kButtons.at(b));
        QCOMPARE(button->toolTip(), hints.at(b));
        QVERIFY(button->autoRaise());
        QVERIFY(!button->icon().isNull());
        const QString caption = b == 6   ? QStringLiteral("Material")
                                : b == 7 ? QStringLiteral("Chemical")
                                         : QString();
        // Only b = 6 and b = 7 (Material, Chemical) have their text compared. For every other
        // button both sides are empty strings.
        QCOMPARE(b == 6 || b == 7 ? button->text() : QString(), caption);
        ++b;
    }

    QStringList menus;
    for (QAction* action : w.menuBar()->actions())
        menus << action->text();
    // Alt and the underlined letter open each menu.
    QCOMPARE(menus, (QStringList{"&File", "&Edit", "&View", "&Help"}));
    // Lists a menu's item texts, writing "-" for each separator, so the layout can be compared as
    // one string list.
    const auto itemsOf = [&](const QString& menu) {
        QStringList items;
        for (QAction* action : shell.find<QMenu>(menu)->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        return items;
    };
    QCOMPARE(
        itemsOf(QStringLiteral("mnuFile")),
        (QStringList{"New Default Database", "New Empty Database", "Open Database", "Open Server Database...",
                     "New Empty Server Database...", "New Default Server Database...",
                     "Save Database to Server...", "Save Database As", "Recent Databases",
                     "Import Literature Data...", "Import References...", "Export References...", "-",
                     "Export to Excel", "Export with Value Fields", "-", "Exit"}));
    QCOMPARE(itemsOf(QStringLiteral("mnuEdit")), (QStringList{"Cut", "Copy", "Paste", "-", "Delete"}));
    QCOMPARE(itemsOf(QStringLiteral("Elements1")),
             (QStringList{"Material Editor", "Chemical Editor", "-", "Soil Properties", "Adsorption",
                          "Dispersivity", "Half-Life", "Drinking Water Standard", "Chemical Properties", "-",
                          "Reference", "-", "Chart", "Parameter Sets", "-", "Refresh"}));
    // View > Parameter Sets opens one window, and brings it back when asked again.
    QAction* sets = shell.find<QAction>(QStringLiteral("mnuParameterSets"));
    sets->trigger();
    sets->trigger();
    // Parameter Sets is triggered twice, yet exactly one sub-window may hold frmParameterSets; the
    // second trigger brings that window forward.
    int open = 0;
    for (QMdiSubWindow* sub : w.findChild<QMdiArea*>()->subWindowList())
        open += sub->widget() && sub->widget()->objectName() == QLatin1String("frmParameterSets");
    QCOMPARE(open, 1);
    QCOMPARE(itemsOf(QStringLiteral("mnuHelp")), (QStringList{"&Topics", "&About"}));
    QCOMPARE(shell.find<QAction>(QStringLiteral("mnuNewEmptyDatabase"))->toolTip(),
             QStringLiteral("Create a empty Database"));
    QCOMPARE(shell.find<QAction>(QStringLiteral("mnuCut"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+X")));
    QCOMPARE(shell.find<QAction>(QStringLiteral("mnuCopy"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+C")));
    QCOMPARE(shell.find<QAction>(QStringLiteral("mnuPaste"))->shortcut(),
             QKeySequence(QStringLiteral("Ctrl+V")));
    QCOMPARE(shell.find<QAction>(QStringLiteral("mnuDelete"))->shortcut(), QKeySequence(Qt::Key_Delete));
    QVERIFY(shell.find<QMenu>(QStringLiteral("mnuExport")));
    QCOMPARE(itemsOf(QStringLiteral("mnuExportValueFields")),
             (QStringList{"Soil Properties", "Adsorption", "Dispersivity", "Half-Life",
                          "Drinking Water Standard"}));
}

void TestPrincipal::openWindowIsReusedAndFoundInAnyCase()
{
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    // Half-Life, Soil, then Half-Life again. shell.created records only two windows, because the
    // third click reuses and activates the open Half-Life window.
    QVERIFY(!w.IsChildOpen(QStringLiteral("frmHalfLife")));

    shell.find<QToolButton>(QStringLiteral("btnHalfLife"))->click();
    shell.find<QToolButton>(QStringLiteral("btnSoilParameter"))->click();
    shell.find<QToolButton>(QStringLiteral("btnHalfLife"))->click();

    QCOMPARE(shell.created, (QStringList{"frmHalfLife", "frmSoilParameter"}));
    QCOMPARE(w.mdiArea()->activeSubWindow()->widget()->objectName(), QStringLiteral("frmHalfLife"));
    // IsChildOpen matches object names without regard to case.
    for (const char* name : {"frmHalfLife", "FRMHALFLIFE", "frmhalflife"})
        QVERIFY2(w.IsChildOpen(QString::fromLatin1(name)), name);
    QVERIFY(!w.IsChildOpen(QStringLiteral("frmEditor")));
    QVERIFY(!w.IsChildOpen(QStringLiteral("frmReference")));

    // Closing the sub-window removes it, so the next click creates a third window.
    w.mdiArea()->activeSubWindow()->close();
    QVERIFY(!w.IsChildOpen(QStringLiteral("frmHalfLife")));
    shell.find<QToolButton>(QStringLiteral("btnHalfLife"))->click();
    QCOMPARE(shell.created.size(), 3);
}

// Each View item clicks its toolbar button. The created list shows which window each one opens;
// Chemical Properties opens frmEPAPriorityPollutants.
void TestPrincipal::viewItemsClickTheirButtons()
{
    Shell shell;
    shell.useDatabase();
    shell.start();
    const QStringList items{"mnuSoilProperties", "mnuAdsorption",    "mnuDispersivity",
                            "mnuHalfLife",       "mnuDrinkingWater", "mnuChemicalProperties"};
    for (const QString& item : items)
        shell.find<QAction>(item)->trigger();
    QCOMPARE(shell.created,
             (QStringList{"frmSoilParameter", "frmAdsorption", "frmDispersivity", "frmHalfLife",
                          "frmDrinkingWaterStandard", "frmEPAPriorityPollutants"}));
}

void TestPrincipal::failureWhileOpeningIsReportedAndCursorRestored()
{
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    // The Adsorption factory throws. The Error text must reach the user under the caption
    // "Strativa", no override cursor may remain, and no window is left open.
    w.setWindowFactory(QStringLiteral("frmAdsorption"),
                       []() -> QWidget* { throw Error(QStringLiteral("no such table")); });
    w.showAdsorption();
    QCOMPARE(shell.prompter.texts(Kind::Error), QStringList{QStringLiteral("no such table")});
    QCOMPARE(shell.prompter.messages.constLast().title, QStringLiteral("Strativa"));
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!w.IsChildOpen(QStringLiteral("frmAdsorption")));
}

void TestPrincipal::editCommands_data()
{
    // Each row sets the focused widget, the command, the read-only flag and the expected box text
    // and clipboard afterwards. Delete clears the whole box rather than just the selection and
    // leaves the clipboard alone. On a read-only box, cut still copies "Toluene" but keeps the
    // text. With the grid focused, or with no child window, nothing changes.
    QTest::addColumn<QString>("focus");   // edtSearch, DBMComment, DBGValue1, or "" for no child window
    QTest::addColumn<QString>("command"); // mnuCut, mnuCopy, mnuPaste, mnuDelete
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("text");      // the box's text afterwards
    QTest::addColumn<QString>("clipboard"); // the clipboard afterwards
    // Each box starts as "Benzene Toluene" with "Toluene" selected; the clipboard holds "Xylene".
    QTest::newRow("cut in edit box") << "edtSearch"
                                     << "mnuCut" << false << "Benzene "
                                     << "Toluene";
    QTest::newRow("copy in edit box") << "edtSearch"
                                      << "mnuCopy" << false << "Benzene Toluene"
                                      << "Toluene";
    QTest::newRow("paste in edit box") << "edtSearch"
                                       << "mnuPaste" << false << "Benzene Xylene"
                                       << "Xylene";
    QTest::newRow("delete empties edit box") << "edtSearch"
                                             << "mnuDelete" << false << ""
                                             << "Xylene";
    QTest::newRow("cut in memo") << "DBMComment"
                                 << "mnuCut" << false << "Benzene "
                                 << "Toluene";
    QTest::newRow("delete empties memo") << "DBMComment"
                                         << "mnuDelete" << false << ""
                                         << "Xylene";
    QTest::newRow("read-only box keeps its text on cut") << "edtSearch"
                                                         << "mnuCut" << true << "Benzene Toluene"
                                                         << "Toluene";
    QTest::newRow("read-only box keeps its text on delete") << "edtSearch"
                                                            << "mnuDelete" << true << "Benzene Toluene"
                                                            << "Xylene";
    QTest::newRow("grid focused: copy does nothing") << "DBGValue1"
                                                     << "mnuCopy" << false << "Benzene Toluene"
                                                     << "Xylene";
    QTest::newRow("grid focused: delete does nothing") << "DBGValue1"
                                                       << "mnuDelete" << false << "Benzene Toluene"
                                                       << "Xylene";
    QTest::newRow("no child window: paste does nothing") << ""
                                                         << "mnuPaste" << false << "Benzene Toluene"
                                                         << "Xylene";
}

void TestPrincipal::editCommands()
{
    QFETCH(QString, focus);
    QFETCH(QString, command);
    QFETCH(bool, readOnly);
    QFETCH(QString, text);
    QFETCH(QString, clipboard);
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    w.show();
    QGuiApplication::clipboard()->setText(QStringLiteral("Xylene"));

    StandInWindow* child = nullptr;
    if (!focus.isEmpty()) {
        w.showHalfLife();
        child = shell.child(QStringLiteral("frmHalfLife"));
        QVERIFY(child);
    } else {
        // A box outside any child window is never touched.
        child = new StandInWindow(QStringLiteral("outside"));
        child->setAttribute(Qt::WA_DeleteOnClose);
        child->show();
        // The focus is set to edtSearch so that the outside window's edit box is the one focused
        // and checked.
        focus = QStringLiteral("edtSearch");
    }
    child->edtSearch->setText(QStringLiteral("Benzene Toluene"));
    // "Benzene " is 8 characters, so selecting 7 from position 8 selects "Toluene". The memo
    // cursor below selects the same word, from 8 to 15.
    child->edtSearch->setSelection(8, 7);
    child->edtSearch->setReadOnly(readOnly);
    child->memo->setPlainText(QStringLiteral("Benzene Toluene"));
    QTextCursor cursor = child->memo->textCursor();
    cursor.setPosition(8);
    cursor.setPosition(15, QTextCursor::KeepAnchor);
    child->memo->setTextCursor(cursor);
    child->findChild<QWidget*>(focus)->setFocus();

    shell.find<QAction>(command)->trigger();

    // Only the memo row reads the memo. Every other row, the grid rows included, reads edtSearch.
    const QString actual =
        focus == QLatin1String("DBMComment") ? child->memo->toPlainText() : child->edtSearch->text();
    QCOMPARE(actual, text);
    QCOMPARE(QGuiApplication::clipboard()->text(), clipboard);
    if (child->objectName() == QLatin1String("outside"))
        child->close();
}

// Del in an edit box is handled by the box: with the cursor at 0, "Benzene" becomes "enzene" and
// mnuDelete does not fire. With the grid focused, the key triggers mnuDelete once.
void TestPrincipal::delKeyIsLeftToTheEditBox()
{
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.showHalfLife();
    StandInWindow* child = shell.child(QStringLiteral("frmHalfLife"));
    child->edtSearch->setText(QStringLiteral("Benzene"));
    child->edtSearch->setFocus();
    child->edtSearch->setCursorPosition(0);
    QSignalSpy menuDelete(shell.find<QAction>(QStringLiteral("mnuDelete")), &QAction::triggered);
    QTest::keyClick(child->edtSearch, Qt::Key_Delete);
    QCOMPARE(child->edtSearch->text(), QStringLiteral("enzene"));
    QCOMPARE(menuDelete.count(), 0);
    // Outside an edit box the key reaches the menu item, which leaves the grid alone.
    child->grid->setFocus();
    QTest::keyClick(child->grid, Qt::Key_Delete);
    QCOMPARE(menuDelete.count(), 1);
    child->edtSearch->setFocus();
    // Ctrl+A and Ctrl+C must still act on the edit box itself, putting "enzene" on the clipboard.
    QTest::keyClick(child->edtSearch, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(child->edtSearch, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("enzene"));
}

void TestPrincipal::helpTopics()
{
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    QList<QUrl> opened;
    // The URL opener is replaced so that no browser starts. It records each URL it is asked to
    // open.
    w.setUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });

    const QString missing = shell.env.filePath(QStringLiteral("help.html"));
    w.setHelpFilePath(missing);
    shell.find<QAction>(QStringLiteral("mnuTopics"))->trigger();
    QCOMPARE(shell.prompter.texts(Kind::Error),
             QStringList{QStringLiteral("The help file \"%1\" was not found.").arg(missing)});
    QVERIFY(opened.isEmpty());

    // Once the file exists, Topics hands its file URL to the opener and raises no new error.
    writeText(missing, "<html></html>");
    shell.find<QAction>(QStringLiteral("mnuTopics"))->trigger();
    QCOMPARE(opened, QList<QUrl>{QUrl::fromLocalFile(missing)});
    QVERIFY(!QGuiApplication::overrideCursor());

    // No browser to hand the guide to: the user hears about it, with the file to open.
    w.setUrlOpener([](const QUrl&) { return false; });
    shell.find<QAction>(QStringLiteral("mnuTopics"))->trigger();
    QCOMPARE(shell.prompter.texts(Kind::Error).size(), 2);
    QCOMPARE(
        shell.prompter.texts(Kind::Error).last(),
        QStringLiteral("No web browser could be started to show the help file \"%1\". Open it in a browser "
                       "yourself, or set a default browser for your desktop.")
            .arg(missing));
    QVERIFY(!QGuiApplication::overrideCursor());

    // The build puts the guide beside the executable.
    w.setHelpFilePath({});
    QCOMPARE(w.helpFilePath(),
             QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("help.html")));
    QVERIFY(QFile::exists(w.helpFilePath()));
}

void TestPrincipal::aboutBoxShowsProductSettings()
{
    Shell shell;
    shell.useDatabase();
    // The "\\n" writes a backslash and an n into the file, and the credits label must show it as a
    // line break. With no Contact key, lblContact is absent.
    writeText(configDir() + QStringLiteral("/Strativa.ini"),
              "[About]\nCredits=Groundwater group\\nSecond line\nEmail=help@example.org\n"
              "HomePage=www.example.org\nFtpName=files.example.org\nFtpUrl=ftp://files.example.org/pub\n");
    TfrmPrincipal& w = shell.start();
    QList<QUrl> opened;
    w.setUrlOpener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    bool inspected = false;
    shell.prompter.modalHandlers.enqueue([&](QDialog* dialog) {
        inspected = true;
        // The checks sit in an inner lambda, so a failed QCOMPARE returns only from that lambda.
        // The handler still returns Accepted and the dialog closes. inspected is set first, so the
        // test can tell whether the handler ran at all.
        [&] {
            QCOMPARE(dialog->windowTitle(), QStringLiteral("About Strativa"));
            QCOMPARE(dialog->size(), QSize(498, 416));
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lblCredits"))->text(),
                     QStringLiteral("Groundwater group\nSecond line"));
            QVERIFY2(!dialog->findChild<QLabel*>(QStringLiteral("lblContact")),
                     "an empty setting hides its line");
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lblEmailCaption"))->text(),
                     QStringLiteral("Email:"));
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lblHomePageCaption"))->text(),
                     QStringLiteral("Site:"));
            QCOMPARE(dialog->findChild<QLabel*>(QStringLiteral("lblFtpCaption"))->text(),
                     QStringLiteral("Ftp:"));
            // Clicking each underlined link opens it through the opener.
            for (const char* link : {"lblEmail", "lblHomePage", "lblFtp"}) {
                auto* label = dialog->findChild<QLabel*>(QString::fromLatin1(link));
                QVERIFY(label->font().underline());
                QTest::mouseClick(label, Qt::LeftButton);
            }
            auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("btnOK"));
            QCOMPARE(ok->text(), QStringLiteral("OK"));
            QVERIFY(ok->isDefault());
        }();
        return int(QDialog::Accepted);
    });
    shell.find<QAction>(QStringLiteral("mnuAbout"))->trigger();
    QVERIFY(inspected);
    QCOMPARE(opened, (QList<QUrl>{QUrl(QStringLiteral("mailto:help@example.org")),
                                  QUrl(QStringLiteral("http://www.example.org")),
                                  QUrl(QStringLiteral("ftp://files.example.org/pub"))}));
    QVERIFY(!QGuiApplication::overrideCursor());
}

void TestPrincipal::splashClosesAtFiftyOfSixty()
{
    TFRM_Splash splash;
    splash.show();
    QCOMPARE(splash.windowTitle(), QStringLiteral("Carregando o sistema..."));
    QCOMPARE(splash.size(), QSize(502, 377));
    auto* gauge = splash.findChild<QProgressBar*>(QStringLiteral("ProgressBar1"));
    QCOMPARE(gauge->maximum(), 60);
    QCOMPARE(splash.findChild<QLabel*>(QStringLiteral("LBL_Mensagem"))->text(),
             QStringLiteral("Inicializando o sistema..."));
    // 24 ticks take the gauge to 48, two per tick, and the splash stays up. The 25th tick reaches
    // 50 and closes it with Accepted, short of the maximum of 60.
    for (int tick = 1; tick <= 24; ++tick)
        splash.Timer1Timer();
    QCOMPARE(gauge->value(), 48);
    QVERIFY(splash.isVisible());
    splash.Timer1Timer();
    QCOMPARE(gauge->value(), 50);
    QVERIFY(!splash.isVisible());
    QCOMPARE(splash.result(), int(QDialog::Accepted));
}

void TestPrincipal::closeQuestionNoKeepsRunning()
{
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    w.show();
    w.showHalfLife();
    // Answering No makes close() return false. The window stays visible, the Half-Life child stays
    // open, and the layout file is not written.
    shell.prompter.confirmAnswers.enqueue(false);
    QVERIFY(!w.close());
    QCOMPARE(shell.prompter.texts(Kind::Confirm),
             QStringList{QStringLiteral("Do you really want to close the Strativa?")});
    QVERIFY(w.isVisible());
    QVERIFY(w.IsChildOpen(QStringLiteral("frmHalfLife")));
    QVERIFY(!QFile::exists(w.context().layout.path()));

    // Answering Yes to Exit hides the window.
    shell.prompter.confirmAnswers.enqueue(true);
    shell.find<QAction>(QStringLiteral("mnuExit"))->trigger();
    QVERIFY(!w.isVisible());
}

void TestPrincipal::closeSkipsTheChildrensOwnCloseHandling()
{
    Shell shell;
    shell.useDatabase();
    TfrmPrincipal& w = shell.start();
    w.show();
    w.showHalfLife();
    // The child counts its close requests and is set to refuse them. After one confirmed close the
    // child is destroyed, its own close handling ran zero times, and only one question was asked.
    QPointer<StandInWindow> child = shell.child(QStringLiteral("frmHalfLife"));
    int closeRequests = 0;
    child->closeLog = &closeRequests;
    child->refuseClose = true; // a pending row would ask
    shell.prompter.confirmAnswers.enqueue(true);
    QVERIFY(w.close());
    QVERIFY(child.isNull());
    QCOMPARE(closeRequests, 0);
    QCOMPARE(shell.prompter.texts(Kind::Confirm).size(), 1);
}

QTEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
