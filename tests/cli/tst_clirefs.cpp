// strativa-cli refs on both engines: references in from reference-manager files and out again.
#include "CliRunner.h"
#include "ReferenceSamples.h"
#include "TestEnvironment.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"
#include "data/ReferenceStore.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace strativa;
using strativa::test::CliResult;
using strativa::test::describe;
using strativa::test::runCli;

namespace {} // namespace

// Each test function runs once per engine row, against a fresh database, and drives the refs
// command through runCli. It then checks the exit status, the standard output or error text, and
// the REFERENCE rows left behind.
class CliRefsTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void importReportsAddedAndDuplicates();
    void fileWithErrorsImportsNothing();
    void exportSelections_data();
    void exportSelections();
    void exportedFileImportsToTheSameReferences();
    void badUsage_data();
    void badUsage();

private:
    int references();
    std::unique_ptr<test::TestEnvironment> env_;
    QString db_;
};

// The global data rows added here supply the "engine" value read with QFETCH_GLOBAL in init, so Qt
// Test repeats every test function once per engine.
void CliRefsTest::initTestCase_data()
{
    test::addEngineRows();
}

// Each test function gets a new environment and database path, because _data functions run before
// init. Tests that expect zero references, or keys 1 to 4 in insertion order, rely on this empty
// start.
void CliRefsTest::init()
{
    QFETCH_GLOBAL(test::Engine, engine);
    env_ = std::make_unique<test::TestEnvironment>();
    db_ = env_->database(engine);
}

void CliRefsTest::cleanup()
{
    // Destroying the environment after each test function keeps one run's database from reaching
    // the next engine row or test.
    env_.reset();
}

int CliRefsTest::references()
{
    // The count is read through its own Database object on the same path after the CLI has exited,
    // so it shows only what the command stored.
    Database db(QStringLiteral("count"));
    db.setPath(db_);
    return test::countRows(db.connection(), db.requireTable(QStringLiteral("REFERENCE")));
}

void CliRefsTest::importReportsAddedAndDuplicates()
{
    // The type is given in lower case as "hl". The query below finds the rows under 'HL', so the
    // stored type is upper case.
    CliResult r = runCli({"refs", "import", "--db", db_, "--type", "hl", test::referenceFile("zotero.bib")});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QCOMPARE(r.out, QStringLiteral("7 references added, 0 duplicates not added.\n"));
    {
        // Scoped so this Database object is gone before the next CLI run uses the same file.
        Database db(QStringLiteral("check"));
        db.setPath(db_);
        QSqlQuery query = RunQuery(db, "SELECT COUNT(*) FROM REFERENCE WHERE Type = 'HL'");
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 7);
    }

    // Two of Mendeley's four entries are works already stored.
    r = runCli({"refs", "import", "--db", db_, test::referenceFile("mendeley.ris")});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // One summary line plus one line per duplicate. With 2 duplicates that makes 3 lines.
    const QStringList lines = r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("2 references added, 2 duplicates not added."));
    // Only the start of the duplicate notice is fixed; the rest of the stored citation is not
    // compared.
    QVERIFY2(lines.at(1).startsWith(QStringLiteral("mendeley.ris, line 1: already stored as \"Théis, C.V.")),
             qPrintable(r.out));
    // 7 from the first import plus the 2 new Mendeley entries.
    QCOMPARE(references(), 9);
}

void CliRefsTest::fileWithErrorsImportsNothing()
{
    const CliResult r = runCli({"refs", "import", "--db", db_, test::referenceFile("broken.bib")});
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(QStringLiteral("strativa-cli: broken.bib, line 7: ")), qPrintable(describe(r)));
    QVERIFY2(r.err.endsWith(QStringLiteral("strativa-cli: Nothing was imported.\n")),
             qPrintable(describe(r)));
    QVERIFY(r.out.isEmpty());
    QCOMPARE(references(), 0);
}

void CliRefsTest::exportSelections_data()
{
    QTest::addColumn<QStringList>("selection");
    QTest::addColumn<QStringList>("titles"); // in the order written
    // The four references from exportSelections, in key order: 1 "Benzene in sand" (HL), 2
    // "Toluene in clay" (HL), 3 "Untyped" (no type), 4 "Soil" (SP).
    QTest::newRow("every reference") << QStringList{}
                                     << QStringList{"Benzene in sand", "Toluene in clay", "Untyped", "Soil"};
    QTest::newRow("a reference type, with the untyped")
        << QStringList{"--type", "HL"} << QStringList{"Benzene in sand", "Toluene in clay", "Untyped"};
    QTest::newRow("keys in the order given")
        << QStringList{"--id", "4,1"} << QStringList{"Soil", "Benzene in sand"};
    // The HalfLife rows for Benzene are 1 and 3 (reference 1) and 4 (reference 3). Reference 1 is
    // therefore written once, followed by reference 3. "Half-Life" and lower-case "benzene" are
    // accepted for HalfLife and 'Benzene'.
    QTest::newRow("behind a window's rows") << QStringList{"--table", "Half-Life", "--chemical", "benzene"}
                                            << QStringList{"Benzene in sand", "Untyped"};
    QTest::newRow("behind a window's rows of one condition")
        << QStringList{"--table", "Half-Life", "--chemical", "benzene", "--condition", "Anaerobic"}
        << QStringList{"Untyped"};
    QTest::newRow("behind a window's rows of one kind")
        << QStringList{"--table", "Half-Life", "--chemical", "benzene", "--kind", "single"}
        << QStringList{"Benzene in sand"};
    QTest::newRow("behind rows of another item")
        << QStringList{"--table", "HalfLife", "--chemical", "Toluene"} << QStringList{"Toluene in clay"};
}

void CliRefsTest::exportSelections()
{
    QFETCH(QStringList, selection);
    QFETCH(QStringList, titles);
    {
        // The fixture is written and its Database object dropped before the CLI process opens the
        // file.
        Database db(QStringLiteral("fill"));
        db.setPath(db_);
        db.open();
        ExecuteSql(db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene'), (2, 'Toluene')");
        // insertReference returns the new key, which is bound below as the ReferenceID of the
        // HalfLife rows.
        const int benzene = insertReference(
            db, test::sampleArticle("Alpha", 2001, "Benzene in sand", QStringLiteral("Ground Water")), "HL");
        const int toluene = insertReference(
            db, test::sampleArticle("Beta", 2002, "Toluene in clay", QStringLiteral("Ground Water")), "HL");
        // An empty type stores the reference untyped. The --type HL row shows that untyped
        // references are still exported with a type selection.
        const int untyped = insertReference(
            db, test::sampleArticle("Gamma", 2003, "Untyped", QStringLiteral("Ground Water")), QString());
        insertReference(db, test::sampleArticle("Delta", 2004, "Soil", QStringLiteral("Ground Water")), "SP");
        ExecuteSql(
            db,
            "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateUnit, Kind, Condition) "
            "VALUES (1, 1, ?, 'day', 'single', 'aerobic'), (2, 2, ?, 'day', NULL, NULL), "
            "(3, 1, ?, 'day', 'single', 'aerobic'), (4, 1, ?, 'day', 'mean', 'anaerobic')",
            {benzene, toluene, benzene, untyped});
    }
    // The selection options are appended after the fixed arguments, so an empty selection exports
    // every reference.
    const CliResult r = runCli(QStringList{"refs", "export", "--db", db_, "--format", "ris"} + selection);
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QStringList got;
    // RIS lines end in CRLF. "TI  - " is 6 characters, so mid(6) keeps only the title.
    for (const QString& line : r.out.split(QStringLiteral("\r\n")))
        if (line.startsWith(QStringLiteral("TI  - ")))
            got << line.mid(6);
    QCOMPARE(got, titles);
}

void CliRefsTest::exportedFileImportsToTheSameReferences()
{
    // zotero.json holds 4 entries, stored as type SP. Each export below must therefore write 4.
    CliResult r = runCli({"refs", "import", "--db", db_, "--type", "SP", test::referenceFile("zotero.json")});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    for (const char* suffix : {"bib", "ris", "json"}) {
        const QString file = env_->filePath(QStringLiteral("out.") + suffix);
        // No --format is given, so the format comes from the suffix of --output. The badUsage row
        // with refs.txt shows that an unknown suffix is refused.
        r = runCli({"refs", "export", "--db", db_, "--output", file});
        QVERIFY2(r.status == 0, qPrintable(describe(r)));
        QCOMPARE(r.out, QStringLiteral("4 references written to %1\n").arg(file));
        // Into the same database, every entry is a duplicate.
        r = runCli({"refs", "import", "--db", db_, file});
        QVERIFY2(r.status == 0, qPrintable(describe(r)));
        QVERIFY2(r.out.startsWith(QStringLiteral("0 references added, 4 duplicates not added.\n")),
                 qPrintable(describe(r)));
    }
    // Standard output gets the format asked for; csljson is the same as csl-json.
    r = runCli({"refs", "export", "--db", db_, "--format", "csljson"});
    // Without --output the export goes to standard output; a CSL-JSON document begins with '['.
    QVERIFY2(r.status == 0 && r.out.trimmed().startsWith(QLatin1Char('[')), qPrintable(describe(r)));
    // Three re-imports added nothing: still the 4 first imported.
    QCOMPARE(references(), 4);
}

void CliRefsTest::badUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // "DB" and "FIXTURE:" are placeholders, replaced in badUsage once init has made the database
    // path. Every row must fail with status 2.
    QTest::newRow("no action") << QStringList{"refs", "--db", "DB"} << "say import or export";
    QTest::newRow("unknown action") << QStringList{"refs", "merge", "--db", "DB"} << "unknown action 'merge'";
    QTest::newRow("no file") << QStringList{"refs", "import", "--db", "DB"} << "give one FILE";
    QTest::newRow("another suffix") << QStringList{"refs", "import", "--db", "DB",
                                                   "FIXTURE:../tst_referenceformats.cpp"}
                                    << "must end in .bib, .ris or .json";
    QTest::newRow("unknown type")
        << QStringList{"refs", "import", "--db", "DB", "--type", "XX", "FIXTURE:zotero.bib"} << "XX";
    QTest::newRow("export option on import")
        << QStringList{"refs", "import", "--db", "DB", "--format", "ris", "FIXTURE:zotero.bib"}
        << "takes no --format";
    QTest::newRow("unknown format") << QStringList{"refs", "export", "--db", "DB", "--format", "endnote"}
                                    << "Unknown format 'endnote'";
    QTest::newRow("two selections") << QStringList{"refs",   "export", "--db", "DB",
                                                   "--type", "SP",     "--id", "1"}
                                    << "one of --id, --type and --table";
    QTest::newRow("item without table")
        << QStringList{"refs", "export", "--db", "DB", "--chemical", "Benzene"} << "takes no --chemical";
    QTest::newRow("bad keys") << QStringList{"refs", "export", "--db", "DB", "--id", "1,x"} << "--id takes";
    // The database is empty, so key 7 cannot exist.
    QTest::newRow("missing key") << QStringList{"refs", "export", "--db", "DB", "--id", "7"}
                                 << "do not exist";
    QTest::newRow("output suffix unknown")
        << QStringList{"refs", "export", "--db", "DB", "--output", "refs.txt"} << "give --format";
}

void CliRefsTest::badUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    // Replaced through the reference, so runCli gets the rewritten list. mid(8) drops the 8
    // characters of "FIXTURE:".
    for (QString& argument : arguments) {
        if (argument == QLatin1String("DB"))
            argument = db_;
        else if (argument.startsWith(QLatin1String("FIXTURE:")))
            argument = test::referenceFile(argument.mid(8));
    }
    const CliResult r = runCli(arguments);
    QCOMPARE(r.status, 2);
    QVERIFY2(r.err.contains(message), qPrintable(describe(r)));
    // A refused command stores nothing.
    QCOMPARE(references(), 0);
}

QTEST_GUILESS_MAIN(CliRefsTest)
#include "tst_clirefs.moc"
