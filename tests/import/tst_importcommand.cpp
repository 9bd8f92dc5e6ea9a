/*
 * Runs importLiteratureInteractive, the prompting wrapper around the literature import, with a
 * ScriptedPrompter. Its queued file answers reply to the folder prompt, and the messages it
 * records are checked afterwards. Each test runs once per engine row, on a fresh database from
 * TestEnvironment. Table counts from allCounts, taken before and after, show whether anything was
 * stored. The cases cover a cancelled folder choice, a successful import, a failing import and a
 * cancel from the progress dialog.
 */
#include "ImportFixtures.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/ImportCommand.h"
#include "data/Database.h"
#include "widgets/WorkProgress.h"

#include <QApplication>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QTimer>

#include <QGuiApplication>
#include <QTest>

using strativa::Database;
using strativa::importLiteratureInteractive;
using namespace strativa::test;
using Kind = ScriptedPrompter::Kind;

namespace {

// A database made from the empty template on the engine of the current global row.
QString emptyDatabase(TestEnvironment& env)
{
    // QFETCH_GLOBAL reads the current global row, so this helper can only be called from inside a
    // test function.
    QFETCH_GLOBAL(Engine, engine);
    return env.database(engine);
}

} // namespace

class ImportCommandTest final : public QObject {
    Q_OBJECT

private slots:
    // Each test function below runs once for every global row added here, and emptyDatabase reads
    // the Engine column of that row.
    void initTestCase_data() { addEngineRows(); }
    void cancelledFolderChoiceDoesNothing();
    void importReportsWhatWasAdded();
    void failedImportShowsTheErrorAndStoresNothing();
    void canceledImportStoresNothing();
};

void ImportCommandTest::cancelledFolderChoiceDoesNothing()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-command"));
    db.setPath(emptyDatabase(env));
    const QStringList before = allCounts(db);
    ScriptedPrompter prompter;
    // An empty answer counts as a cancelled choice: after the single Folder prompt the command
    // returns false and no table count changes.
    prompter.fileAnswers.enqueue(QString());

    QVERIFY(!importLiteratureInteractive(db, prompter, nullptr));
    QCOMPARE(prompter.messages.size(), 1);
    QCOMPARE(prompter.messages.first().kind, Kind::Folder);
    QCOMPARE(prompter.messages.first().text, QStringLiteral("Import Literature Data"));
    QCOMPARE(allCounts(db), before);
}

void ImportCommandTest::importReportsWhatWasAdded()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-command"));
    db.setPath(emptyDatabase(env));
    ScriptedPrompter prompter;
    prompter.fileAnswers.enqueue(writeFolder(env.dir(), QStringLiteral("lit"), smallLiteratureFolder()));

    QVERIFY(importLiteratureInteractive(db, prompter, nullptr));
    QCOMPARE(prompter.texts(Kind::Information),
             QStringList{QStringLiteral("Added to the database:\nReferences: 8\nMaterials: 2\nChemicals: 2\n"
                                        "Soil Properties: 3\nAdsorption: 1\nDispersivity: 1\nHalf-Life: 1\n"
                                        "Drinking Water Standard: 1\nChemical Properties: 1\n"
                                        "References of chemical properties: 2")});
    QVERIFY(prompter.texts(Kind::Error).isEmpty());
    // No override cursor may be left set once the command has returned.
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(rowCount(db, QStringLiteral("SoilParameter")), 3);
}

void ImportCommandTest::failedImportShowsTheErrorAndStoresNothing()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-command"));
    db.setPath(emptyDatabase(env));
    const QStringList before = allCounts(db);
    QVariantMap files = smallLiteratureFolder();
    files["half_life.csv"] = QByteArray("chemical,value,unit,comment,ref_key\r\nBenzene,365,Days,,HL1\r\n"
                                        "Benzene,1.5,fortnights,,HL1\r\n");
    ScriptedPrompter prompter;
    prompter.fileAnswers.enqueue(writeFolder(env.dir(), QStringLiteral("lit"), files));

    // The validation failure comes back as a false result and one Error prompt, not as an escaping
    // exception.
    QVERIFY(!importLiteratureInteractive(db, prompter, nullptr));
    QCOMPARE(prompter.texts(Kind::Error),
             QStringList{QStringLiteral(
                 "half_life.csv, line 3, column \"unit\": \"fortnights\" is not a unit of time; use "
                 "one of Days, Month, Years, Decade, Seconds, Minutes, Hours, Weeks")});
    QVERIFY(prompter.texts(Kind::Information).isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(allCounts(db), before);
}

// Cancel in the progress dialog rolls the import back: nothing of the rows read so far stays.
void ImportCommandTest::canceledImportStoresNothing()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-command"));
    db.setPath(emptyDatabase(env));
    const QStringList before = allCounts(db);
    QVariantMap files = smallLiteratureFolder();
    QByteArray soil("material,parameter,value,unit,comment,ref_key\r\n");
    // 20000 soil rows give the import enough work that the cancel below lands before it finishes.
    for (int i = 1; i <= 20000; ++i)
        soil += "Sand,HC," + QByteArray::number(i) + "e-6,m/s,row " + QByteArray::number(i) + ",SP1\r\n";
    files["soil_properties.csv"] = soil;
    ScriptedPrompter prompter;
    prompter.fileAnswers.enqueue(writeFolder(env.dir(), QStringLiteral("lit"), files));
    // A delay of 0 makes the progress dialog show at once. The scope guard sets 500 again even
    // when a check returns early.
    strativa::WorkProgress::setShowAfter(0);
    const auto restore = qScopeGuard([] { strativa::WorkProgress::setShowAfter(500); });
    bool shown = false;
    // A zero-delay timer fires only once an event loop runs, which happens inside the import call.
    // The callback then cancels the visible progress dialog named dlgImportProgress.
    QTimer::singleShot(0, [&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QProgressDialog*>(widget);
                dialog && dialog->objectName() == QLatin1String("dlgImportProgress") && dialog->isVisible()) {
                shown = true;
                dialog->cancel();
            }
        }
    });

    QVERIFY(!importLiteratureInteractive(db, prompter, nullptr));
    // shown proves that the dialog really was cancelled, and that the import did not simply finish
    // first.
    QVERIFY(shown);
    QCOMPARE(prompter.texts(Kind::Information),
             QStringList{QStringLiteral("The import was canceled; nothing was stored.")});
    QVERIFY(prompter.texts(Kind::Error).isEmpty());
    QCOMPARE(allCounts(db), before);
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
}

// The widgets build needs a QApplication, because the import shows a QProgressDialog.
QTEST_MAIN(ImportCommandTest)
#include "tst_importcommand.moc"
