#include "ImportFixtures.h"
#include "ScriptedPrompter.h"
#include "TestEnvironment.h"
#include "app/ImportCommand.h"
#include "data/Database.h"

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
    QFETCH_GLOBAL(Engine, engine);
    return env.database(engine);
}

} // namespace

class ImportCommandTest final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase_data() { addEngineRows(); }
    void cancelledFolderChoiceDoesNothing();
    void importReportsWhatWasAdded();
    void failedImportShowsTheErrorAndStoresNothing();
};

void ImportCommandTest::cancelledFolderChoiceDoesNothing()
{
    TestEnvironment env;
    Database db(QStringLiteral("import-command"));
    db.setPath(emptyDatabase(env));
    const QStringList before = allCounts(db);
    ScriptedPrompter prompter;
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

    QVERIFY(!importLiteratureInteractive(db, prompter, nullptr));
    QCOMPARE(prompter.texts(Kind::Error),
             QStringList{QStringLiteral(
                 "half_life.csv, line 3, column \"unit\": \"fortnights\" is not a unit of time; use "
                 "one of Days, Month, Years, Decade, Seconds, Minutes, Hours, Weeks")});
    QVERIFY(prompter.texts(Kind::Information).isEmpty());
    QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    QCOMPARE(allCounts(db), before);
}

QTEST_MAIN(ImportCommandTest)
#include "tst_importcommand.moc"
