/*
 * Tests the arithmetic, geometric and logarithmic mean functions over database rows whose values
 * may carry units. The means report the mean plus counts of used and left-out rows. Each test
 * builds a fresh Fixture and inserts HalfLife or SoilParameter rows. The global data rows run
 * every test once per engine and row reader: init stores the row's engine in currentEngine, which
 * the next Fixture reads to choose its database, and switches both readers. The tests cover
 * conversion to a target unit, skipped nulls, rows left out for bad units, overflow, names outside
 * the schema, and rows reused inside a ValueReadScope.
 */
#include "Error.h"
#include "ExpectError.h"
#include "TestEnvironment.h"
#include "calc/CalcDetail.h"
#include "calc/ResultOverflow.h"
#include "calc/Statistics.h"
#include "calc/UnitConversion.h"
#include "data/Averages.h"
#include "data/Database.h"
#include "data/ValueRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <cmath>
#include <functional>
#include <random>

using namespace strativa;
using strativa::test::expectError;

namespace {

// The engine of the current global data row.
test::Engine currentEngine = test::Engine::SQLite;

using Mean = std::function<AverageResult(Database&, const QString&, const QString&, const QString&,
                                         const QString&, const QString&)>;

// A database copied from the empty template with one chemical, one material and one reference.
class Fixture {
public:
    Fixture()
    {
        // Two chemicals exist so that chemical 2's rows can sit beside chemical 1's and be
        // excluded by the WHERE clause. Every HalfLife row points at reference 1.
        db.setPath(env.database(currentEngine));
        db.open();
        exec("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene'), (2, 'Toluene')");
        exec("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Sand')");
        exec("INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Handbook', 'HL')");
    }

    void exec(const QString& sql)
    {
        // A rejected statement fails the test, using the SQL text as the failure message.
        QSqlQuery query(db.connection());
        if (!query.exec(sql))
            QFAIL(qPrintable(sql));
    }

    // Rows of chemical 1 (a null value or unit when the variant is null).
    void addHalfLife(const QVariantList& values, const QVariantList& units, int chemical = 1)
    {
        QSqlQuery query(db.connection());
        // All inserts of one call run in a single transaction, committed after the loop. lastId_
        // keeps each HalfLifeID unique across calls, starting at 1.
        db.connection().transaction();
        query.prepare(
            "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
            "BestEstimateUnit) VALUES (?, ?, 1, ?, ?)");
        for (int i = 0; i < values.size(); ++i) {
            query.addBindValue(++lastId_);
            query.addBindValue(chemical);
            query.addBindValue(values[i]);
            // units.value(i) gives a null QVariant past the end of the list, so a null variant in
            // either list stores NULL.
            query.addBindValue(units.value(i));
            QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
        }
        db.connection().commit();
    }

    AverageResult halfLife(const Mean& mean, const QString& target,
                           const QString& where = "WHERE ChemicalId = 1")
    {
        // Runs the given mean over HalfLife's value and unit columns. By default only chemical 1's
        // rows are included.
        return mean(db, "BestEstimateParameterValue", "HalfLife", "BestEstimateUnit", target, where);
    }

    // Declared before db, so it is built first and destroyed last: the database member goes away
    // before the environment it was opened from.
    test::TestEnvironment env;
    Database db{QStringLiteral("averages-test")};

private:
    int lastId_ = 0;
};

// The three functions are wrapped in one std::function type so tests can loop over them.
const Mean arithmetic = AverageArithmetic;
const Mean geometric = AverageGeometric;
const Mean logarithmic = AverageLogarithmic;

QVariantList repeated(const QVariant& value, int count)
{
    return QVariantList(count, value);
}

bool near(double actual, double expected)
{
    // The tolerance is relative: 1e-12 of the larger magnitude. When both values are zero the
    // bound is zero, and an exact match passes.
    return std::abs(actual - expected) <= 1e-12 * std::max(std::abs(actual), std::abs(expected));
}

// Both sides are printed with 17 significant digits so a failure shows the full doubles. The
// do/while(false) wrapper makes the macro a single statement.
#define COMPARE_NEAR(actual, expected)                                                                       \
    do {                                                                                                     \
        const double a_ = (actual), e_ = (expected);                                                         \
        QVERIFY2(near(a_, e_),                                                                               \
                 qPrintable(QStringLiteral("%1 = %2, expected %3")                                           \
                                .arg(#actual, QString::number(a_, 'g', 17), QString::number(e_, 'g', 17)))); \
    } while (false)

} // namespace

class AveragesTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanupTestCase();

    void meansInTheTargetUnit_data();
    void meansInTheTargetUnit();
    void nullValuesAreIgnored();
    void valuesWithoutUnitColumnAreAveragedAsStored();
    void noRowsGiveZero();
    void unconvertibleRowsAreLeftOut_data();
    void unconvertibleRowsAreLeftOut();
    void manySmallValuesKeepTheirGeometricMean();
    void valuesOfZeroOrBelowFailGeometricAndLogarithmic_data();
    void valuesOfZeroOrBelowFailGeometricAndLogarithmic();
    void namesOutsideTheSchemaAreRefused_data();
    void namesOutsideTheSchemaAreRefused();
    void queryFailureCarriesTheEngineMessage();
    void rowsAreConvertedLikeConvertValue();
    void largeValuesKeepTheirArithmeticMean();
    void resultsBeyondTheRangeAreErrors_data();
    void resultsBeyondTheRangeAreErrors();
    void aFailureWhileRowsStreamLeavesTheConnectionUsable();
    void aReadScopeReadsRepeatedRowsOnce();
    void integerColumnsAverageAsNumbers();
};

// Every test runs once per row reader: on SQLite the C API and QSqlQuery (as on other engines),
// on a PostgreSQL server libpq (binary COPY) and QSqlQuery.
void AveragesTest::initTestCase_data()
{
    QTest::addColumn<bool>("engineApi");
    QTest::addColumn<test::Engine>("engine");
    QTest::newRow("sqlite api") << true << test::Engine::SQLite;
    QTest::newRow("qsqlquery") << false << test::Engine::SQLite;
    QTest::newRow("postgresql libpq") << true << test::Engine::PostgreSQL;
    QTest::newRow("postgresql qsqlquery") << false << test::Engine::PostgreSQL;
}

void AveragesTest::init()
{
    QFETCH_GLOBAL(bool, engineApi);
    QFETCH_GLOBAL(test::Engine, engine);
    // Fixture reads currentEngine in its constructor, so this must run before each test body. True
    // selects the engine's own row reader and false selects QSqlQuery. Both setters get the flag,
    // so whichever engine is in use uses the chosen reader. The C default locale keeps
    // default-locale number text independent of the host.
    currentEngine = engine;
    detail::setSqliteRowReader(engineApi);
    detail::setServerRowReader(engineApi);
    QLocale::setDefault(QLocale::c());
}

void AveragesTest::cleanupTestCase()
{
    // Both readers go back to the engine API after the last data row.
    detail::setSqliteRowReader(true);
    detail::setServerRowReader(true);
}

void AveragesTest::meansInTheTargetUnit_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("target");
    QTest::addColumn<double>("arithmeticMean");
    QTest::addColumn<double>("geometricMean");
    // Worked values: 1, 10 and 100 give 111/3 = 37 and a cube root of 1000 = 10. 2 and 8 give 5
    // and 4. In Years both are scaled by the same factor. A unit equal to the target, even one
    // outside the table or beyond ASCII, passes through unchanged.
    QTest::newRow("1, 10, 100") << QVariantList{1.0, 10.0, 100.0} << "Days"
                                << "Days" << 37.0 << 10.0;
    QTest::newRow("Days in Years") << QVariantList{2.0, 8.0} << "Days"
                                   << "Years" << 5 * 0.002739726 << 4 * 0.002739726;
    QTest::newRow("unit outside the table equal to the target") << QVariantList{2.0, 8.0} << "cp"
                                                                << "cp" << 5.0 << 4.0;
    QTest::newRow("unit text beyond ASCII") << QVariantList{2.0, 8.0} << QStringLiteral("\u00b5g/kg")
                                            << QStringLiteral("\u00b5g/kg") << 5.0 << 4.0;
}

void AveragesTest::meansInTheTargetUnit()
{
    QFETCH(QVariantList, values);
    QFETCH(QString, unit);
    QFETCH(QString, target);
    QFETCH(double, arithmeticMean);
    QFETCH(double, geometricMean);
    Fixture f;
    f.addHalfLife(values, repeated(unit, int(values.size())));
    f.addHalfLife({1e9}, {unit}, 2); // another chemical's row, not listed

    const AverageResult a = f.halfLife(arithmetic, target);
    COMPARE_NEAR(a.mean, arithmeticMean);
    QCOMPARE(a.used, int(values.size()));
    QCOMPARE(a.leftOut, 0);
    COMPARE_NEAR(f.halfLife(geometric, target).mean, geometricMean);
    // The logarithmic mean is expected to give the geometric mean.
    COMPARE_NEAR(f.halfLife(logarithmic, target).mean, geometricMean);
}

void AveragesTest::nullValuesAreIgnored()
{
    Fixture f;
    // The NULL value is skipped, not counted as zero and not counted as left out. (1 + 100)/2 =
    // 50.5 and sqrt(1 × 100) = 10, with 2 used.
    f.addHalfLife({1.0, QVariant(), 100.0}, {"Days", "Days", "Days"});
    const AverageResult a = f.halfLife(arithmetic, "Days");
    COMPARE_NEAR(a.mean, 50.5);
    QCOMPARE(a.used, 2);
    QCOMPARE(a.leftOut, 0);
    COMPARE_NEAR(f.halfLife(geometric, "Days").mean, 10.0);
    COMPARE_NEAR(f.halfLife(logarithmic, "Days").mean, 10.0);
}

void AveragesTest::valuesWithoutUnitColumnAreAveragedAsStored()
{
    Fixture f;
    // Porosity rows: no unit column; the target unit text plays no part.
    f.exec("INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate) "
           "VALUES "
           "(1, 1, 1, 'PO', 0.2), (2, 1, 1, 'PO', 0.4), (3, 1, 1, 'PO', 0.3), (4, 1, 1, 'PO', NULL), "
           "(5, 1, 1, 'HC', 5)");
    // Row 5 is excluded by the WHERE and the NULL row is skipped, so (0.2 + 0.4 + 0.3)/3 = 0.3
    // with 3 used. An empty unit column name means no conversion, so the m/s target and the empty
    // target give the same means.
    const QString where = "WHERE MaterialId = 1 AND Parameter = 'PO'";
    for (const QString& target : {QString("m/s"), QString()}) {
        COMPARE_NEAR(AverageArithmetic(f.db, "BestEstimate", "SoilParameter", "", target, where).mean, 0.3);
        COMPARE_NEAR(AverageGeometric(f.db, "BestEstimate", "SoilParameter", "", target, where).mean,
                     std::cbrt(0.2 * 0.4 * 0.3));
        COMPARE_NEAR(AverageLogarithmic(f.db, "BestEstimate", "SoilParameter", "", target, where).mean,
                     std::cbrt(0.2 * 0.4 * 0.3));
    }
    const AverageResult g = AverageGeometric(f.db, "BestEstimate", "SoilParameter", "", "m/s", where);
    QCOMPARE(g.used, 3);
    QCOMPARE(g.leftOut, 0);
}

void AveragesTest::noRowsGiveZero()
{
    Fixture f;
    f.addHalfLife({QVariant()}, {"Days"}, 2);
    // Chemical 1 has no rows and chemical 2 has only a NULL value. Both give mean 0 and zero
    // counts for all three means, and so does the empty SoilParameter table.
    for (const QString& where : {QString("WHERE ChemicalId = 1"), QString("WHERE ChemicalId = 2")}) {
        for (const Mean& mean : {arithmetic, geometric, logarithmic}) {
            const AverageResult r = f.halfLife(mean, "Days", where);
            QCOMPARE(r.mean, 0.0);
            QCOMPARE(r.used, 0);
            QCOMPARE(r.leftOut, 0);
        }
    }
    for (const Mean& mean : {arithmetic, geometric, logarithmic}) {
        const AverageResult r = mean(f.db, "BestEstimate", "SoilParameter", "", "", "WHERE MaterialId = 1");
        QCOMPARE(r.mean, 0.0);
        QCOMPARE(r.used, 0);
    }
}

void AveragesTest::unconvertibleRowsAreLeftOut_data()
{
    // The unit of each row cannot be converted to Days. Days in lower case counts as such a unit,
    // so unit names match case-sensitively.
    QTest::addColumn<QVariant>("unit");
    QTest::newRow("null unit") << QVariant();
    QTest::newRow("empty unit") << QVariant(QString(""));
    QTest::newRow("unknown unit") << QVariant("Fortnights");
    QTest::newRow("other letter case") << QVariant("days");
    QTest::newRow("other quantity") << QVariant("m/s");
}

void AveragesTest::unconvertibleRowsAreLeftOut()
{
    QFETCH(QVariant, unit);
    Fixture f;
    // Counted as 0, the bad row would drag the arithmetic mean to 67.3 and fail the other two.
    f.addHalfLife({1.0, 7.0, 200.0}, {"Days", unit, "Days"});
    const AverageResult a = f.halfLife(arithmetic, "Days");
    // Only 1 and 200 are used: (1 + 200)/2 = 100.5, and the geometric mean is sqrt(200). The row
    // valued 7 adds one to leftOut.
    COMPARE_NEAR(a.mean, 100.5);
    QCOMPARE(a.used, 2);
    QCOMPARE(a.leftOut, 1);
    const AverageResult g = f.halfLife(geometric, "Days");
    COMPARE_NEAR(g.mean, std::sqrt(200.0));
    QCOMPARE(g.leftOut, 1);
    const AverageResult l = f.halfLife(logarithmic, "Days");
    COMPARE_NEAR(l.mean, std::sqrt(200.0));
    QCOMPARE(l.leftOut, 1);

    // With only such rows nothing is used: the mean is 0, not an error.
    const AverageResult none = f.halfLife(geometric, "Days", "WHERE ChemicalId = 1 AND HalfLifeID = 2");
    QCOMPARE(none.mean, 0.0);
    QCOMPARE(none.used, 0);
    QCOMPARE(none.leftOut, 1);
}

void AveragesTest::manySmallValuesKeepTheirGeometricMean()
{
    Fixture f;
    // Their product (1e-5000) is far below the smallest double.
    f.addHalfLife(repeated(1e-5, 1000), repeated("Days", 1000));
    // The expected 1e-5 rules out taking a root of the running product, which would underflow to
    // zero.
    const AverageResult g = f.halfLife(geometric, "Days");
    COMPARE_NEAR(g.mean, 1e-5);
    QCOMPARE(g.used, 1000);
    COMPARE_NEAR(f.halfLife(logarithmic, "Days").mean, 1e-5);
    // The same in another unit: every value converted first.
    COMPARE_NEAR(f.halfLife(geometric, "Years").mean, 1e-5 * 0.002739726);
}

void AveragesTest::valuesOfZeroOrBelowFailGeometricAndLogarithmic_data()
{
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<double>("arithmeticMean");
    // Worked arithmetic means: (1 + 0 + 5)/3 = 2, (4 - 1)/2 = 1.5 and (-2 - 8)/2 = -5. The
    // arithmetic mean accepts any sign.
    QTest::newRow("a zero") << QVariantList{1.0, 0.0, 5.0} << 2.0;
    QTest::newRow("one negative") << QVariantList{4.0, -1.0} << 1.5;
    // Their product is positive; the mean of their absolute values would be a wrong answer.
    QTest::newRow("two negatives") << QVariantList{-2.0, -8.0} << -5.0;
}

void AveragesTest::valuesOfZeroOrBelowFailGeometricAndLogarithmic()
{
    QFETCH(QVariantList, values);
    QFETCH(double, arithmeticMean);
    Fixture f;
    f.addHalfLife(values, repeated("Days", int(values.size())));
    COMPARE_NEAR(f.halfLife(arithmetic, "Days").mean, arithmeticMean);
    // The two means report different messages for the same values.
    expectError([&] { f.halfLife(geometric, "Days"); }, "The geometric mean needs values greater than 0.");
    expectError([&] { f.halfLife(logarithmic, "Days"); }, "Err calcing Log average");
}

void AveragesTest::namesOutsideTheSchemaAreRefused_data()
{
    QTest::addColumn<QString>("valueColumn");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("unitColumn");
    // Each row puts one name that is not a table or column of the schema: a table name carrying a
    // second statement, an unknown table, a subquery as the value column, a unit column HalfLife
    // lacks, or a table name with a blank.
    QTest::newRow("table with a statement") << "BestEstimateParameterValue"
                                            << "HalfLife; DROP TABLE HalfLife; --"
                                            << "BestEstimateUnit";
    QTest::newRow("unknown table") << "BestEstimateParameterValue"
                                   << "HalfLives"
                                   << "BestEstimateUnit";
    QTest::newRow("value column with a subquery") << "(SELECT 1)"
                                                  << "HalfLife"
                                                  << "BestEstimateUnit";
    QTest::newRow("unit column") << "BestEstimateParameterValue"
                                 << "HalfLife"
                                 << "Unit";
    QTest::newRow("no unit column, bad table") << "BestEstimate"
                                               << "Soil Parameter"
                                               << "";
}

void AveragesTest::namesOutsideTheSchemaAreRefused()
{
    QFETCH(QString, valueColumn);
    QFETCH(QString, table);
    QFETCH(QString, unitColumn);
    Fixture f;
    f.addHalfLife({1.0}, {"Days"});
    for (const Mean& mean : {arithmetic, geometric}) {
        try {
            mean(f.db, valueColumn, table, unitColumn, "Days", "");
            QFAIL("no error");
        } catch (const Error& e) {
            // Arithmetic and geometric must throw Error with a message starting "Unknown ". The
            // logarithmic mean reports its own fixed message instead.
            QVERIFY2(e.message().startsWith("Unknown "), qPrintable(e.message()));
        }
    }
    expectError([&] { logarithmic(f.db, valueColumn, table, unitColumn, "Days", ""); },
                "Err calcing Log average");
    // After every rejected name, the original row still averages, so HalfLife and its row are
    // intact.
    QCOMPARE(f.halfLife(arithmetic, "Days").used, 1);
}

void AveragesTest::queryFailureCarriesTheEngineMessage()
{
    Fixture f;
    for (const Mean& mean : {arithmetic, geometric}) {
        try {
            // The invalid column reaches the engine, and the thrown message must carry the
            // engine's own error text.
            f.halfLife(mean, "Days", "WHERE NoSuchColumn = 1");
            QFAIL("no error");
        } catch (const Error& e) {
            // Each engine words it its own way.
            const char* engineText =
                currentEngine == test::Engine::SQLite ? "no such column" : "does not exist";
            QVERIFY2(e.message().contains(engineText), qPrintable(e.message()));
        }
    }
    expectError([&] { f.halfLife(logarithmic, "Days", "WHERE NoSuchColumn = 1"); },
                "Err calcing Log average");
}

void AveragesTest::rowsAreConvertedLikeConvertValue()
{
    Fixture f;
    // Values with many digits in every time unit and some strangers, in an order that keeps
    // changing the unit from row to row.
    const QStringList units{"Days", "Month", "Years", "Decade", "Weeks", "Years", "Years"};
    // The fixed seed 7 gives the same values and unit order on every run.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> exponent(-6, 6);
    QVariantList values, rowUnits;
    for (int i = 0; i < 500; ++i) {
        // Values span 1e-6 to 1e6. The (1 + 1e-9·i) factor makes each value distinct.
        values << std::pow(10.0, exponent(random)) * (1 + 1e-9 * i);
        rowUnits << units[int(random() % units.size())];
    }
    f.addHalfLife(values, rowUnits);

    double sum = 0, logSum = 0;
    int used = 0, leftOut = 0;
    for (int i = 0; i < values.size(); ++i) {
        bool convertible = false;
        // The reference converts each row with convertValue and counts the rows it refuses as left
        // out.
        const double v = convertValue(values[i].toDouble(), rowUnits[i].toString(), "Years", &convertible);
        if (!convertible) {
            ++leftOut;
            continue;
        }
        sum += v;
        logSum += std::log(v);
        ++used;
    }
    const AverageResult a = f.halfLife(arithmetic, "Years");
    // Equality here is exact, not within tolerance. The mean under test must reproduce the
    // reference sum divided by used bit for bit.
    QVERIFY2(a.mean == sum / used,
             qPrintable(QString::number(a.mean, 'g', 17) + " vs " + QString::number(sum / used, 'g', 17)));
    QCOMPARE(a.used, used);
    QCOMPARE(a.leftOut, leftOut);
    COMPARE_NEAR(f.halfLife(geometric, "Years").mean, std::exp(logSum / used));
}

// Their sum passes the largest number; their mean does not.
void AveragesTest::largeValuesKeepTheirArithmeticMean()
{
    Fixture f;
    // The sum 4.2e308 exceeds the largest double, about 1.8e308, but the mean 1.4e308 does not.
    // The mean is still expected within the relative tolerance, not as an overflow.
    f.addHalfLife({1.5e308, 1.7e308, 1.0e308}, repeated("Days", 3));
    const AverageResult r = f.halfLife(arithmetic, "Days");
    COMPARE_NEAR(r.mean, 1.4e308);
    QCOMPARE(r.used, 3);
    // Without a unit column the engine averages, and its sum overflows the same way.
    f.exec("INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate) "
           "VALUES (1, 1, 1, 'PO', 1.5e308), (2, 1, 1, 'PO', 1.7e308)");
    // (1.5e308 + 1.7e308)/2 = 1.6e308.
    COMPARE_NEAR(
        AverageArithmetic(f.db, "BestEstimate", "SoilParameter", "", "", "WHERE MaterialId = 1").mean,
        1.6e308);
}

void AveragesTest::resultsBeyondTheRangeAreErrors_data()
{
    QTest::addColumn<int>("mean"); // 0 arithmetic, 1 geometric
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");
    // Both means expect the same ResultOverflow text, which names the target unit.
    const QString converted = QStringLiteral(
        "A value converted into Days is too large to be represented, so no mean can be given.");
    QTest::newRow("arithmetic") << 0 << "Days" << converted;
    QTest::newRow("geometric") << 1 << "Days" << converted;
}

// 1e306 years are more days than a number holds: an error, never INF.
void AveragesTest::resultsBeyondTheRangeAreErrors()
{
    QFETCH(int, mean);
    QFETCH(QString, target);
    QFETCH(QString, message);
    Fixture f;
    f.addHalfLife({1e306, 2.0}, {"Years", "Years"});
    try {
        const AverageResult r = f.halfLife(mean == 0 ? arithmetic : geometric, target);
        QFAIL(qPrintable(QStringLiteral("no error, mean %1").arg(r.mean)));
    } catch (const ResultOverflow& e) {
        QCOMPARE(e.message(), message);
    }
    // The logarithmic mean keeps its own message.
    expectError([&] { f.halfLife(logarithmic, target); }, QStringLiteral("Err calcing Log average"));
}

// A mean that fails on its first row of many stops the read there; the same connection then
// gives the next mean (a server still sending rows would refuse every further query).
void AveragesTest::aFailureWhileRowsStreamLeavesTheConnectionUsable()
{
    Fixture f;
    // The overflowing value is inserted first, ahead of 5000 rows of 2.0.
    QVariantList values{1e306};
    for (int i = 0; i < 5000; ++i)
        values << 2.0;
    f.addHalfLife(values, repeated("Years", int(values.size())));
    f.addHalfLife({3.0, 5.0}, {"Days", "Days"}, 2);
    QVERIFY_THROWS_EXCEPTION(ResultOverflow, f.halfLife(arithmetic, "Days"));
    const AverageResult r = f.halfLife(arithmetic, "Days", "WHERE ChemicalId = 2");
    QCOMPARE(r.mean, 4.0);
    QCOMPARE(r.used, 2);
    QSqlQuery query(f.db.connection());
    QVERIFY2(query.exec("SELECT count(*) FROM HalfLife") && query.next(),
             qPrintable(query.lastError().text()));
    // A plain count on the same connection must still succeed: 5001 rows of chemical 1 plus 2 of
    // chemical 2 = 5003.
    QCOMPARE(query.value(0).toInt(), 5003);
}

// Within a read scope the average and the statistics of the same rows come from one read: a row
// written in between is not seen there, and the kept rows convert as read rows do (units, nulls).
void AveragesTest::aReadScopeReadsRepeatedRowsOnce()
{
    Fixture f;
    // The rows are 1 Days, 30 Month, 7 with a NULL unit and 2.5 Years. The NULL-unit row is left
    // out, so 3 are used. The Years means are computed before the scope opens, to compare against
    // later.
    f.addHalfLife({1.0, 30.0, 7.0, 2.5}, {"Days", "Month", QVariant(), "Years"});
    const AverageResult inYears = f.halfLife(arithmetic, "Years");
    const AverageResult geometricInYears = f.halfLife(geometric, "Years");
    auto statistics = [&] {
        return StatisticsOf(f.db, "BestEstimateParameterValue", "HalfLife", "BestEstimateUnit", "Days",
                            "WHERE ChemicalId = 1");
    };
    {
        const ValueReadScope scope;
        const AverageResult first = f.halfLife(arithmetic, "Days");
        // Added after the first read of chemical 1 inside the scope. The statistics and the later
        // Years means still see only the earlier rows: max is 2.5 × 365 = 912.5 days, with 3 used.
        f.addHalfLife({1000.0}, {"Days"});
        const Statistics s = statistics();
        QCOMPARE(first.used, 3);
        QCOMPARE(s.used, 3);
        QCOMPARE(s.leftOut, 1);
        QCOMPARE(s.max, 2.5 * 365);
        const AverageResult again = f.halfLife(arithmetic, "Years");
        QCOMPARE(again.mean, inYears.mean);
        QCOMPARE(again.leftOut, inYears.leftOut);
        QCOMPARE(f.halfLife(geometric, "Years").mean, geometricInYears.mean);
        // Other rows are read afresh.
        f.addHalfLife({4.0}, {"Days"}, 2);
        QCOMPARE(f.halfLife(arithmetic, "Days", "WHERE ChemicalId = 2").used, 1);
        // After the read of chemical 2, reading chemical 1 again sees the 1000-day row as well,
        // with 4 used.
        QCOMPARE(f.halfLife(arithmetic, "Days").used, 4);
    }
    // Once the scope has ended, the statistics see all four usable rows.
    QCOMPARE(statistics().used, 4);
}

// A number column of another type than the values' (here the integer chemical key) averages too.
void AveragesTest::integerColumnsAverageAsNumbers()
{
    Fixture f;
    f.addHalfLife({1.0, 2.0}, {"Days", "Days"}, 1);
    f.addHalfLife({1.0}, {"Days"}, 2);
    const AverageResult r =
        AverageGeometric(f.db, "ChemicalId", "HalfLife", "BestEstimateUnit", "Days", "WHERE HalfLifeID > 0");
    COMPARE_NEAR(r.mean, std::cbrt(2.0));
    QCOMPARE(r.used, 3);
}

QTEST_GUILESS_MAIN(AveragesTest)
#include "tst_averages.moc"
