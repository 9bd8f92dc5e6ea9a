/*
 * Checks the figures the calc layer derives from values: how many rows are used and how many left
 * out, min, median, max, mean, SD, and the geometric mean and SD. Listed rows are parsed by
 * pairsOf into ValuePair records and handed to statisticsOfPairs with a target unit.
 * describeValues is driven directly for the range-edge and median checks. The database test fills
 * a template copy and reads it through StatisticsOf under both row readers, then cross-checks the
 * means against AverageArithmetic and AverageGeometric. Figures that may be missing go through
 * COMPARE_FIGURE, where a NaN in a data row means the figure must be absent.
 */
#include "TestEnvironment.h"
#include "calc/Statistics.h"
#include "data/Averages.h"
#include "data/Database.h"
#include "data/ValueRows.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using namespace strativa;

namespace {

// Marks an expected figure as absent in the data tables; COMPARE_FIGURE tests it with std::isnan,
// because NaN never compares equal to itself.
constexpr double none = std::numeric_limits<double>::quiet_NaN();

// "2 Days" is a value with a unit, "2 -" a value whose unit is null, "2" a value without unit.
QList<ValuePair> pairsOf(const QStringList& rows)
{
    QList<ValuePair> pairs;
    for (const QString& row : rows) {
        // indexOf gives -1 when the row has no blank, and left(-1) then returns the whole row:
        // "0.25" yields value 0.25 with a null unit, while "9 Days" splits into 9 and "Days".
        const qsizetype blank = row.indexOf(QLatin1Char(' '));
        ValuePair pair;
        pair.value = row.left(blank).toDouble();
        // Everything after the first blank is the unit, so a unit may itself contain blanks.
        const QString unit = blank < 0 ? QString() : row.mid(blank + 1);
        // A lone dash stands for a NULL unit: "100 -" gives 100 with a null QString, unlike "5
        // furlongs", whose unknown unit is kept as text.
        pair.unit = unit == QLatin1String("-") ? QString() : unit;
        pairs << pair;
    }
    return pairs;
}

bool near(double actual, double expected)
{
    // Relative tolerance of 1e-12 of the larger magnitude: for an expected 4.8, a result within
    // about 4.8e-12 passes. When both values are 0 the bound is 0, so only an exact 0 passes.
    return std::abs(actual - expected) <= 1e-12 * std::max(std::abs(actual), std::abs(expected));
}

QString text(double value)
{
    // 17 significant digits print any two different doubles as different text in failure messages.
    return QString::number(value, 'g', 17);
}

// Compares a figure that may be missing; NaN expects it missing.
#define COMPARE_FIGURE(actual, expected)                                                                     \
    do {                                                                                                     \
        const std::optional<double> a_ = (actual);                                                           \
        const double e_ = (expected);                                                                        \
        if (std::isnan(e_))                                                                                  \
            QVERIFY2(!a_, qPrintable(QStringLiteral("%1 = %2, expected none").arg(#actual, text(*a_))));     \
        else                                                                                                 \
            QVERIFY2(a_&& near(*a_, e_),                                                                     \
                     qPrintable(QStringLiteral("%1 = %2, expected %3")                                       \
                                    .arg(#actual, a_ ? text(*a_) : QStringLiteral("none"), text(e_))));      \
    } while (false)

} // namespace

// Each slot is a Qt Test function; each _data slot fills the table rows that the slot of the same
// name reads with QFETCH.
class StatisticsTest final : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function; the C locale keeps number text on a dot decimal whatever the
    // machine's locale is.
    void init() { QLocale::setDefault(QLocale::c()); }

    void figuresOfListedRows_data();
    void figuresOfListedRows();
    void medianMatchesASortedCopy();
    void figuresAtTheEdgesOfTheNumberRange_data();
    void figuresAtTheEdgesOfTheNumberRange();
    void rowsFromTheDatabaseMatchTheAverages();
};

// The expected figures were worked out apart from the program (a spreadsheet's MIN, MEDIAN, MAX,
// AVERAGE, STDEV.S, GEOMEAN and EXP(STDEV.S(LN(...)))) on the converted values named per row.
void StatisticsTest::figuresOfListedRows_data()
{
    // Columns in the order the rows stream their values: used and leftOut are row counts, the rest
    // are expected figures, with NaN where none is expected.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("used");
    QTest::addColumn<int>("leftOut");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("median");
    QTest::addColumn<double>("max");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("sd");
    QTest::addColumn<double>("geometricMean");
    QTest::addColumn<double>("geometricSd");
    QTest::addColumn<QString>("problem");

    // The message expected in geometricProblem when a value is 0 or below; rows that do yield
    // geometric figures expect an empty string.
    const QString positiveOnly = QStringLiteral("The geometric mean needs values greater than 0.");
    // 2, 4, 4, 5, 9
    QTest::newRow("odd count") << QStringList{"9 Days", "4 Days", "2 Days", "5 Days", "4 Days"} << "Days" << 5
                               << 0 << 2.0 << 4.0 << 9.0 << 4.8 << 2.588435821108957 << 4.282254736676648
                               << 1.7152947866371697 << QString();
    // 1, 10, 100, 1000: the median is the mean of 10 and 100.
    QTest::newRow("even count") << QStringList{"1000 Days", "1 Days", "100 Days", "10 Days"} << "Days" << 4
                                << 0 << 1.0 << 55.0 << 1000.0 << 277.75 << 483.5703154661171
                                << 31.62277660168379 << 19.543144750635523 << QString();
    // A single value leaves n - 1 = 0 in the sample SD, so both SDs are expected absent, while the
    // mean and the geometric mean equal the value.
    QTest::newRow("one row") << QStringList{"7 Days"} << "Days" << 1 << 0 << 7.0 << 7.0 << 7.0 << 7.0 << none
                             << 7.0 << none << QString();
    // 3 and 6 used; a null unit, an unknown unit and a length are left out.
    QTest::newRow("rows left out") << QStringList{"3 Days", "100 -", "5 furlongs", "6 Days", "2 m"} << "Days"
                                   << 2 << 3 << 3.0 << 4.5 << 6.0 << 4.5 << 2.1213203435596424
                                   << 4.242640687119285 << 1.6325269194381526 << QString();
    // No row converts to Days, so used is 0 and every figure is absent; the 0.0 given for min,
    // median and max is never compared, because the test skips them when used is 0.
    QTest::newRow("all rows left out") << QStringList{"3 m", "4 -"} << "Days" << 0 << 2 << 0.0 << 0.0 << 0.0
                                       << none << none << none << none << QString();
    // -1, 0, 3, 8: no geometric figures, the others as usual.
    QTest::newRow("values of 0 and below")
        << QStringList{"3 Days", "-1 Days", "8 Days", "0 Days"} << "Days" << 4 << 0 << -1.0 << 1.5 << 8.0
        << 2.5 << 4.041451884327381 << none << none << positiveOnly;
    // 1 Years = 365 Days, 2 Month = 60 Days, 100 Days: ranked as 60, 100, 365 (as stored the
    // numbers would rank 1, 2, 100).
    QTest::newRow("mixed units converted before ranking")
        << QStringList{"1 Years", "100 Days", "2 Month"} << "Days" << 3 << 0 << 60.0 << 100.0 << 365.0
        << 175.0 << 165.75584454250776 << 129.86178604402838 << 2.5362992156250317 << QString();
    // Without a unit column the values are taken as stored.
    QTest::newRow("no unit column") << QStringList{"0.25", "0.35", "0.3"} << "" << 3 << 0 << 0.25 << 0.3
                                    << 0.35 << 0.3 << 0.05 << 0.29719609763815646 << 1.1834484033585824
                                    << QString();
}

void StatisticsTest::figuresOfListedRows()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, target);
    QFETCH(int, used);
    QFETCH(int, leftOut);
    QFETCH(double, min);
    QFETCH(double, median);
    QFETCH(double, max);
    QFETCH(double, mean);
    QFETCH(double, sd);
    QFETCH(double, geometricMean);
    QFETCH(double, geometricSd);
    QFETCH(QString, problem);

    // The third argument is false only for the row with an empty target, the one whose values
    // carry no unit.
    const Statistics s = statisticsOfPairs(pairsOf(rows), target, !target.isEmpty());
    QCOMPARE(s.used, used);
    QCOMPARE(s.leftOut, leftOut);
    // min, median and max are checked only when some row was used; otherwise the data row carries
    // 0 for them.
    if (used > 0) {
        COMPARE_FIGURE(s.min, min);
        COMPARE_FIGURE(s.median, median);
        COMPARE_FIGURE(s.max, max);
    }
    COMPARE_FIGURE(s.mean, mean);
    COMPARE_FIGURE(s.sd, sd);
    COMPARE_FIGURE(s.geometricMean, geometricMean);
    COMPARE_FIGURE(s.geometricSd, geometricSd);
    // An empty expected string requires geometricProblem to be empty as well.
    QCOMPARE(s.geometricProblem, problem);
}

// Values whose sum or squared deviations pass the largest number, or whose squares vanish below
// the smallest, still have a mean and an SD (worked out on the values divided by their scale).
void StatisticsTest::figuresAtTheEdgesOfTheNumberRange_data()
{
    QTest::addColumn<QList<double>>("list");
    QTest::addColumn<double>("mean");
    QTest::addColumn<double>("sd");
    // 1.5e308 + 1.6e308 = 3.1e308 is past the largest double (about 1.8e308), so a plain sum
    // becomes infinity; the SD is 0.1e308 / sqrt(2) = 7.07e306.
    QTest::newRow("sum beyond the largest number")
        << QList<double>{1.5e308, 1.6e308} << 1.55e308 << 7.071067811865475e306;
    // The mean is 0.6e308 and the deviations are 0.6e308, -1.2e308 and 0.6e308, whose squares
    // overflow; sqrt((0.36 + 1.44 + 0.36) / 2) = sqrt(1.08) gives the 1.039e308 SD.
    QTest::newRow("squared deviations beyond the largest number")
        << QList<double>{1.2e308, -0.6e308, 1.2e308} << 0.6e308 << 1.0392304845413265e308;
    // Both values are subnormal. Their squares, near 1e-620, vanish to 0, which would leave an SD
    // of 0 instead of sqrt(2) * 1e-310.
    QTest::newRow("values below the smallest normal number")
        << QList<double>{1e-310, 3e-310} << 2e-310 << 1.4142135623730951e-310;
    // The same list as the odd-count row, so handling of the range edges must not change ordinary
    // figures.
    QTest::newRow("ordinary values keep their figures")
        << QList<double>{2, 4, 4, 5, 9} << 4.8 << 2.588435821108957;
}

void StatisticsTest::figuresAtTheEdgesOfTheNumberRange()
{
    QFETCH(QList<double>, list);
    // describeValues takes a std::vector, hence the copy from the fetched QList.
    std::vector<double> values(list.begin(), list.end());
    QFETCH(double, mean);
    QFETCH(double, sd);
    const Statistics s = describeValues(values);
    // Subnormal values carry fewer digits: compared to 1e-9 of the figure.
    const auto close = [](const std::optional<double>& a, double e) {
        return a && std::abs(*a - e) <= 1e-9 * std::abs(e);
    };
    QVERIFY2(close(s.mean, mean),
             qPrintable(QStringLiteral("mean %1, expected %2")
                            .arg(s.mean ? text(*s.mean) : QStringLiteral("none"), text(mean))));
    QVERIFY2(
        close(s.sd, sd),
        qPrintable(
            QStringLiteral("SD %1, expected %2").arg(s.sd ? text(*s.sd) : QStringLiteral("none"), text(sd))));
}

// The median by selection against the middle of a fully sorted copy, odd and even counts.
void StatisticsTest::medianMatchesASortedCopy()
{
    // A fixed seed makes every run draw the same values, so a failure repeats at the same n.
    std::mt19937 random(16);
    std::uniform_real_distribution<double> value(-1000, 1000);
    for (int n = 1; n <= 60; ++n) {
        std::vector<double> values(static_cast<std::size_t>(n));
        // Rounding to whole numbers in -1000..1000 makes ties likely among up to 60 draws. It also
        // keeps every median exactly representable, which lets the check use ==.
        for (double& v : values)
            v = std::round(value(random)); // repeated values included
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        // Odd n takes the middle element: n = 5 gives sorted[2]. Even n averages the two middle
        // ones: n = 4 gives (sorted[1] + sorted[2]) / 2.
        const double expected = n % 2 ? sorted[std::size_t(n / 2)]
                                      : (sorted[std::size_t(n / 2 - 1)] + sorted[std::size_t(n / 2)]) / 2;
        const Statistics s = describeValues(values);
        QVERIFY2(
            s.median == expected,
            qPrintable(
                QStringLiteral("n %1: median %2, expected %3").arg(n).arg(text(s.median), text(expected))));
        // min and max must also equal the ends of the sorted copy.
        QCOMPARE(s.min, sorted.front());
        QCOMPARE(s.max, sorted.back());
    }
}

// The window's rows read through either row reader give the figures of the pairs, and the same
// means as the average box.
void StatisticsTest::rowsFromTheDatabaseMatchTheAverages()
{
    test::TestEnvironment env;
    Database db(QStringLiteral("statistics-test"));
    db.setPath(env.copyTemplate());
    // The database opens on the path returned by env.copyTemplate(); all inserts below go through
    // the same connection.
    db.open();
    QSqlQuery query(db.connection());
    QVERIFY2(
        query.exec("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene'), (2, 'Toluene')"),
        qPrintable(query.lastError().text()));
    QVERIFY2(query.exec("INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Handbook', 'HL')"),
             qPrintable(query.lastError().text()));
    // The same mix as the mixed-units rows: Years, Days and Month convert to the target, the "3 m"
    // length does not.
    const QStringList rows{"1 Years", "100 Days", "2 Month", "3 m", "12.5 Days"};
    query.prepare("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
                  "BestEstimateUnit) VALUES (?, ?, 1, ?, ?)");
    const QList<ValuePair> pairs = pairsOf(rows);
    // HalfLifeID runs 1 to 5, every row belongs to ChemicalId 1, and each bound unit is the pair's
    // non-null unit text.
    for (int i = 0; i < pairs.size(); ++i) {
        query.addBindValue(i + 1);
        query.addBindValue(1);
        query.addBindValue(pairs[i].value);
        query.addBindValue(pairs[i].unit);
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }
    // Another chemical's row, a null value: neither counts.
    QVERIFY(
        query.exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
                   "BestEstimateUnit) VALUES (10, 2, 1, 5, 'Days'), (11, 1, 1, NULL, 'Days')"));

    // The filter drops row 10, which belongs to chemical 2; row 11 is selected, but its NULL value
    // counts as neither used nor left out.
    const QString where = QStringLiteral("WHERE ChemicalId = 1");
    // The reference figures come from the in-memory pairs converted to Years.
    const Statistics expected = statisticsOfPairs(pairs, "Years");
    for (const bool sqliteApi : {true, false}) {
        // Selects which of the two row readers StatisticsOf uses for this pass.
        detail::setSqliteRowReader(sqliteApi);
        const Statistics s =
            StatisticsOf(db, "BestEstimateParameterValue", "HalfLife", "BestEstimateUnit", "Years", where);
        // Restored before any check, because a failing QCOMPARE returns from the test at once and
        // would otherwise leave the other reader selected.
        detail::setSqliteRowReader(true);
        // The 4 used rows are the Years, Days, Month and 12.5 Days rows; the one left out is "3
        // m".
        QCOMPARE(s.used, 4);
        QCOMPARE(s.leftOut, 1);
        QCOMPARE(s.median, expected.median);
        // Dereferenced directly: with four positive values both SDs are expected to be present.
        QCOMPARE(*s.sd, *expected.sd);
        QCOMPARE(*s.geometricSd, *expected.geometricSd);
        const AverageResult a = AverageArithmetic(db, "BestEstimateParameterValue", "HalfLife",
                                                  "BestEstimateUnit", "Years", where);
        const AverageResult g = AverageGeometric(db, "BestEstimateParameterValue", "HalfLife",
                                                 "BestEstimateUnit", "Years", where);
        // The statistics' means must match the separate average functions run on the same column,
        // unit and filter.
        QCOMPARE(*s.mean, a.mean);
        QCOMPARE(*s.geometricMean, g.mean);
    }
}

QTEST_GUILESS_MAIN(StatisticsTest)
#include "tst_statistics.moc"
