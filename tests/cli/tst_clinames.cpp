// strativa-cli as a user at a terminal meets it: table names, item lists, names that are not
// quite right, CAS numbers and lines that fit.
#include "CliRunner.h"
#include "TestEnvironment.h"
#include "data/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace strativa;
using strativa::test::TestEnvironment;

namespace {

using Result = strativa::test::CliResult;
using strativa::test::describe;

// Every CLI run in this file gets `LC_ALL` set to a German UTF-8 locale. Expected outputs such as
// "0.3" and "0.0001" use a dot, so the locale's number format must not change the output.
Result runCli(const QStringList& arguments)
{
    QProcessEnvironment env;
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    return strativa::test::runCli(arguments, env);
}

// This long citation has a comma and a year. Text output shows it in a shortened author-and-year
// form, `--long` shows it whole, and it never shows the publisher's name.
const QString kLongCitation = QStringLiteral(
    "Domenico, P.A., and Schwartz, F.W., 1990, Physical and Chemical Hydrogeology: New York, John Wiley & "
    "Sons, 824 p. Chapter 3, table of representative values of hydraulic conductivity for various rock "
    "types");

} // namespace

class CliNamesTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();

    void tablesByTitleOrStoredName_data();
    void tablesByTitleOrStoredName();
    void itemsListsNamesWithCounts_data();
    void itemsListsNamesWithCounts();
    void listOfAChemicalOnEveryMaterial_data();
    void listOfAChemicalOnEveryMaterial();
    void misspeltNamesSuggestTheClosest_data();
    void misspeltNamesSuggestTheClosest();
    void chemicalsByCasNumber_data();
    void chemicalsByCasNumber();
    void textFitsTheWidthWithShortReferences_data();
    void textFitsTheWidthWithShortReferences();
    void layoutOptionsAreChecked_data();
    void layoutOptionsAreChecked();
    void importReportsEveryErrorOnItsOwnLine();

private:
    std::unique_ptr<TestEnvironment> env_;
    QString db_;
};

// Copies the template into `names.sqlite` and fills it with the fixture shared by every test.
void CliNamesTest::initTestCase()
{
    env_ = std::make_unique<TestEnvironment>();
    db_ = env_->copyTemplate(QStringLiteral("names.sqlite"));
    Database db(QStringLiteral("fixture"));
    db.setPath(db_);
    db.open();
    QSqlQuery query(db.connection());
    // Fixture: Lead has four Adsorption rows on Clay (two), Silty clay and Sand. Benzene has two
    // HalfLife rows, 2 Years and 6 Month. CAS 79-01-6 is recorded for chemicals 5 and 6.
    const QStringList statements{
        "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene'), (2, 'Toluene'), (3, 'Lead'), "
        "(4, 'Benzo(a)pyrene'), (5, 'Trichloroethylene'), (6, 'Tetrachloroethylene')",
        "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Sand'), (2, 'Clay'), (3, 'Silty clay'), "
        "(4, 'Gravel')",
        "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Handbook, 1990', 'HL'), "
        "(2, '" +
            kLongCitation +
            "', 'SP'), (3, 'Sorption data', 'AD'), (4, 'Standards', 'DW'), "
            "(5, 'Properties', 'PP')",
        "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
        "BestEstimateUnit) "
        "VALUES (1, 1, 1, 2, 'Years'), (2, 1, 1, 6, 'Month'), (3, 2, 1, 5, 'Days')",
        "INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate, Unit, "
        "Comments) VALUES (1, 1, 2, 'HC', 1e-4, 'm/s', 'lower end of the published range for clean medium "
        "sand; unconsolidated deposits'), (2, 1, 2, 'PO', 0.3, NULL, NULL), (3, 2, 2, 'HC', 1e-9, 'm/s', "
        "NULL)",
        "INSERT INTO Adsorption (AdsorptionId, ChemicalId, MaterialId, ReferenceId, BestEstimate, "
        "BestEstimateUnit) VALUES (1, 3, 2, 3, 100, 'L/kg'), (2, 3, 2, 3, 300, 'L/kg'), (3, 3, 3, 3, 50, "
        "'ml/g'), (4, 3, 1, 3, 5, 'L/kg'), (5, 1, 1, 3, 2, 'ml/g')",
        "INSERT INTO DrinkingWaterStandard (DrinkingWaterStandardID, ChemicalID, ReferenceID, "
        "MaximumContaminantLevelStandard, MaximumContaminantLevelStandardType, MaximumContaminantLevelUnit) "
        "VALUES (1, 1, 4, 5, 'MCL', 'ug/L'), (2, 1, 4, 1, 'Guideline', 'ug/L')",
        "INSERT INTO PriorityPollutants (EPAPriorityPollutantsID, ChemicalId, CAS, LogKowEstimate) VALUES "
        "(1, 1, '71-43-2', 2.13), (2, 5, '79-01-6', 2.42), (3, 6, '127-18-4', 3.4), (4, 6, '79-01-6', 3.4)",
    };
    // A failing statement reports itself with the driver's error text.
    for (const QString& statement : statements)
        QVERIFY2(query.exec(statement), qPrintable(statement + ": " + query.lastError().text()));
    // The query is finished and the database closed, so this process keeps no statement or
    // connection open on the file while CLI processes use it.
    query.finish();
    db.close();
}

// ---- one set of table names ----

void CliNamesTest::tablesByTitleOrStoredName_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // `--table` comes last, so each row only appends the table name to look up.
    const QStringList list{"list", "--format", "csv", "--chemical", "Benzene", "--table"};
    // Only the start of stdout is checked. The header line shows which table was resolved.
    QTest::newRow("title") << list + QStringList{"Half-Life"} << "Id,Value,Unit";
    QTest::newRow("title in another case, no hyphen") << list + QStringList{"half life"} << "Id,Value,Unit";
    QTest::newRow("stored name") << list + QStringList{"HalfLife"} << "Id,Value,Unit";
    QTest::newRow("stored name in lower case") << list + QStringList{"halflife"} << "Id,Value,Unit";
    QTest::newRow("drinking water standard") << list + QStringList{"drinking water standard"}
                                             << "Id,Value,Unit,MaximumContaminantLevelStandardType";
    // Sand has a single PO row, 0.3, so its arithmetic mean is 0.3. The lower-case "sand" must
    // also resolve.
    QTest::newRow("soil properties for average")
        << QStringList{"average",     "--table", "Soil Properties", "--material", "sand",
                       "--parameter", "PO",      "--mean",          "arithmetic"}
        << "0.3\n";
    // The stored name Dispersity and the title DISPERSIVITY in any case reach the same table. It
    // has no rows, so only the header line is printed.
    QTest::newRow("dispersivity as stored, for items")
        << QStringList{"items", "--table", "Dispersity"} << "Material  Rows\n";
    QTest::newRow("dispersivity by title, for items")
        << QStringList{"items", "--table", "DISPERSIVITY"} << "Material  Rows\n";
    QTest::newRow("chemical properties by title")
        << QStringList{"items", "--table", "chemical properties", "--format", "csv"}
        << "Chemical,Rows\nBenzene,1\nTetrachloroethylene,2\nTrichloroethylene,1\n";
    // An empty expectation matches any stdout, so this row checks only that the export succeeds
    // with empty stderr.
    QTest::newRow("export by stored name")
        << QStringList{"export", "--what", "Dispersity", "--output", "-", "--format", "csv"} << "";
    // `export` also accepts `--table` with a title. JSON output starts with an array of objects.
    QTest::newRow("export by title through --table")
        << QStringList{"export", "--table", "half-life", "--output", "-", "--format", "json"} << "[\n  {";
}

void CliNamesTest::tablesByTitleOrStoredName()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    // `--db` and the file path go after the command word.
    arguments.insert(1, QStringLiteral("--db"));
    arguments.insert(2, db_);
    const Result r = runCli(arguments);
    QVERIFY2(r.status == 0 && r.err.isEmpty(), qPrintable(describe(r)));
    QVERIFY2(r.out.startsWith(expected), qPrintable(r.out));
}

// ---- items ----

void CliNamesTest::itemsListsNamesWithCounts_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // Benzene has HalfLife rows 1 and 2, Toluene has row 3. Names are listed alphabetically with
    // their row counts.
    QTest::newRow("chemicals of a table, by name")
        << QStringList{"--table", "Half-Life", "--format", "csv"} << "Chemical,Rows\nBenzene,2\nToluene,1\n";
    // Without `--format`, columns are padded with spaces so the counts line up under Rows.
    QTest::newRow("text in aligned columns")
        << QStringList{"--table", "Half-Life"} << "Chemical  Rows\nBenzene   2\nToluene   1\n";
    // Clay has SoilParameter row 3, and Sand has rows 1 (HC) and 2 (PO).
    QTest::newRow("materials of soil properties")
        << QStringList{"--table", "soil properties", "--format", "csv"} << "Material,Rows\nClay,1\nSand,2\n";
    // The parameter matches in any case: "po" finds Sand's PO row.
    QTest::newRow("one soil property")
        << QStringList{"--table", "SoilParameter", "--parameter", "po", "--format", "csv"}
        << "Material,Rows\nSand,1\n";
    QTest::newRow("like filters names in any case")
        << QStringList{"--table", "half-life", "--like", "TOLU", "--format", "csv"}
        << "Chemical,Rows\nToluene,1\n";
    // Without a chemical or material, Adsorption lists chemicals: Lead has rows 1–4, Benzene row
    // 5.
    QTest::newRow("adsorption lists chemicals")
        << QStringList{"--table", "Adsorption", "--format", "csv"} << "Chemical,Rows\nBenzene,1\nLead,4\n";
    // For Lead, rows 1 and 2 are on Clay, row 3 on Silty clay and row 4 on Sand.
    QTest::newRow("adsorption: the materials of a chemical")
        << QStringList{"--table", "Adsorption", "--chemical", "lead", "--format", "csv"}
        << "Material,Rows\nClay,2\nSand,1\nSilty clay,1\n";
    // `--like` matches anywhere in the name, so "clay" keeps Clay and Silty clay.
    QTest::newRow("adsorption: materials of a chemical, like clay")
        << QStringList{"--table", "Adsorption", "--chemical", "Lead", "--like", "clay", "--format", "csv"}
        << "Material,Rows\nClay,2\nSilty clay,1\n";
    // Sand holds Lead's row 4 and Benzene's row 5.
    QTest::newRow("adsorption: the chemicals on a material")
        << QStringList{"--table", "Adsorption", "--material", "Sand", "--format", "csv"}
        << "Chemical,Rows\nBenzene,1\nLead,1\n";
    // With no match, JSON output is an empty array rather than nothing.
    QTest::newRow("nothing matches") << QStringList{"--table", "Half-Life", "--like",
                                                    "xyz",     "--format",  "json"}
                                     << "[]\n";
}

void CliNamesTest::itemsListsNamesWithCounts()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Result r = runCli(QStringList{"items", "--db", db_} + arguments);
    QVERIFY2(r.status == 0 && r.err.isEmpty(), qPrintable(describe(r)));
    QCOMPARE(r.out, expected);
}

// ---- list: every material of a chemical ----

void CliNamesTest::listOfAChemicalOnEveryMaterial_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");
    // Rows are ordered by material name, then by Id. Silty clay's row 3 therefore comes after
    // Sand's row 4.
    QTest::newRow("every material, by material name then row")
        << QStringList{"--chemical", "Lead"}
        << "Material,Id,Value,Unit,Comments,Reference,Kind,Qualifier,Origin,Condition\n"
           "Clay,1,100,L/kg,,Sorption data,,,,\n"
           "Clay,2,300,L/kg,,Sorption data,,,,\n"
           "Sand,4,5,L/kg,,Sorption data,,,,\n"
           "Silty clay,3,50,ml/g,,Sorption data,,,,\n";
    QTest::newRow("the materials like clay")
        << QStringList{"--chemical", "lead", "--like", "CLAY"}
        << "Material,Id,Value,Unit,Comments,Reference,Kind,Qualifier,Origin,Condition\n"
           "Clay,1,100,L/kg,,Sorption data,,,,\n"
           "Clay,2,300,L/kg,,Sorption data,,,,\n"
           "Silty clay,3,50,ml/g,,Sorption data,,,,\n";
    // A chemical with no Adsorption rows still gets the header line.
    QTest::newRow("a chemical without adsorption rows")
        << QStringList{"--chemical", "Toluene"}
        << "Material,Id,Value,Unit,Comments,Reference,Kind,Qualifier,Origin,Condition\n";
    // With both chemical and material given, the Material column is dropped.
    QTest::newRow("one pair as before")
        << QStringList{"--chemical", "Lead", "--material", "Sand"}
        << "Id,Value,Unit,Comments,Reference,Kind,Qualifier,Origin,Condition\n4,5,L/kg,,Sorption data,,,,\n";
}

void CliNamesTest::listOfAChemicalOnEveryMaterial()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    const Result r =
        runCli(QStringList{"list", "--db", db_, "--table", "Adsorption", "--format", "csv"} + arguments);
    QVERIFY2(r.status == 0 && r.err.isEmpty(), qPrintable(describe(r)));
    QCOMPARE(r.out, expected);
}

// ---- names that are not quite right ----

void CliNamesTest::misspeltNamesSuggestTheClosest_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    // A name with one letter missing gets the full name suggested.
    QTest::newRow("a letter missing")
        << QStringList{"list", "--table", "Half-Life", "--chemical", "Benzen"}
        << "strativa-cli: No chemical named 'Benzen'. Did you mean 'Benzene'?\n";
    QTest::newRow("letter case does not count")
        << QStringList{"list", "--table", "Half-Life", "--chemical", "tolune"}
        << "strativa-cli: No chemical named 'tolune'. Did you mean 'Toluene'?\n";
    // Trichlorethylene is near both ethylenes, but only the closest one is offered.
    QTest::newRow("only the closest of the near names")
        << QStringList{"list", "--table", "Chemical Properties", "--chemical", "Trichlorethylene"}
        << "strativa-cli: No chemical named 'Trichlorethylene'. Did you mean 'Trichloroethylene'?\n";
    // A typed prefix of several names suggests all of them.
    QTest::newRow("names that begin with what was typed")
        << QStringList{"list", "--table", "Half-Life", "--chemical", "benz"}
        << "strativa-cli: No chemical named 'benz'. Did you mean 'Benzene' or 'Benzo(a)pyrene'?\n";
    // Gravel exists in MATERIAL even though Dispersivity has no rows, so it can still be
    // suggested.
    QTest::newRow("a material") << QStringList{"list", "--table", "Dispersivity", "--material", "Gravl"}
                                << "strativa-cli: No material named 'Gravl'. Did you mean 'Gravel'?\n";
    QTest::newRow("nothing close") << QStringList{"list", "--table", "Half-Life", "--chemical", "Mercury"}
                                   << "strativa-cli: No chemical named 'Mercury'.\n";
    QTest::newRow("in items too") << QStringList{"items", "--table", "Adsorption", "--chemical", "Led"}
                                  << "strativa-cli: No chemical named 'Led'. Did you mean 'Lead'?\n";
    // An unknown table lists every title in this order, then suggests the closest.
    QTest::newRow("a table")
        << QStringList{"items", "--table", "Dispersivty"}
        << "strativa-cli: Unknown table 'Dispersivty' (one of: Soil Properties, Adsorption, Dispersivity, "
           "Half-Life, Drinking Water Standard, Chemical Properties). Did you mean 'Dispersivity'?\n";
    // For exports only the suggestion at the end is checked.
    QTest::newRow("an export") << QStringList{"export", "--what",   "Referense", "--output",
                                              "-",      "--format", "csv"}
                               << "Did you mean 'Reference'?\n";
}

void CliNamesTest::misspeltNamesSuggestTheClosest()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    arguments.insert(1, QStringLiteral("--db"));
    arguments.insert(2, db_);
    const Result r = runCli(arguments);
    // Status 2 with empty stdout. Stderr must end with the message and hold exactly one newline,
    // so the whole report is a single line.
    QVERIFY2(r.status == 2 && r.out.isEmpty(), qPrintable(describe(r)));
    QVERIFY2(r.err.endsWith(message) && r.err.count(QLatin1Char('\n')) == 1, qPrintable(r.err));
}

// ---- CAS numbers ----

void CliNamesTest::chemicalsByCasNumber_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("expected"); // stdout, or the end of stderr when status is not 0
    // 71-43-2 is Benzene's CAS in PriorityPollutants. The citation "Handbook, 1990" is quoted in
    // CSV because it contains a comma.
    QTest::newRow("list by CAS") << QStringList{"list",    "--table",  "Half-Life", "--chemical",
                                                "71-43-2", "--format", "csv"}
                                 << 0
                                 << "Id,Value,Unit,Comments,Reference,Kind,Qualifier,Origin,Condition\n"
                                    "1,2,Years,,\"Handbook, 1990\",,,,\n"
                                    "2,6,Month,,\"Handbook, 1990\",,,,\n";
    // Both Benzene rows, 2 Years and 6 Month, are averaged in Days. 455 matches 730 and 180 days.
    QTest::newRow("average by CAS") << QStringList{"average",    "--table", "Half-Life",
                                                   "--chemical", "71-43-2", "--mean",
                                                   "arithmetic", "--unit",  "Days"}
                                    << 0 << "455\n";
    // Spaces around the CAS number are ignored.
    QTest::newRow("items by CAS") << QStringList{"items",     "--table",  "Adsorption", "--chemical",
                                                 " 71-43-2 ", "--format", "csv"}
                                  << 0 << "Material,Rows\nSand,1\n";
    QTest::newRow("CAS nobody has") << QStringList{"list", "--table", "Half-Life", "--chemical", "50-00-0"}
                                    << 2 << "No chemical has the CAS number 50-00-0.\n";
    // Chemicals 5 and 6 share 79-01-6. Trichloroethylene is named first, which is not alphabetical
    // order.
    QTest::newRow("CAS of two chemicals")
        << QStringList{"list", "--table", "Half-Life", "--chemical", "79-01-6"} << 2
        << "The CAS number 79-01-6 is recorded for 2 chemicals. Did you mean 'Trichloroethylene' or "
           "'Tetrachloroethylene'?\n";
}

void CliNamesTest::chemicalsByCasNumber()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, expected);
    arguments.insert(1, QStringLiteral("--db"));
    arguments.insert(2, db_);
    const Result r = runCli(arguments);
    QVERIFY2(r.status == status, qPrintable(describe(r)));
    if (status == 0) {
        QCOMPARE(r.out, expected);
        QCOMPARE(r.err, QString());
    } else {
        // On failure only the end of stderr is compared, since the program name prefix comes
        // before it.
        QVERIFY2(r.err.endsWith(expected), qPrintable(r.err));
    }
}

// ---- lines that fit ----

void CliNamesTest::textFitsTheWidthWithShortReferences_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("width"); // 0: no limit
    QTest::addColumn<QStringList>("contains");
    QTest::addColumn<QStringList>("lacks");
    // Sand's HC row carries the long citation and a long comment. These rows check how both are
    // shortened or kept.
    const QStringList hc{"--table", "Soil Properties", "--material", "Sand", "--parameter", "HC"};
    // Captured output is not a terminal, so the comment stays whole. The reference is still
    // shortened and never shows the publisher.
    QTest::newRow("short references, whole lines when not a terminal")
        << hc << 0
        << QStringList{"Domenico et al. 1990",
                       "lower end of the published range for clean medium sand; unconsolidated deposits"}
        << QStringList{"John Wiley"};
    // At 60 characters the comment is cut and ends with "…".
    QTest::newRow("60 characters") << hc + QStringList{"--width", "60"} << 60
                                   << QStringList{"Id  Value   Unit  Comments", "1   0.0001  m/s   lower end",
                                                  "…"}
                                   << QStringList{"John Wiley"};
    // `--long` prints the citation whole and never abbreviates it with "et al." or "…".
    QTest::newRow("whole citations with --long")
        << hc + QStringList{"--long"} << 0 << QStringList{kLongCitation, "unconsolidated deposits"}
        << QStringList{"…", "et al."};
    // "Sorption data" has no comma or year, so it is kept whole even at width 52.
    QTest::newRow("a citation without comma or year stays whole")
        << QStringList{"--table", "Adsorption", "--chemical", "Lead", "--width", "52"} << 52
        << QStringList{"Material    Id  Value  Unit  Comments  Reference",
                       "Silty clay  3   50     ml/g            Sorption data"}
        << QStringList{"…"};
    // The short form of 'Handbook, 1990' drops the comma.
    QTest::newRow("author and year of a short citation")
        << QStringList{"--table", "Half-Life", "--chemical", "Toluene"} << 0
        << QStringList{"3   5      Days            Handbook 1990"} << QStringList{};
}

void CliNamesTest::textFitsTheWidthWithShortReferences()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, width);
    QFETCH(QStringList, contains);
    QFETCH(QStringList, lacks);
    const Result r = runCli(QStringList{"list", "--db", db_} + arguments);
    QVERIFY2(r.status == 0 && r.err.isEmpty(), qPrintable(describe(r)));
    // Every non-empty line must fit the width. `size()` counts UTF-16 units, so "…" counts as one
    // character. A width of 0 skips this check.
    for (const QString& line : r.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        if (width > 0)
            QVERIFY2(line.size() <= width,
                     qPrintable(QStringLiteral("%1 characters: %2").arg(line.size()).arg(line)));
    }
    for (const QString& text : contains)
        QVERIFY2(r.out.contains(text), qPrintable(text + QStringLiteral(" not in:\n") + r.out));
    for (const QString& text : lacks)
        QVERIFY2(!r.out.contains(text), qPrintable(text + QStringLiteral(" in:\n") + r.out));
}

void CliNamesTest::layoutOptionsAreChecked_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QStringList hl{"list", "--table", "Half-Life", "--chemical", "Benzene"};
    // A negative width is rejected with the same message as text.
    QTest::newRow("width not a number") << hl + QStringList{"--width", "wide"} << "--width needs a number";
    QTest::newRow("negative width") << hl + QStringList{"--width", "-5"} << "--width needs a number";
    QTest::newRow("width and long") << hl + QStringList{"--width", "80", "--long"} << "not both";
    QTest::newRow("width for csv") << hl + QStringList{"--width", "80", "--format", "csv"}
                                   << "for the text format";
    // `--like` is refused on tables whose items are only chemicals or only materials.
    QTest::newRow("like on a one-item table")
        << hl + QStringList{"--like", "x"} << "--like is for Adsorption";
    QTest::newRow("items: chemical on a material table")
        << QStringList{"items", "--table", "Dispersivity", "--chemical", "Lead"} << "for Adsorption only";
    QTest::newRow("items: parameter off soil properties")
        << QStringList{"items", "--table", "Half-Life", "--parameter", "HC"} << "for Soil Properties only";
}

void CliNamesTest::layoutOptionsAreChecked()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    arguments.insert(1, QStringLiteral("--db"));
    arguments.insert(2, db_);
    const Result r = runCli(arguments);
    // Every layout error exits with status 2, prints nothing on stdout and names the rule broken.
    QVERIFY2(r.status == 2 && r.out.isEmpty() && r.err.contains(message), qPrintable(describe(r)));
}

// Three bad rows across two files must each be reported on their own line, and none of the folder
// may be stored.
void CliNamesTest::importReportsEveryErrorOnItsOwnLine()
{
    const QString target = env_->copyTemplate(QStringLiteral("import.sqlite"));
    const QString folder = env_->filePath(QStringLiteral("bad-literature"));
    QVERIFY(QDir().mkpath(folder));
    const QList<QPair<QString, QByteArray>> files{
        {"references.csv", "ref_key,citation,type\nHL1,Book,HL\n"},
        {"chemicals.csv", "chemical\nBenzene\n"},
        {"half_life.csv", "chemical,value,unit,ref_key\nBenzene,abc,Days,HL1\nBenzene,3,Fortnights,HL1\n"},
        {"drinking_water.csv", "chemical,value,unit,ref_key\nBenzene,1,mg/L,XX\n"}};
    for (const auto& [name, content] : files) {
        QFile file(QDir(folder).filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    const Result r = runCli({"import", "--db", target, "--from", folder});
    QVERIFY2(r.status == 2 && r.out.isEmpty(), qPrintable(describe(r)));
    const QStringList lines = r.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines.at(0).startsWith("strativa-cli: half_life.csv, line 2, column \"value\""),
             qPrintable(r.err));
    QVERIFY2(lines.at(1).startsWith("strativa-cli: half_life.csv, line 3, column \"unit\""),
             qPrintable(r.err));
    QVERIFY2(lines.at(2).startsWith("strativa-cli: drinking_water.csv, line 2, column \"ref_key\""),
             qPrintable(r.err));
    // Nothing stored, not even the valid references and chemicals.
    const Result items = runCli({"items", "--db", target, "--table", "Half-Life", "--format", "csv"});
    QCOMPARE(items.out, QStringLiteral("Chemical,Rows\n"));
    Database db(QStringLiteral("check"));
    db.setPath(target);
    db.open();
    QSqlQuery count(db.connection());
    // The references and chemicals that were valid are not stored either: their combined count
    // must be 0.
    QVERIFY(count.exec(
        QStringLiteral("SELECT (SELECT COUNT(*) FROM REFERENCE) + (SELECT COUNT(*) FROM CHEMICAL)")));
    QVERIFY(count.next());
    QCOMPARE(count.value(0).toInt(), 0);
}

QTEST_GUILESS_MAIN(CliNamesTest)
#include "tst_clinames.moc"
