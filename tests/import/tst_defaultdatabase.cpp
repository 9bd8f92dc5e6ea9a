/*
 * Checks the default database that TestEnvironment builds for each engine row against the
 * literature CSV files in the source tree. One test compares each table's row count with the data
 * rows of its CSV file. Another pins exact counts and cross-table figures of the shipped set. A
 * third takes the published spread of a sand's HC values from the CSV and checks that
 * AverageGeometric's mean lies strictly inside it. Every test builds its own TestEnvironment and
 * opens the database through a new Database object.
 */
#include "TestEnvironment.h"
#include "data/Averages.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"
#include "import/CsvReader.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>

using strativa::Database;
using namespace strativa::test;

namespace {

QList<strativa::CsvRecord> shippedRows(const QString& file)
{
    QList<strativa::CsvRecord> records = strativa::readCsvFile(
        QDir(TestEnvironment::sourceDir()).filePath(QStringLiteral("data/literature/") + file));
    // Drops the header row, so the list holds data rows only and its size matches a table's row
    // count.
    records.removeFirst();
    return records;
}

int rowCount(Database& db, const QString& table)
{
    // Counts through the connection of the database just opened.
    return countRows(db.connection(), table);
}

// The default database on the engine of the current global row: the full template, or a server
// database given its rows as "New Default Server Database" does.
QString defaultDatabase(TestEnvironment& env)
{
    // Reads the engine column of the global row that addEngineRows adds, so each test function
    // runs once per engine.
    QFETCH_GLOBAL(Engine, engine);
    return env.database(engine, true);
}

} // namespace

// The database a user gets from "New Default Database" and on the first start.
class DefaultDatabaseTest final : public QObject {
    Q_OBJECT

private slots:
    // Global data rows make every test below repeat once per engine.
    void initTestCase_data() { addEngineRows(); }
    void holdsTheShippedLiterature_data();
    void holdsTheShippedLiterature();
    void countsOfTheDefaultData_data();
    void countsOfTheDefaultData();
    void sandConductivityAverageLiesInItsPublishedRange_data();
    void sandConductivityAverageLiesInItsPublishedRange();
};

void DefaultDatabaseTest::holdsTheShippedLiterature_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("file");
    // Table names are given as the schema spells them, for example dispersivity in "Dispersity"
    // and chemical properties in "PriorityPollutants".
    QTest::newRow("references") << "REFERENCE"
                                << "references.csv";
    QTest::newRow("materials") << "MATERIAL"
                               << "materials.csv";
    QTest::newRow("chemicals") << "CHEMICAL"
                               << "chemicals.csv";
    QTest::newRow("soil properties") << "SoilParameter"
                                     << "soil_properties.csv";
    QTest::newRow("adsorption") << "Adsorption"
                                << "adsorption.csv";
    QTest::newRow("dispersivity") << "Dispersity"
                                  << "dispersivity.csv";
    QTest::newRow("half-life") << "HalfLife"
                               << "half_life.csv";
    QTest::newRow("drinking water") << "DrinkingWaterStandard"
                                    << "drinking_water.csv";
    QTest::newRow("chemical properties") << "PriorityPollutants"
                                         << "chemical_properties.csv";
}

void DefaultDatabaseTest::holdsTheShippedLiterature()
{
    QFETCH(QString, table);
    QFETCH(QString, file);
    TestEnvironment env;
    Database db(QStringLiteral("default-db"));
    db.setPath(defaultDatabase(env));
    // size() returns qsizetype, so it is cast to int because QCOMPARE needs both sides of the same
    // type.
    QCOMPARE(rowCount(db, table), int(shippedRows(file).size()));
}

// The figures of the shipped data set, so that rows lost or doubled on the way from the CSV files
// to the template show up.
void DefaultDatabaseTest::countsOfTheDefaultData_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<int>("expected");
    // Fixed figures catch rows lost or doubled even where a table and its CSV file would still
    // agree in size.
    QTest::newRow("references") << "SELECT COUNT(*) FROM REFERENCE" << 54;
    QTest::newRow("materials") << "SELECT COUNT(*) FROM MATERIAL" << 61;
    QTest::newRow("chemicals") << "SELECT COUNT(*) FROM CHEMICAL" << 73;
    QTest::newRow("soil properties") << "SELECT COUNT(*) FROM SoilParameter" << 121;
    QTest::newRow("adsorption") << "SELECT COUNT(*) FROM Adsorption" << 139;
    QTest::newRow("dispersivity") << "SELECT COUNT(*) FROM Dispersity" << 43;
    QTest::newRow("half-life") << "SELECT COUNT(*) FROM HalfLife" << 72;
    QTest::newRow("drinking water") << "SELECT COUNT(*) FROM DrinkingWaterStandard" << 99;
    QTest::newRow("chemical properties") << "SELECT COUNT(*) FROM PriorityPollutants" << 46;
    QTest::newRow("chemical property references") << "SELECT COUNT(*) FROM EPA_REF" << 63;
    // There are 27 Koc rows but only 22 distinct chemicals among them, so some chemicals have more
    // than one Koc row.
    QTest::newRow("Koc rows")
        << "SELECT COUNT(*) FROM Adsorption INNER JOIN MATERIAL ON Cod_Material = MaterialId "
           "WHERE Material = 'Organic carbon (Koc)'"
        << 27;
    QTest::newRow("organics with a Koc") << "SELECT COUNT(DISTINCT ChemicalId) FROM Adsorption INNER JOIN "
                                            "MATERIAL ON Cod_Material = MaterialId "
                                            "WHERE Material = 'Organic carbon (Koc)'"
                                         << 22;
    QTest::newRow("EU parametric values")
        << "SELECT COUNT(*) FROM DrinkingWaterStandard WHERE MaximumContaminantLevelStandardType = "
           "'Parametric value (EU)'"
        << 7;
    // Counts property rows with no EPA_REF row at all. The expected 0 means each of them cites at
    // least one reference.
    QTest::newRow("every property row has a reference")
        << "SELECT COUNT(*) FROM PriorityPollutants WHERE EPAPriorityPollutantsID NOT IN "
           "(SELECT EPAPriorityPollutantsID FROM EPA_REF)"
        << 0;
}

void DefaultDatabaseTest::countsOfTheDefaultData()
{
    QFETCH(QString, query);
    QFETCH(int, expected);
    TestEnvironment env;
    Database db(QStringLiteral("default-db"));
    db.setPath(defaultDatabase(env));
    QSqlQuery count(db.connection());
    // The message shows the query when exec fails or returns no row.
    QVERIFY2(count.exec(query) && count.next(), qPrintable(query));
    QCOMPARE(count.value(0).toInt(), expected);
}

void DefaultDatabaseTest::sandConductivityAverageLiesInItsPublishedRange_data()
{
    QTest::addColumn<QString>("material");
    QTest::newRow("coarse sand") << "Coarse sand";
    QTest::newRow("medium sand") << "Medium sand";
    QTest::newRow("fine sand") << "Fine sand";
}

// The geometric mean the Soil Properties window shows for a sand, in m/s, falls between the two
// ends of the range the CSV gives for it.
void DefaultDatabaseTest::sandConductivityAverageLiesInItsPublishedRange()
{
    QFETCH(QString, material);
    double low = 0, high = 0;
    int published = 0;
    // The first HC row of the material sets both bounds and later rows widen them. Values 1e-4 and
    // 1e-3 give low 1e-4 and high 1e-3.
    for (const auto& row : shippedRows(QStringLiteral("soil_properties.csv"))) {
        if (row.fields[0] != material || row.fields[1] != QLatin1String("HC"))
            continue;
        // Every value must already be in m/s, because the bounds are compared with a mean taken
        // over m/s rows only.
        QCOMPARE(row.fields[3], QStringLiteral("m/s"));
        const double value = row.fields[2].toDouble();
        low = published == 0 ? value : std::min(low, value);
        high = published == 0 ? value : std::max(high, value);
        ++published;
    }
    // At least two rows are needed for a range. The strict comparison below also needs low below
    // high.
    QVERIFY2(published >= 2, qPrintable(material));

    TestEnvironment env;
    Database db(QStringLiteral("default-db"));
    db.setPath(defaultDatabase(env));
    // Turns the material name into its MaterialId. Zero or less would mean the name was not found.
    const int id = strativa::LookupCode(db, QStringLiteral("Material"), material, QStringLiteral("MATERIAL"));
    QVERIFY(id > 0);
    const QString where =
        QStringLiteral("WHERE  SoilParameter.MaterialId =%1 AND SoilParameter.Parameter ='HC'").arg(id);
    const strativa::AverageResult mean =
        strativa::AverageGeometric(db, QStringLiteral("BestEstimate"), QStringLiteral("SoilParameter"),
                                   QStringLiteral("Unit"), QStringLiteral("m/s"), where);
    // used equal to published shows that every CSV row reached the average and none was dropped or
    // filtered out.
    QCOMPARE(mean.used, published);
    // A geometric mean of values that are not all equal lies strictly between the smallest and the
    // largest, so a strict comparison is used. The message shows both the mean and the range when
    // it fails.
    QVERIFY2(mean.mean > low && mean.mean < high,
             qPrintable(QStringLiteral("geometric mean %1 m/s, published range %2 to %3")
                            .arg(mean.mean, 0, 'g', 6)
                            .arg(low, 0, 'g', 6)
                            .arg(high, 0, 'g', 6)));
}

QTEST_GUILESS_MAIN(DefaultDatabaseTest)
#include "tst_defaultdatabase.moc"
