#include "TestEnvironment.h"
#include "calc/Averages.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"
#include "import/CsvReader.h"

#include <QDir>
#include <QSqlQuery>
#include <QTest>

using strativa::Database;
using namespace strativa::test;

namespace {

QList<strativa::CsvRecord> shippedRows(const QString& file) {
    QList<strativa::CsvRecord> records = strativa::readCsvFile(
        QDir(TestEnvironment::sourceDir()).filePath(QStringLiteral("data/literature/") + file));
    records.removeFirst();
    return records;
}

int rowCount(Database& db, const QString& table) {
    return countRows(db.connection(), table);
}

} // namespace

// The database a user gets from "New Default Database" and on the first start.
class DefaultDatabaseTest final : public QObject {
    Q_OBJECT

  private slots:
    void holdsTheShippedLiterature_data();
    void holdsTheShippedLiterature();
    void sandConductivityAverageLiesInItsPublishedRange_data();
    void sandConductivityAverageLiesInItsPublishedRange();
};

void DefaultDatabaseTest::holdsTheShippedLiterature_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("file");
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

void DefaultDatabaseTest::holdsTheShippedLiterature() {
    QFETCH(QString, table);
    QFETCH(QString, file);
    TestEnvironment env;
    Database db(QStringLiteral("default-db"));
    db.setPath(env.copyTemplate(QStringLiteral("full.sqlite"), true));
    QCOMPARE(rowCount(db, table), int(shippedRows(file).size()));
}

void DefaultDatabaseTest::sandConductivityAverageLiesInItsPublishedRange_data() {
    QTest::addColumn<QString>("material");
    QTest::newRow("coarse sand") << "Coarse sand";
    QTest::newRow("medium sand") << "Medium sand";
    QTest::newRow("fine sand") << "Fine sand";
}

// The geometric mean the Soil Properties window shows for a sand, in m/s, falls between the two
// ends of the range the CSV gives for it.
void DefaultDatabaseTest::sandConductivityAverageLiesInItsPublishedRange() {
    QFETCH(QString, material);
    double low = 0, high = 0;
    int published = 0;
    for (const auto& row : shippedRows(QStringLiteral("soil_properties.csv"))) {
        if (row.fields[0] != material || row.fields[1] != QLatin1String("HC"))
            continue;
        QCOMPARE(row.fields[3], QStringLiteral("m/s"));
        const double value = row.fields[2].toDouble();
        low = published == 0 ? value : std::min(low, value);
        high = published == 0 ? value : std::max(high, value);
        ++published;
    }
    QVERIFY2(published >= 2, qPrintable(material));

    TestEnvironment env;
    Database db(QStringLiteral("default-db"));
    db.setPath(env.copyTemplate(QStringLiteral("full.sqlite"), true));
    const int id = strativa::LookupCode(db, QStringLiteral("Material"), material, QStringLiteral("MATERIAL"));
    QVERIFY(id > 0);
    const QString where =
        QStringLiteral("WHERE  SoilParameter.MaterialId =%1 AND SoilParameter.Parameter ='HC'").arg(id);
    const strativa::AverageResult mean =
        strativa::AverageGeometric(db, QStringLiteral("BestEstimate"), QStringLiteral("SoilParameter"),
                                   QStringLiteral("Unit"), QStringLiteral("m/s"), where);
    QCOMPARE(mean.used, published);
    QVERIFY2(mean.mean > low && mean.mean < high,
             qPrintable(QStringLiteral("geometric mean %1 m/s, published range %2 to %3")
                            .arg(mean.mean, 0, 'g', 6)
                            .arg(low, 0, 'g', 6)
                            .arg(high, 0, 'g', 6)));
}

QTEST_GUILESS_MAIN(DefaultDatabaseTest)
#include "tst_defaultdatabase.moc"
