// strativa-cli names a chemical by any name it goes by, on both engines: a synonym, a CAS number, a
// padded name and a name in another letter case give the stored name's rows; an unknown or
// ambiguous name gives the closest names and synonyms; items --like finds synonyms; export
// writes every name.
#include "CliRunner.h"
#include "TestEnvironment.h"
#include "data/ChemicalIdentity.h"
#include "data/Database.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace strativa;
using strativa::test::currentEngine;
using strativa::test::Engine;
using strativa::test::TestEnvironment;

namespace {

using strativa::test::describe;
using strativa::test::runCli;

void exec(Database& db, const QString& statement)
{
    QSqlQuery query(db.connection());
    if (!query.exec(statement))
        qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
}

} // namespace

class CliChemicalsTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { strativa::test::addEngineRows(); }
    void initTestCase();

    void everyNameGivesTheStoredNamesRows_data();
    void everyNameGivesTheStoredNamesRows();
    void unknownOrAmbiguousNamesSuggest_data();
    void unknownOrAmbiguousNamesSuggest();
    void itemsLikeMatchesSynonyms();
    void exportWritesEveryNameOfAChemical();

private:
    QString database();

    std::unique_ptr<TestEnvironment> env_;
    QHash<int, QString> databases_; // by engine
};

void CliChemicalsTest::initTestCase()
{
    env_ = std::make_unique<TestEnvironment>();
}

// The fixture on the running engine, made on first use.
QString CliChemicalsTest::database()
{
    const int engine = int(currentEngine());
    if (databases_.contains(engine))
        return databases_.value(engine);
    const QString location = env_->database(currentEngine());
    Database db(QStringLiteral("fixture"));
    db.setPath(location);
    for (const char* statement :
         {"INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Tetrachloroethylene'), "
          "(2, 'Trichloroethylene'), (3, 'Benzene'), (4, 'Toluene'), (5, 'Lead')",
          "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Sand'), (2, 'Clay')",
          "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Handbook', 'HL'), "
          "(2, 'Sorption', 'AD'), (3, 'Properties', 'PP')",
          "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
          "BestEstimateUnit) VALUES (1, 1, 1, 2, 'Years'), (2, 1, 1, 180, 'Days'), (3, 2, 1, 300, 'Days'), "
          "(4, 3, 1, 10, 'Days')",
          "INSERT INTO Adsorption (AdsorptionId, ChemicalId, MaterialId, ReferenceId, BestEstimate, "
          "BestEstimateUnit) VALUES (1, 1, 1, 2, 3, 'L/kg'), (2, 1, 2, 2, 30, 'L/kg'), "
          "(3, 4, 1, 2, 1, 'L/kg'), (4, 5, 2, 2, 900, 'L/kg')",
          // A number the catalogue does not hold, recorded for two chemicals.
          "INSERT INTO PriorityPollutants (EPAPriorityPollutantsID, ChemicalId, CAS) VALUES "
          "(1, 3, '79-01-6'), (2, 4, '79-01-6')"})
        exec(db, QString::fromLatin1(statement));
    setChemicalCas(db, 1, "127-18-4");
    setChemicalSynonyms(db, 1, {"PCE", "Perchloroethylene", "Tetrachloroethene"});
    setChemicalSynonyms(db, 2, {"TCE", "Trichloroethene"});
    setChemicalCas(db, 5, "7439-92-1");
    setChemicalSynonyms(db, 4, {"Methylbenzene"});
    db.close();
    databases_.insert(engine, location);
    return location;
}

void CliChemicalsTest::everyNameGivesTheStoredNamesRows_data()
{
    // The subcommand name must stay at index 0, because the test inserts --db and the path at
    // positions 1 and 2.
    QTest::addColumn<QStringList>("command"); // the command without --chemical
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("names"); // each must give what the stored name gives

    // Covers a synonym, a lowercased synonym, synonyms of other spellings, the CAS number bare and
    // padded, the stored name padded, and the stored name in upper case.
    const QStringList pce{"PCE",      "pce",        "Perchloroethylene",      "tetrachloroethene",
                          "127-18-4", " 127-18-4 ", "  Tetrachloroethylene ", "TETRACHLOROETHYLENE"};
    QTest::newRow("list") << QStringList{"list", "--table", "Half-Life", "--format", "csv"}
                          << "Tetrachloroethylene" << pce;
    QTest::newRow("average") << QStringList{"average", "--table",   "Half-Life",
                                            "--mean",  "geometric", "--json"}
                             << "Tetrachloroethylene" << pce;
    QTest::newRow("stats") << QStringList{"stats", "--table", "Half-Life", "--unit", "Days", "--json"}
                           << "Tetrachloroethylene" << pce;
    // Tetrachloroethylene has Adsorption rows on both Sand and Clay, so the output holds more than
    // one material.
    QTest::newRow("list on every material")
        << QStringList{"list", "--table", "Adsorption", "--format", "csv"} << "Tetrachloroethylene" << pce;
    // Lead has Adsorption row 4 but no Half-Life rows, so it is looked up in Adsorption.
    QTest::newRow("items of a chemical") << QStringList{"items", "--table", "Adsorption", "--format", "csv"}
                                         << "Lead" << QStringList{"7439-92-1", " lead"};
    // The trailing space in 'trichloroethene ' checks that padding is ignored for synonyms too.
    QTest::newRow("another chemical's synonyms")
        << QStringList{"list", "--table", "Half-Life", "--format", "csv"} << "Trichloroethylene"
        << QStringList{"TCE", "trichloroethene "};
}

void CliChemicalsTest::everyNameGivesTheStoredNamesRows()
{
    QFETCH(QStringList, command);
    QFETCH(QString, stored);
    QFETCH(QStringList, names);
    // The fixture is built on the first call for the current engine, and later calls reuse the
    // cached path.
    const QString db = database();
    // The test pastes --db in right after the subcommand name, so every run targets the fixture.
    command.insert(1, "--db");
    command.insert(2, db);
    // The stored name's output is the reference that every other name must reproduce byte for
    // byte.
    const auto expected = runCli(command + QStringList{"--chemical", stored});
    // The test requires at least one line of output, so an empty result cannot match an empty
    // result and pass.
    QVERIFY2(expected.status == 0 && expected.out.count('\n') >= 1, qPrintable(describe(expected)));
    for (const QString& name : names) {
        const auto r = runCli(command + QStringList{"--chemical", name});
        QVERIFY2(r.status == 0, qPrintable(name + ": " + describe(r)));
        QCOMPARE(r.out, expected.out);
    }
}

void CliChemicalsTest::unknownOrAmbiguousNamesSuggest_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("a misspelt synonym")
        << "PCEE"
        << "No chemical named 'PCEE'. Did you mean 'PCE' (Tetrachloroethylene)?";
    // The input is close to both the synonym Trichloroethene and the name Trichloroethylene. The
    // test expects the synonym to be offered, with its stored name in parentheses.
    QTest::newRow("synonyms and names together")
        << "Trichloroethen"
        << "No chemical named 'Trichloroethen'. Did you mean 'Trichloroethene' (Trichloroethylene)?";
    // The message quotes the trimmed name 'Tolune', not the padded input.
    QTest::newRow("a misspelt name, padded") << " Tolune "
                                             << "No chemical named 'Tolune'. Did you mean 'Toluene'?";
    QTest::newRow("nothing close") << "Mercury"
                                   << "No chemical named 'Mercury'.";
    // By the CAS check-digit rule, 5,0,0,0 weighted from the right gives 5*4=20, and 20 mod 10 is
    // 0. The number is valid but unrecorded, so the message differs from the check-digit case.
    QTest::newRow("a CAS number nobody has") << " 50-00-0"
                                             << "No chemical has the CAS number 50-00-0.";
    // The digits 1,2,7,1,8 weighted from the right by 1..5 give 8+2+21+8+5=44, and 44 mod 10 is 4.
    // The check digit is 5, at character 8 of '127-18-5'.
    QTest::newRow("a CAS number with a wrong check digit")
        << "127-18-5"
        << "No chemical has the CAS number 127-18-5, which is wrong at position 8: the check digit is 5, but "
           "the digits before it give 4.";
    // 79-01-6 passes the check, since 1+0+27+28=56 ends in 6. It is ambiguous only because
    // PriorityPollutants records it for chemicals 3 and 4.
    QTest::newRow("a CAS number of two chemicals")
        << "79-01-6"
        << "The CAS number 79-01-6 is recorded for 2 chemicals. Did you mean 'Benzene' or 'Toluene'?";
}

void CliChemicalsTest::unknownOrAmbiguousNamesSuggest()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    const auto r = runCli({"list", "--db", database(), "--table", "Half-Life", "--chemical", name});
    // The test expects exit status 2 and nothing on standard output, so the whole answer is on
    // standard error.
    QVERIFY2(r.status == 2 && r.out.isEmpty(), qPrintable(describe(r)));
    QCOMPARE(r.err, QStringLiteral("strativa-cli: ") + message + QLatin1Char('\n'));
}

void CliChemicalsTest::itemsLikeMatchesSynonyms()
{
    const QStringList items{"items", "--db", database(), "--table", "Half-Life", "--format", "csv", "--like"};
    // The uppercase pattern matches the synonyms Tetrachloroethene and Trichloroethene. Their
    // Half-Life rows are 1 and 2 for chemical 1 and row 3 for chemical 2, which gives counts 2 and
    // 1.
    auto r = runCli(items + QStringList{"ETHENE"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    QCOMPARE(r.out, QStringLiteral("Chemical,Rows\nTetrachloroethylene,2\nTrichloroethylene,1\n"));
    // The padded ' ben ' is expected to match Benzene, whose only Half-Life row is row 4. Toluene
    // has no Half-Life rows and does not appear.
    r = runCli(items + QStringList{" ben "});
    QCOMPARE(r.out, QStringLiteral("Chemical,Rows\nBenzene,1\n"));
    // Adsorption lists the chemicals too; Toluene by its synonym.
    r = runCli({"items", "--db", database(), "--table", "Adsorption", "--format", "csv", "--like", "methyl"});
    // Toluene matches only through its synonym Methylbenzene and has one Adsorption row, row 3.
    QCOMPARE(r.out, QStringLiteral("Chemical,Rows\nToluene,1\n"));
}

void CliChemicalsTest::exportWritesEveryNameOfAChemical()
{
    const auto r =
        runCli({"export", "--db", database(), "--what", "chemicals", "--output", "-", "--format", "csv"});
    QVERIFY2(r.status == 0, qPrintable(describe(r)));
    // Rows are sorted by stored name, and synonyms are joined with '; ' in the order they were
    // set. Benzene and Toluene show an empty CAS field even though PriorityPollutants records
    // 79-01-6 for them.
    QCOMPARE(r.out, QStringLiteral("Chemical,CAS,Synonyms\n"
                                   "Benzene,,\n"
                                   "Lead,7439-92-1,\n"
                                   "Tetrachloroethylene,127-18-4,PCE; Perchloroethylene; Tetrachloroethene\n"
                                   "Toluene,,Methylbenzene\n"
                                   "Trichloroethylene,,TCE; Trichloroethene\n"));
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application, and each test runs once per engine
// row.
QTEST_GUILESS_MAIN(CliChemicalsTest)
#include "tst_clichemicals.moc"
