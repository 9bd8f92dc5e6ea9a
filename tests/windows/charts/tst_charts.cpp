// The chart windows on the model side (series, left-out rows, fit, range order) and the pictures
// they save, driven over the parameter windows they follow.
#include "WindowFixture.h"

#include "calc/UnitConversion.h"
#include "data/ChartRows.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "windows/charts/ChartAxes.h"
#include "windows/charts/ChartImage.h"
#include "windows/charts/ChartModel.h"
#include "windows/charts/ChartRenderers.h"
#include "windows/charts/uChart.h"
#include "windows/parameters/uAdsorption.h"
#include "windows/parameters/uDispersivity.h"
#include "windows/parameters/uEPAPriorityPollutants.h"
#include "windows/parameters/uHalfLife.h"
#include "windows/parameters/uSoilParameter.h"

#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScatterSeries>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include <cmath>
#include <optional>

using namespace strativa;
using namespace strativa::test;

namespace {

// Compares with a tolerance that is absolute up to a magnitude of 1 and relative above it. For an
// expected 730 and a tolerance of 1e-12, values within 7.3e-10 of 730 pass.
bool near(double actual, double expected, double tolerance = 1e-9)
{
    return std::abs(actual - expected) <= tolerance * std::max(1.0, std::abs(expected));
}

// On failure, prints the text of the actual expression and both numbers to 17 significant digits,
// so a difference in the last bits still shows. Both arguments are evaluated twice, so they must
// have no side effects.
#define COMPARE_NEAR(actual, expected, tolerance)                                                            \
    QVERIFY2(near((actual), (expected), (tolerance)),                                                        \
             qPrintable(QStringLiteral("%1 = %2, expected %3")                                               \
                            .arg(#actual, QString::number((actual), 'g', 17),                                \
                                 QString::number((expected), 'g', 17))))

} // namespace

// Qt Test runs each private slot as a test case, and each `_data` slot feeds its namesake one row
// at a time. `init` and `cleanup` run around every row, so each case gets a fresh fixture,
// parameter window and chart window.
class TestCharts final : public QObject {
    Q_OBJECT

private slots:
    // Resets the default locale to C for every case, so expected texts such as "0.0005" use a
    // decimal point even after a case that switched to German. Then it builds a fresh fixture with
    // two "HL" references, whose ids later half-life rows use.
    void init();
    // `QPointer` turns null when its object has already been destroyed, so deleting through
    // `data()` is then a no-op. Both windows go before the fixture whose context they were built
    // on.
    void cleanup();

    void shortReferenceLabels_data();
    void shortReferenceLabels();
    void valueSeriesHoldTheListedRowsByReference();
    void clickOnADotSelectsItsRow();
    void hoverShowsValueUnitCommentAndReference();
    void chemicalPropertiesDotsCarryTheirLinkedReferences();
    void powerLawFitRecoversItsParameters();
    void rangeChartOrderAndEnds();
    void dispersivityChartHighlightsTheMaterial();
    void savedPicturesAreValidAndSized_data();
    void savedPicturesAreValidAndSized();
    void everyReferenceRowIsNamedAndTheLegendKeepsMeanAndMedian_data();
    void everyReferenceRowIsNamedAndTheLegendKeepsMeanAndMedian();
    void titlesNameItemFieldAndUnit_data();
    void titlesNameItemFieldAndUnit();
    void axisTicksReadInTheLocale_data();
    void axisTicksReadInTheLocale();
    void chartWindowStaysInsideTheArea_data();
    void chartWindowStaysInsideTheArea();
    void mdiChartOpensInsideAndRisesWithItsWindow();
    void dotTipStaysWhileThePointerRests();
    void saveSuggestsAFolderThatExists();
    void rangeEndsPairByReferenceAndCondition_data();
    void rangeEndsPairByReferenceAndCondition();
    void censoredValuesAreOpenAndLeftOutOfMeanAndMedian();
    void legendKeysTheMarksDrawn_data();
    void legendKeysTheMarksDrawn();
    void tipsNameTheRangeAndTheSign();
    void rangeChartPairsEachReferencesEndsPerMaterial();
    void dispersivityBeyondALimitIsOpenAndOutOfTheFit();
    void narrowChartKeepsItsAxisAndPutsTheLegendBelow_data();
    void narrowChartKeepsItsAxisAndPutsTheLegendBelow();

private:
    // Inserts one half-life row for `chemical` with the next id from `NextId`, and returns that id
    // so a caller can set further columns on the same row. An empty comment is stored as given,
    // not as NULL.
    int addHalfLife(int chemical, double value, const QString& unit, int reference,
                    const QString& comment = {});
    // Rows of chemical 1 in Days from "H|kind|qualifier|condition|value" (H: Howard, M: Mackay).
    void addKindRows(const QStringList& rows);
    // Builds the shared half-life case. Benzene gets 2 Years, 10 Days, 3 m and 6 Month, and
    // Toluene gets 1 Day. The chart opens on the first chemical without any unit being chosen.
    TfrmChart* openHalfLifeChart();
    // Adds Benzene only when no earlier step did, so a case may insert its own Benzene rows first.
    // It then adds the kind rows and refreshes the chart so its model reflects them.
    TfrmChart* openKindChart(const QStringList& rows);
    // Shows the window, converts to `unit` where one is given, and opens its chart, on `view` if given.
    TfrmChart* chartOf(TfrmParameterBase* window, const QString& unit = {},
                       std::optional<TfrmChart::View> view = {});

    // Rebuilt by `init` and released last in `cleanup`, after both windows.
    std::unique_ptr<WindowFixture> f_;
    // Guarded pointers, so `cleanup` and cases that delete early never delete an object twice.
    QPointer<TfrmParameterBase> window_;
    QPointer<TfrmChart> chart_;
    // Ids of the two "HL" references added in `init`; "H" and "M" in kind rows pick between them.
    int howard_ = 0;
    int mackay_ = 0;
};

void TestCharts::init()
{
    // `QLocale::setDefault` is global, so without this reset a German default set by one case
    // would carry into the next.
    QLocale::setDefault(QLocale::c());
    f_ = std::make_unique<WindowFixture>();
    howard_ =
        f_->addReference("Howard, P.H. et al. (1991) Handbook of environmental degradation rates", "HL");
    mackay_ = f_->addReference("Mackay, D. and Shiu, W.Y. 2006. Physical-chemical properties", "HL");
}

void TestCharts::cleanup()
{
    delete chart_.data();
    delete window_.data();
    f_.reset();
}

int TestCharts::addHalfLife(int chemical, double value, const QString& unit, int reference,
                            const QString& comment)
{
    const int id = NextId(f_->db(), "HalfLifeID", "HalfLife");
    f_->exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
             "BestEstimateUnit, Comments) VALUES (?, ?, ?, ?, ?, ?)",
             {id, chemical, reference, value, unit, comment});
    return id;
}

void TestCharts::addKindRows(const QStringList& rows)
{
    for (const QString& row : rows) {
        // Each row must split into exactly five fields. For example, "M||<||1" means reference
        // `mackay_`, no kind, qualifier "<", no condition and value 1.
        const QStringList f = row.split(QLatin1Char('|'));
        // QCOMPARE in a helper records the failure and leaves only this helper, skipping the
        // remaining rows.
        QCOMPARE(f.size(), 5);
        const int id = NextId(f_->db(), "HalfLifeID", "HalfLife");
        // Empty fields are stored as NULL, not as empty strings, so the chart sees them as absent.
        const auto orNull = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
        f_->exec(
            "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
            "BestEstimateUnit, Kind, Qualifier, Condition) VALUES (?, 1, ?, ?, 'Days', ?, ?, ?)",
            {id, f[0] == "H" ? howard_ : mackay_, f[4].toDouble(), orNull(f[1]), orNull(f[2]), orNull(f[3])});
    }
}

TfrmChart* TestCharts::openKindChart(const QStringList& rows)
{
    // Cases that add Benzene and extra rows themselves before calling this must not add it a
    // second time.
    if (f_->count("SELECT Count(*) FROM CHEMICAL WHERE Cod_Chemical = 1") == 0)
        f_->addChemical(1, "Benzene");
    addKindRows(rows);
    // `chartOf` stores the window in `window_`, so `cleanup` deletes it.
    chartOf(new TfrmHalfLife(f_->context()));
    // Refreshes explicitly so the model is rebuilt from all rows inserted before the chart opened.
    chart_->refresh();
    return chart_;
}

TfrmChart* TestCharts::chartOf(TfrmParameterBase* window, const QString& unit,
                               std::optional<TfrmChart::View> view)
{
    // Kept in `window_` so that `cleanup` owns it, whatever happens to the test.
    window_ = window;
    // Shown before the unit is set and the chart opened, since the chart follows the live window.
    window_->show();
    // The unit is chosen before the chart opens, so the chart's first model is already in that
    // unit.
    if (!unit.isEmpty())
        child<QComboBox>(window_, "cboUnitConversion")->setCurrentText(unit);
    chart_ = openChartWindow(f_->context(), window_);
    // The view is switched after opening; without a view the chart stays on the one it opened
    // with.
    if (view)
        chart_->setView(*view);
    return chart_;
}

TfrmChart* TestCharts::openHalfLifeChart()
{
    f_->addChemical(1, "Benzene");
    f_->addChemical(2, "Toluene");
    // Stored in Years with a comment. The chart expects 730 Days, so a year counts 365 days here.
    addHalfLife(1, 2, "Years", howard_, "aerobic");
    addHalfLife(1, 10, "Days", mackay_);
    // A length unit for a half-life: it cannot be converted to Days, so this row is listed as left
    // out, not drawn.
    addHalfLife(1, 3, "m", mackay_, "wrong unit");
    // Expected as 180 Days, so a month counts 30 days here.
    addHalfLife(1, 6, "Month", howard_);
    // Belongs to another chemical, so it is not in Benzene's chart until the search switches
    // items.
    addHalfLife(2, 1, "Days", howard_);
    chartOf(new TfrmHalfLife(f_->context()));
    return chart_;
}

// Expected short labels: the first author's surname, "et al." when a second author is named before
// the year, and the year. A citation without a year is kept whole, and an empty one becomes "(no
// reference)".
void TestCharts::shortReferenceLabels_data()
{
    QTest::addColumn<QString>("citation");
    QTest::addColumn<QString>("label");
    QTest::newRow("initials and year in brackets") << "Howard, P.H. et al. (1991) Handbook"
                                                   << "Howard et al. 1991";
    QTest::newRow("two authors, year after") << "Freeze and Cherry 1979"
                                             << "Freeze et al. 1979";
    QTest::newRow("one author, initials") << "Freeze R.A. 1979. Groundwater"
                                          << "Freeze 1979";
    QTest::newRow("year at the end")
        << "Domenico P.A., Schwartz F.W.: Physical and chemical hydrogeology, 1998"
        << "Domenico 1998";
    // An "and" after the year belongs to the title, so the label shows one author only.
    QTest::newRow("and in the title after the year") << "Freeze R.A. 1979. Groundwater and its environment"
                                                     << "Freeze 1979";
    QTest::newRow("no year") << "Field tests"
                             << "Field tests";
    QTest::newRow("empty") << ""
                           << "(no reference)";
}

void TestCharts::shortReferenceLabels()
{
    QFETCH(QString, citation);
    QFETCH(QString, label);
    QCOMPARE(shortReferenceLabel(citation), label);
}

// Every listed row with a convertible unit is one dot in the chosen unit, in its reference's
// series and colour; the row in m is listed under the chart, not drawn; the chart follows the unit.
void TestCharts::valueSeriesHoldTheListedRowsByReference()
{
    TfrmChart* chart = openHalfLifeChart();
    const ValueChartModel& m = chart->valueModel();
    // No unit was chosen, and the chart shows Days for rows stored in Years, Days and Month.
    QCOMPARE(m.unit, QString("Days"));
    QCOMPARE(m.series.size(), 2);
    // One series per reference, labelled by its short form.
    QCOMPARE(m.series[0].label, QString("Howard et al. 1991"));
    QCOMPARE(m.series[1].label, QString("Mackay et al. 2006"));
    QList<double> howard;
    for (const ChartPoint& p : m.series[0].points)
        howard << p.shown;
    // The 2 Years row becomes 730 and the 6 Month row becomes 180, in the order the rows were
    // inserted.
    QCOMPARE(howard, (QList<double>{730, 180}));
    QCOMPARE(m.series[1].points.size(), 1);
    QCOMPARE(m.series[1].points[0].shown, 10.0);
    // Only the row in m is left out; the other Benzene rows convert.
    QCOMPARE(m.leftOut.size(), 1);
    QCOMPARE(m.leftOut[0].unit, QString("m"));
    // The value axis is logarithmic for these values.
    QVERIFY(m.logAxis);
    // Mean of 730, 180 and 10 is 920/3, about 306.67; the median of the sorted 10, 180, 730 is
    // 180.
    COMPARE_NEAR(*m.mean, (730 + 180 + 10) / 3.0, 1e-12);
    QCOMPARE(*m.median, 180.0);

    // The drawn series: the same values and colours, one series per reference.
    QList<QScatterSeries*> dots;
    // Only scatter series are taken, since the chart also holds line series such as the mean and
    // the median.
    for (QAbstractSeries* s : chart->chart()->series())
        if (auto* scatter = qobject_cast<QScatterSeries*>(s))
            dots << scatter;
    // Two reference series are drawn, matching the model.
    QCOMPARE(dots.size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(dots[i]->name(), m.series[i].label);
        QCOMPARE(dots[i]->color(), m.series[i].colour);
        QCOMPARE(dots[i]->count(), m.series[i].points.size());
        for (int k = 0; k < dots[i]->count(); ++k)
            QCOMPARE(dots[i]->at(k).x(), m.series[i].points[k].shown);
    }
    QVERIFY(m.series[0].colour != m.series[1].colour);
    auto* leftOut = chart->findChild<QLabel*>("lblLeftOutValues");
    QVERIFY(!leftOut->isHidden());
    // The left-out row is listed as its stored value and unit, followed by its reference's short
    // label.
    QVERIFY2(leftOut->text().contains("3 m (Mackay et al. 2006)"), qPrintable(leftOut->text()));

    // Another unit: the chart follows once the window has settled.
    child<QComboBox>(window_, "cboUnitConversion")->setCurrentText("Years");
    // The chart follows the window only after the window's own update has run, so QTRY retries
    // until the unit has changed or it times out.
    QTRY_COMPARE(chart->valueModel().unit, QString("Years"));
    // Compared with `convertValue` itself, not a typed number, so any rounding in the conversion
    // cannot fail the check.
    QCOMPARE(chart->valueModel().series[1].points[0].shown, convertValue(10, "Days", "Years"));
    // Another item.
    QTest::keyClicks(child<QLineEdit>(window_, "edtSearch"), "T");
    QTRY_COMPARE(chart->valueModel().pointCount(), 1);
    // Toluene has no row in a foreign unit, so the left-out label hides again.
    QVERIFY(chart->findChild<QLabel*>("lblLeftOutValues")->isHidden());
}

void TestCharts::clickOnADotSelectsItsRow()
{
    TfrmChart* chart = openHalfLifeChart();
    Dataset* values = window_->valueDataset();
    // Starts from row 0, so landing on row 1 can only come from the click.
    values->moveTo(0);
    QScatterSeries* mackay = nullptr;
    for (QAbstractSeries* s : chart->chart()->series())
        if (s->name() == "Mackay et al. 2006")
            mackay = qobject_cast<QScatterSeries*>(s);
    QVERIFY(mackay);
    // Only the 10 Days row of that reference is drawn; the m row is not. Clicking its dot must
    // select that row in the window's dataset.
    emit mackay->clicked(mackay->at(0));
    // Row 1 in the window's listed order is the 10 Days row, the second one inserted.
    QCOMPARE(values->currentRow(), 1);
    QCOMPARE(values->value("BestEstimateParameterValue").toDouble(), 10.0);
}

// A dot of a row stored in Years, shown in Days: both figures, the comment and the whole citation.
void TestCharts::hoverShowsValueUnitCommentAndReference()
{
    TfrmChart* chart = openHalfLifeChart();
    QScatterSeries* howard = nullptr;
    for (QAbstractSeries* s : chart->chart()->series())
        if (s->name() == "Howard et al. 1991")
            howard = qobject_cast<QScatterSeries*>(s);
    QVERIFY(howard);
    QPointF twoYears;
    // Only the 2 Years row shows above 700 Days (at 730); the other dot of that reference is 180.
    for (const QPointF& p : howard->points())
        if (p.x() > 700)
            twoYears = p;
    QVERIFY2(twoYears.x() > 700, "no dot for 2 Years");
    // The tip has three lines: the shown value in Days with the stored "2 Years" in brackets, the
    // row's comment, and the full citation.
    const QStringList lines = chart->hoverText(howard, twoYears).split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 3);
    QVERIFY2(lines[0].contains("Days") && lines[0].contains("(2 Years)"), qPrintable(lines[0]));
    QCOMPARE(lines[1], QString("aerobic"));
    QCOMPARE(lines[2], QString("Howard, P.H. et al. (1991) Handbook of environmental degradation rates"));
    // Emitting the signal directly runs the tip path the view would run on a real hover.
    emit howard->hovered(twoYears, true); // shows the tip without failing off screen
}

// Chemical-property rows have no reference column: each dot's series is the set of references
// linked to its row, labelled by their short forms.
void TestCharts::chemicalPropertiesDotsCarryTheirLinkedReferences()
{
    f_->addChemical(1, "Benzene");
    // New "PP" references, separate from the "HL" ones made in `init`, for the chemical-properties
    // table.
    const int howardPP =
        f_->addReference("Howard, P.H. et al. (1991) Handbook of environmental degradation rates", "PP");
    const int mackayPP =
        f_->addReference("Mackay, D. and Shiu, W.Y. 2006. Physical-chemical properties", "PP");
    f_->exec("INSERT INTO PriorityPollutants (EPAPriorityPollutantsID, ChemicalId, CAS, LogKowEstimate) "
             "VALUES (?, ?, ?, ?)",
             {1, 1, "71-43-2", 2.13});
    f_->exec("INSERT INTO PriorityPollutants (EPAPriorityPollutantsID, ChemicalId, CAS, LogKowEstimate) "
             "VALUES (?, ?, ?, ?)",
             {2, 1, "71-43-2", 1.99});
    // Row 1 links to both references and row 2 to one only, so the two rows fall into two
    // different series.
    f_->exec("INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (?, ?)", {howardPP, 1});
    f_->exec("INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (?, ?)", {mackayPP, 1});
    f_->exec("INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (?, ?)", {mackayPP, 2});
    window_ = new TfrmEPAPriorityPollutants(f_->context());
    window_->show();
    auto* fields = window_->findChild<QComboBox*>("cboFields");
    QVERIFY(fields);
    // The field is chosen by its visible text, matched anywhere in the entry.
    const int logKow = fields->findText("Log Kow", Qt::MatchContains);
    QVERIFY2(logKow >= 0, "no Log Kow field");
    fields->setCurrentIndex(logKow);
    chart_ = openChartWindow(f_->context(), window_);
    chart_->refresh();
    const ValueChartModel& m = chart_->valueModel();
    QStringList labels;
    for (const ChartSeries& s : m.series)
        labels << s.label + QStringLiteral(": %1").arg(s.points.size());
    // Sorted so the check does not depend on series order. Row 1's label joins both short labels
    // with "; ".
    labels.sort();
    QCOMPARE(labels, (QStringList{"Howard et al. 1991; Mackay et al. 2006: 1", "Mackay et al. 2006: 1"}));
}

// Points on y = 0.05 x^0.75 recover a and b exactly; with a factor 1.3 up and down in turn the
// fit stays close, r2 drops below 1 and the band holds the line.
void TestCharts::powerLawFitRecoversItsParameters()
{
    std::vector<std::pair<double, double>> exact;
    std::vector<std::pair<double, double>> scattered;
    for (int i = 0; i < 20; ++i) {
        // x runs from 10^0 to 10^3.8 in steps of a fifth of a decade, 20 points in all.
        const double x = std::pow(10.0, i / 5.0);
        const double y = 0.05 * std::pow(x, 0.75);
        exact.emplace_back(x, y);
        // Alternately times and divided by 1.3. In logs the offsets are +ln 1.3 and −ln 1.3, so
        // the slope stays near 0.75 and r2 stays just below 1.
        scattered.emplace_back(x, i % 2 ? y * 1.3 : y / 1.3);
    }
    exact.emplace_back(0, 1); // no place on log axes: skipped
    // The point at x = 0 has no logarithm, so `n` counts the 20 points on the curve only.
    const std::optional<PowerLawFit> fit = fitPowerLaw(exact);
    QVERIFY(fit);
    QCOMPARE(fit->n, 20);
    COMPARE_NEAR(fit->a, 0.05, 1e-12);
    COMPARE_NEAR(fit->b, 0.75, 1e-12);
    COMPARE_NEAR(fit->r2, 1.0, 1e-12);

    const std::optional<PowerLawFit> noisy = fitPowerLaw(scattered);
    QVERIFY(noisy);
    COMPARE_NEAR(noisy->b, 0.75, 0.02);
    COMPARE_NEAR(noisy->a, 0.05, 0.1);
    QVERIFY(noisy->r2 < 1 && noisy->r2 > 0.95);
    // The band at x = 100 must enclose the fitted line's own value there.
    const auto [lo, hi] = noisy->band(100);
    const double centre = noisy->a * std::pow(100.0, noisy->b);
    QVERIFY(lo < centre && centre < hi);
    // Student's t for 18 degrees of freedom, from a table: 2.10092.
    COMPARE_NEAR(noisy->t975, 2.100922040, 1e-8);
    // One degree of freedom: the well-known 12.706 for the 97.5% quantile.
    COMPARE_NEAR(studentTQuantile(0.975, 1), 12.70620474, 1e-8);
    // A single point and two points with the same x give no fit, since neither has a spread in x
    // to set a slope.
    QVERIFY(!fitPowerLaw({{1, 1}}));
    QVERIFY(!fitPowerLaw({{2, 1}, {2, 3}}));
}

// All materials of the property, by median, each from its smallest to its largest value in the
// chosen unit; values in a unit of another quantity counted as left out.
void TestCharts::rangeChartOrderAndEnds()
{
    f_->addMaterial(1, "Clay");
    f_->addMaterial(2, "Gravel");
    f_->addMaterial(3, "Sand");
    const int ref = f_->addReference("Freeze and Cherry 1979", "SP");
    int id = 0;
    // Each call takes the next id, starting from 1.
    const auto add = [&](int material, const QString& code, double value, const QString& unit) {
        f_->exec("INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, "
                 "BestEstimate, Unit) "
                 "VALUES (?, ?, ?, ?, ?, ?)",
                 {++id, material, ref, code, value, unit});
    };
    // Clay's two values, 1e-9 and 1e-7, have a median of about 5e-8, the smallest of the three
    // materials.
    add(1, "HC", 1e-9, "m/s");
    add(1, "HC", 1e-7, "m/s");
    add(2, "HC", 1e-2, "m/s");
    // This converts to just under 0.01 m/s, so it is Gravel's smallest value, and the middle of
    // Gravel's three sorted values.
    add(2, "HC", 0.0328083, "ft/s"); // 0.01 m/s
    add(2, "HC", 3e-1, "m/s");
    // Sand's two conductivities, 1e-5 and 1e-3, give a median of about 5e-4, between Clay and
    // Gravel; that sets the expected order.
    add(3, "HC", 1e-5, "m/s");
    add(3, "HC", 1e-3, "m/s");
    // A length cannot convert to m/s; this is the one value counted in `leftOut`.
    add(3, "HC", 2, "m"); // not a conductivity
    // Another parameter code, so it is neither in the HC chart nor counted as left out.
    add(1, "PO", 0.5, {});
    chartOf(new TfrmSoilParameter(f_->context()), "m/s", TfrmChart::View::Ranges);
    const RangeChartModel& m = chart_->rangeModel();
    QCOMPARE(m.unit, QString("m/s"));
    QCOMPARE(m.leftOut, 1);
    QStringList order;
    for (const MaterialRange& r : m.materials)
        order << r.material;
    QCOMPARE(order, (QStringList{"Clay", "Sand", "Gravel"}));
    QCOMPARE(m.materials[0].min, 1e-9);
    QCOMPARE(m.materials[0].max, 1e-7);
    QCOMPARE(m.materials[2].min, convertValue(0.0328083, "ft/s", "m/s"));
    QCOMPARE(m.materials[2].max, 0.3);
    // Gravel's median is the middle of 0.01, about 0.01 and 0.3. `std::max` keeps the check right
    // whichever side of 0.01 the converted value falls.
    QCOMPARE(m.materials[2].median, std::max(0.01, convertValue(0.0328083, "ft/s", "m/s")));
    QVERIFY(m.logAxis);
    QVERIFY(!chart_->findChild<QLabel*>("lblLeftOutValues")->isHidden());
}

void TestCharts::dispersivityChartHighlightsTheMaterial()
{
    f_->addMaterial(1, "Alluvium");
    f_->addMaterial(2, "Sandstone");
    const int ref = f_->addReference("Gelhar et al. 1992", "DI");
    int id = 0;
    // alpha = 0.1 L^0.8 in m; one row in cm, one row without a distance.
    const auto add = [&](int material, double dist, const QVariant& disp, const QString& unit) {
        f_->exec("INSERT INTO Dispersity (DispersityID, MaterialId, ReferenceID, DispersityBestEstimate, "
                 "DispersityBestEstimateUnit, DistanceBestEstimate, DistanceBestEstimateUnit) VALUES (?, ?, "
                 "?, ?, ?, ?, ?)",
                 {++id, material, ref, disp, unit, dist, unit});
    };
    // Alluvium's three rows lie exactly on alpha = 0.1 L^0.8 at L = 1, 10 and 100 m.
    for (const double l : {1.0, 10.0, 100.0})
        add(1, l, 0.1 * std::pow(l, 0.8), "m");
    add(2, 1000, 0.1 * std::pow(1000.0, 0.8), "m");
    // 1,000,000 cm is 10,000 m, and the dispersivity in cm is 100 times the m value at 10,000 m.
    // The row lies on the same law only if both columns are converted.
    add(2, 1000000, 100 * 0.1 * std::pow(10000.0, 0.8), "cm");
    // A NULL dispersivity gives no point, so Sandstone shows two points, not three.
    add(2, 50, QVariant(), "m");
    chartOf(new TfrmDispersivity(f_->context()), "m", TfrmChart::View::Dispersivity);
    const DispersivityChartModel& m = chart_->dispersivityModel();
    // The chart picks out the window's current material and shows the rest as `others`.
    QCOMPARE(m.currentMaterial, QString("Alluvium"));
    QCOMPARE(m.current.size(), 3);
    QCOMPARE(m.others.size(), 2);
    QVERIFY(m.fit);
    // The fit uses all five points of both materials; only if the cm row converts do they all lie
    // on 0.1 L^0.8.
    QCOMPARE(m.fit->n, 5);
    COMPARE_NEAR(m.fit->b, 0.8, 1e-6);
    COMPARE_NEAR(m.fit->a, 0.1, 1e-6);
}

void TestCharts::savedPicturesAreValidAndSized_data()
{
    QTest::addColumn<QString>("file");
    // Index in the image-size box: 0 saves the size shown, and 1 and 2 give the fixed sizes in the
    // rows below.
    QTest::addColumn<int>("sizeChoice");
    QTest::addColumn<QSize>("size");
    QTest::newRow("png, chosen size") << "chart.png" << 1 << QSize(800, 600);
    QTest::newRow("svg, chosen size") << "chart.svg" << 2 << QSize(1200, 900);
    // An invalid size means "as shown", so the expected size then comes from the chart itself.
    QTest::newRow("png, as shown") << "shown.png" << 0 << QSize();
    // A name without a suffix is saved as PNG with ".png" appended.
    QTest::newRow("no suffix is png") << "plain" << 1 << QSize(800, 600);
}

void TestCharts::savedPicturesAreValidAndSized()
{
    QFETCH(QString, file);
    QFETCH(int, sizeChoice);
    QFETCH(QSize, size);
    TfrmChart* chart = openHalfLifeChart();
    // Gives "as shown" a definite size to check against.
    chart->resize(700, 500);
    chart->findChild<QComboBox*>("cboImageSize")->setCurrentIndex(sizeChoice);
    const QSize expected = size.isValid() ? size : chart->imageSize();
    QVERIFY(expected.width() > 100 && expected.height() > 100);
    const QString path =
        QDir(QDir::tempPath())
            .filePath(
                QStringLiteral("strativa-chart-%1-%2").arg(QCoreApplication::applicationPid()).arg(file));
    // The scripted prompter answers the save dialog with this path, so no real dialog opens.
    f_->prompter.fileAnswers.enqueue(path);
    click(chart, "btnSaveChart");
    // Any error message from the save fails the case and is printed.
    QVERIFY2(f_->prompter.texts(ScriptedPrompter::Kind::Error).isEmpty(),
             qPrintable(f_->prompter.lastText()));
    if (path.endsWith(".svg")) {
        QSvgRenderer svg(path);
        QVERIFY(svg.isValid());
        // The picture's own coordinates; shown at 96 dots per inch, as browsers do.
        QCOMPARE(svg.viewBox().size(), expected);
        QFile::remove(path);
    } else {
        // Without the ".svg" suffix the file is PNG, and ".png" is added when missing.
        const QString written = path.endsWith(".png") ? path : path + ".png";
        QImage image(written);
        QVERIFY2(!image.isNull(), qPrintable(written));
        QCOMPARE(image.size(), expected);
        // Something is drawn: not one colour all over.
        QSet<QRgb> colours;
        // Every seventh pixel in each direction is enough to tell a drawn chart from a blank
        // picture.
        for (int y = 0; y < image.height(); y += 7)
            for (int x = 0; x < image.width(); x += 7)
                colours.insert(image.pixel(x, y));
        QVERIFY(colours.size() > 5);
        QFile::remove(written);
    }
}

// Each reference has its row named on the y axis, however many there are; the legend lists the
// mean and the median first (and only them beyond a few references), the median's key and line
// dashed and drawn over the mean's in a colour of its own, so it shows where both meet.
void TestCharts::everyReferenceRowIsNamedAndTheLegendKeepsMeanAndMedian_data()
{
    // Two and twelve references, so both sides of `kMaxReferenceKeys` are tested.
    QTest::addColumn<int>("references");
    QTest::newRow("two references") << 2;
    QTest::newRow("twelve references") << 12;
}

void TestCharts::everyReferenceRowIsNamedAndTheLegendKeepsMeanAndMedian()
{
    QFETCH(int, references);
    f_->addChemical(1, "Benzene");
    for (int i = 0; i < references; ++i) {
        // Each reference gets its own author letter and year, so no two short labels are the same.
        const int ref = f_->addReference(
            QStringLiteral("Author%1, A. (%2) Title").arg(QChar(QLatin1Char('A' + i))).arg(1980 + i), "HL");
        // Values 10, 11, ...: the mean and the median are the same.
        addHalfLife(1, 10 + i, "Days", ref);
    }
    chartOf(new TfrmHalfLife(f_->context()));
    chart_->refresh();
    const ValueChartModel& m = chart_->valueModel();
    QCOMPARE(m.series.size(), references);
    QCOMPARE(*m.mean, *m.median);

    QCategoryAxis* y = nullptr;
    // Takes the first category axis among the vertical axes; that axis carries the reference
    // names.
    for (QAbstractAxis* axis : chart_->chart()->axes(Qt::Vertical))
        y = y ? y : qobject_cast<QCategoryAxis*>(axis);
    QVERIFY(y);
    QStringList bottomUp;
    // Category labels are listed from the bottom of the axis up, so series 0 is the top row.
    for (int i = references - 1; i >= 0; --i)
        bottomUp << m.series[i].label;
    QCOMPARE(y->categoriesLabels(), bottomUp);

    QLineSeries* mean = nullptr;
    QLineSeries* median = nullptr;
    const QList<QAbstractSeries*> series = chart_->chart()->series();
    for (QAbstractSeries* s : series) {
        if (auto* line = qobject_cast<QLineSeries*>(s)) {
            if (line->name().startsWith("Arithmetic mean"))
                mean = line;
            else if (line->name().startsWith("Median"))
                median = line;
        }
    }
    QVERIFY(mean && median);
    // The median comes after the mean in the chart's series list.
    QVERIFY(series.indexOf(median) > series.indexOf(mean));
    QCOMPARE(median->pen().style(), Qt::DashLine);
    QCOMPARE(mean->pen().style(), Qt::SolidLine);
    QVERIFY(median->pen().color() != mean->pen().color());

    const QList<QLegendMarker*> markers = chart_->chart()->legend()->markers();
    QVERIFY(markers.size() >= 2);
    // The legend places its keys once the chart is laid out; a wide chart keeps it beside the plot.
    chart_->resize(900, 700);
    QVERIFY(QTest::qWaitForWindowExposed(chart_));
    QCoreApplication::processEvents();
    // The mean's and the median's keys come first, whatever the number of references.
    QCOMPARE(markers[0]->series(), mean);
    QCOMPARE(markers[1]->series(), median);
    for (QLegendMarker* key : {markers[0], markers[1]}) {
        QVERIFY(key->isVisible());
        QCOMPARE(key->shape(), QLegend::MarkerShapeFromSeries);
    }
    int referenceKeys = 0;
    for (QLegendMarker* key : markers)
        if (key->isVisible() && qobject_cast<QScatterSeries*>(key->series()))
            ++referenceKeys;
    // References get their own legend keys only up to `kMaxReferenceKeys`; above that none do, and
    // the y axis names them.
    QCOMPARE(referenceKeys, references <= kMaxReferenceKeys ? references : 0);

    // In a saved picture the median's dashes show over the mean's line.
    const QImage image = chart_->renderImage(QSize(800, 600));
    const QColor dash = medianLineColour();
    int dashPixels = 0;
    for (int py = 0; py < image.height(); ++py)
        for (int px = 0; px < image.width(); ++px) {
            const QColor c = image.pixelColor(px, py);
            // A distance of up to 40 per channel allows for antialiased edges of the dashes.
            if (std::abs(c.red() - dash.red()) < 40 && std::abs(c.green() - dash.green()) < 40 &&
                std::abs(c.blue() - dash.blue()) < 40)
                ++dashPixels;
        }
    QVERIFY2(dashPixels > 100, qPrintable(QString::number(dashPixels)));
}

// A picture says what it shows: the quantity, the item (for Adsorption the chemical on the
// material) and the unit, which the axis title carries too, also for a field of fixed unit.
void TestCharts::titlesNameItemFieldAndUnit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("axis");
    QTest::newRow("half-life") << "half-life"
                               << "Half-Life of Benzene, in Days"
                               << "Half-Life (Days)";
    QTest::newRow("adsorption") << "adsorption"
                                << "Adsorption of Benzene on Clay, in ml/g"
                                << "Adsorption (ml/g)";
    // Vapour pressure has a fixed unit, and the title and the axis must still name it.
    QTest::newRow("chemical property of fixed unit") << "vapour pressure"
                                                     << "Vapour Pressure of Benzene, in mmHg"
                                                     << "Vapour Pressure (mmHg)";
}

void TestCharts::titlesNameItemFieldAndUnit()
{
    QFETCH(QString, kind);
    QFETCH(QString, title);
    QFETCH(QString, axis);
    f_->addChemical(1, "Benzene");
    f_->addMaterial(1, "Clay");
    if (kind == "half-life") {
        addHalfLife(1, 4, "Days", howard_);
        window_ = new TfrmHalfLife(f_->context());
    } else if (kind == "adsorption") {
        const int ref = f_->addReference("Karickhoff 1981", "AD");
        // Fixed ids of 1 are enough, since each case starts from an empty fixture.
        f_->exec("INSERT INTO Adsorption (AdsorptionId, ChemicalId, MaterialId, ReferenceId, BestEstimate, "
                 "BestEstimateUnit) VALUES (1, 1, 1, ?, 83, 'ml/g')",
                 {ref});
        window_ = new TfrmAdsorption(f_->context());
    } else {
        const int ref = f_->addReference("Mackay 2006", "PP");
        f_->exec("INSERT INTO PriorityPollutants (EPAPriorityPollutantsID, ChemicalId, CAS, "
                 "VapourPressureEstimate) VALUES (1, 1, '71-43-2', 95.2)");
        f_->exec("INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (?, 1)", {ref});
        window_ = new TfrmEPAPriorityPollutants(f_->context());
        auto* fields = child<QComboBox>(window_, "cboFields");
        // The field is chosen by its exact visible text.
        fields->setCurrentIndex(fields->findText("Vapour Pressure"));
    }
    window_->show();
    chart_ = openChartWindow(f_->context(), window_);
    chart_->refresh();
    QCOMPARE(chart_->chart()->title(), title);
    QStringList titles;
    // Only titled horizontal axes are collected; exactly one must be titled, the value axis.
    for (QAbstractAxis* a : chart_->chart()->axes(Qt::Horizontal))
        if (!a->titleText().isEmpty())
            titles << a->titleText();
    QCOMPARE(titles, QStringList{axis});
}

// A short span still gets several labels; every label of an axis in one notation, in the user's
// locale; a linear axis of values never below 0 starts at 0.
void TestCharts::axisTicksReadInTheLocale_data()
{
    QTest::addColumn<bool>("log");
    QTest::addColumn<double>("min");
    QTest::addColumn<double>("max");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("log, under a decade")
        << true << 2.0 << 3.0 << "C" << QStringList{"1", "2", "3", "5", "10"};
    QTest::newRow("log, under a decade, German")
        << true << 0.2 << 0.3 << "de_DE" << QStringList{"0,1", "0,2", "0,3", "0,5", "1,0"};
    QTest::newRow("log, two decades")
        << true << 3.0 << 70.0 << "C" << QStringList{"1", "2", "5", "10", "20", "50", "100"};
    QTest::newRow("log, many decades in one notation")
        << true << 1e-7 << 1e6 << "C" << QStringList{"1E-7", "1E-5", "1E-3", "1E-1", "1E1", "1E3", "1E5"};
    QTest::newRow("log, small values")
        << true << 2e-5 << 5e-3 << "C" << QStringList{"1E-5", "1E-4", "1E-3", "1E-2"};
    QTest::newRow("linear, fractions start at 0")
        << false << 0.1 << 0.4 << "C" << QStringList{"0.0", "0.1", "0.2", "0.3", "0.4", "0.5"};
    QTest::newRow("linear, from 0") << false << 0.0 << 100.0 << "C"
                                    << QStringList{"0", "20", "40", "60", "80", "100", "120"};
    QTest::newRow("linear, negative values")
        << false << -2.0 << 3.0 << "C" << QStringList{"-3", "-2", "-1", "0", "1", "2", "3", "4"};
}

void TestCharts::axisTicksReadInTheLocale()
{
    QFETCH(bool, log);
    QFETCH(double, min);
    QFETCH(double, max);
    QFETCH(QString, locale);
    QFETCH(QStringList, labels);
    const QLocale l(locale);
    // Guards against a system without German locale data, where the case would test nothing.
    if (locale == "de_DE")
        QCOMPARE(l.decimalPoint(), QString(","));
    const AxisTicks t = log ? logAxisTicks(min, max, l) : linearAxisTicks(min, max, l);
    QCOMPARE(t.labels, labels);
    QCOMPARE(t.values.size(), labels.size());
    // Whatever the labels, the axis range must cover the data.
    QVERIFY(t.lo <= min && t.hi >= max);
    if (min >= 0)
        QVERIFY(t.lo >= 0);
}

void TestCharts::chartWindowStaysInsideTheArea_data()
{
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("placed");
    // The placed size is 620 by 460 in every row.
    const QRect screen(0, 0, 1280, 800);
    // Space on the right: the chart goes just right of the window, at its right edge plus one.
    QTest::newRow("room at the right") << QRect(0, 0, 600, 400) << screen << QRect(600, 0, 620, 460);
    // The window is too wide for either side: the chart keeps its size and sits flush with the
    // area's right edge, 1280 − 620 = 660.
    QTest::newRow("wide window") << QRect(0, 0, 1215, 500) << screen << QRect(660, 0, 620, 460);
    // 520 pixels are left on the right, so the chart narrows to 520 to fit beside the window.
    QTest::newRow("less room at the right") << QRect(0, 0, 760, 400) << screen << QRect(760, 0, 520, 460);
    // Only 20 pixels on the right but 700 on the left: the chart goes left, at 700 − 620 = 80,
    // level with the window's top.
    QTest::newRow("room at the left") << QRect(700, 100, 560, 400) << screen << QRect(80, 100, 620, 460);
    // From y 600 the chart would end below 800, so it is lifted to 800 − 460 = 340.
    QTest::newRow("low window") << QRect(0, 600, 600, 150) << screen << QRect(600, 340, 620, 460);
    // An area smaller than the chart clips it to the whole area.
    QTest::newRow("small area") << QRect(0, 0, 300, 200) << QRect(0, 0, 500, 400) << QRect(0, 0, 500, 400);
    // The same as the wide-window row, shifted by the area's x of 1280: 1280 + 660 = 1940.
    QTest::newRow("area not at 0") << QRect(1280, 0, 1215, 500) << QRect(1280, 0, 1280, 800)
                                   << QRect(1940, 0, 620, 460);
}

void TestCharts::chartWindowStaysInsideTheArea()
{
    QFETCH(QRect, anchor);
    QFETCH(QRect, area);
    QFETCH(QRect, placed);
    const QRect at = chartWindowPlace(anchor, area, QSize(620, 460));
    QCOMPARE(at, placed);
    QVERIFY(area.contains(at));
    // The size alone, placed at the area's top-left, must fit inside the area too.
    QVERIFY(area.contains(QRect(area.topLeft(), chartWindowSize(anchor, area, QSize(620, 460)))));
}

// Beside a window as wide as the area the chart opens inside the area, and it comes forward
// whenever its window is activated.
void TestCharts::mdiChartOpensInsideAndRisesWithItsWindow()
{
    f_->addChemical(1, "Benzene");
    addHalfLife(1, 2, "Years", howard_);
    QMdiArea area;
    area.resize(1280, 800);
    area.show();
    auto* w = new TfrmHalfLife(f_->context());
    window_ = w;
    // The parameter window lives in an MDI sub-window as wide as in the wide-window table row.
    QMdiSubWindow* sub = area.addSubWindow(w);
    sub->show();
    sub->setGeometry(0, 0, 1215, 500);
    chart_ = openChartWindow(f_->context(), w);
    // In an MDI area the chart opens in a sub-window of its own in the same area.
    auto* chartSub = qobject_cast<QMdiSubWindow*>(chart_->parentWidget());
    QVERIFY(chartSub);
    const QRect inside = area.viewport()->rect();
    QVERIFY2(inside.contains(chartSub->geometry()), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                                   .arg(chartSub->x())
                                                                   .arg(chartSub->y())
                                                                   .arg(chartSub->width())
                                                                   .arg(chartSub->height())));
    // Moving the window keeps its chart inside too.
    sub->move(40, 30);
    QVERIFY(inside.contains(chartSub->geometry()));

    QMdiSubWindow* other = area.addSubWindow(new QWidget);
    other->show();
    // Another window covering the whole viewport is activated and goes on top. Qt lists the
    // stacking order with the topmost window last.
    other->setGeometry(inside);
    area.setActiveSubWindow(other);
    QCOMPARE(area.subWindowList(QMdiArea::StackingOrder).last(), other);
    area.setActiveSubWindow(sub);
    const QList<QMdiSubWindow*> order = area.subWindowList(QMdiArea::StackingOrder);
    QCOMPARE(order.last(), sub);
    // Activating the parameter window again brings it to the top, and its chart comes above the
    // covering window as well.
    QVERIFY(order.indexOf(chartSub) > order.indexOf(other));
}

// The view answers the pointer's rest on a dot with a tooltip request; the dot's tip stays
// through it and goes when the pointer leaves the dot.
void TestCharts::dotTipStaysWhileThePointerRests()
{
    TfrmChart* chart = openHalfLifeChart();
    // Tooltips need the chart on screen.
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    QScatterSeries* howard = nullptr;
    for (QAbstractSeries* s : chart->chart()->series())
        if (s->name() == "Howard et al. 1991")
            howard = qobject_cast<QScatterSeries*>(s);
    QVERIFY(howard);
    emit howard->hovered(howard->at(0), true);
    QVERIFY(QToolTip::isVisible());
    const QString tip = QToolTip::text();
    QCOMPARE(tip, chart->hoverTip());
    QVERIFY(tip.contains("Howard"));
    auto* view = chart->findChild<QChartView*>("chvChart");
    const QPoint at = view->viewport()->rect().center();
    // A `ToolTip` help event at the viewport's centre stands in for the view's own request when
    // the pointer rests.
    QHelpEvent rest(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &rest);
    // Waits long enough for a tip that the rest event would replace or hide to have done so.
    QTest::qWait(600);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), tip);
    emit howard->hovered(howard->at(0), false);
    // The tip may take time to go, so QTRY retries until it is hidden or times out.
    QTRY_VERIFY(!QToolTip::isVisible());
    QVERIFY(chart->hoverTip().isEmpty());
}

void TestCharts::saveSuggestsAFolderThatExists()
{
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // HOME is pointed at an empty temporary folder, so the standard Pictures folder does not exist
    // yet.
    const QByteArray oldHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    // Restores HOME even when a check returns early; it runs before the temporary folder is
    // removed, since locals are destroyed in reverse order.
    const auto restore = qScopeGuard([&] { qputenv("HOME", oldHome); });
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // Makes sure the Pictures location really follows HOME here; otherwise the case would not test
    // anything.
    QVERIFY2(pictures.startsWith(home.path()), qPrintable(pictures));
    // Without a Pictures folder the suggestion falls back to home.
    QCOMPARE(chartFolder(), QDir::homePath());
    QVERIFY(QDir().mkpath(pictures));
    QCOMPARE(chartFolder(), pictures);
}

namespace {

// Maps each mark to the word used in the expected strings of the data tables. A value outside the
// enum gives an empty word.
QString markWord(ValueMark mark)
{
    switch (mark) {
    case ValueMark::Measurement:
        return "single";
    case ValueMark::Average:
        return "average";
    case ValueMark::Limit:
        return "limit";
    case ValueMark::RangeEnd:
        return "end";
    case ValueMark::Censored:
        return "open";
    }
    return {};
}

// The bar lines of a value chart: every line series but the mean's, the median's and the keys'.
QList<QLineSeries*> barLines(QChart* chart, const ValueChartModel& m)
{
    // Bar lines are named after their reference's label, so matching names against the series
    // labels leaves out the mean, the median and the keys.
    QStringList labels;
    for (const ChartSeries& s : m.series)
        labels << s.label;
    QList<QLineSeries*> lines;
    for (QAbstractSeries* s : chart->series())
        if (auto* line = qobject_cast<QLineSeries*>(s); line && labels.contains(line->name()))
            lines << line;
    return lines;
}

} // namespace

// A minimum and a maximum of one reference, item and condition are one bar; ends of different
// references or conditions, a second minimum without a maximum and an end with a qualifier stay
// dots. Each bar is drawn from its minimum to its maximum.
void TestCharts::rangeEndsPairByReferenceAndCondition_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("bars");
    QTest::addColumn<QStringList>("dots");
    // Two ends with the same reference and condition make a bar; the single row stays a dot.
    QTest::newRow("one reference, one condition")
        << QStringList{"H|minimum||aerobic|2", "H|maximum||aerobic|8", "H|single||aerobic|5"}
        << QStringList{"H 2-8"} << QStringList{"H 5 single"};
    QTest::newRow("no condition on either end")
        << QStringList{"H|maximum|||8", "H|minimum|||2"} << QStringList{"H 2-8"} << QStringList{};
    QTest::newRow("not across references") << QStringList{"H|minimum|||2", "M|maximum|||8"} << QStringList{}
                                           << QStringList{"H 2 end", "M 8 end"};
    QTest::newRow("not across conditions") << QStringList{"H|minimum||aerobic|2", "H|maximum||anaerobic|8"}
                                           << QStringList{} << QStringList{"H 2 end", "H 8 end"};
    // Conditions are compared ignoring case and surrounding spaces, and kinds ignoring case.
    QTest::newRow("condition read without case and spaces")
        << QStringList{"H|Minimum||Aerobic|2", "H|MAXIMUM||aerobic |8"} << QStringList{"H 2-8"}
        << QStringList{};
    // The first minimum pairs with the maximum; the extra minimum is shown as an unpaired end.
    QTest::newRow("a second minimum stays a dot")
        << QStringList{"H|minimum|||2", "H|maximum|||8", "H|minimum|||3"} << QStringList{"H 2-8"}
        << QStringList{"H 3 end"};
    // A qualified end is drawn open and pairs with nothing, so the plain minimum stays an end.
    QTest::newRow("an end with a qualifier is not paired")
        << QStringList{"H|minimum|||2", "H|maximum|<||8"} << QStringList{}
        << QStringList{"H 2 end", "H 8 open"};
    QTest::newRow("two conditions, two bars")
        << QStringList{"H|minimum||aerobic|2",     "H|maximum||aerobic|8", "H|minimum||anaerobic|100",
                       "H|maximum||anaerobic|500", "M|mean|||40",          "M|limit|||60"}
        << QStringList{"H 100-500", "H 2-8"} << QStringList{"M 40 average", "M 60 limit"};
}

void TestCharts::rangeEndsPairByReferenceAndCondition()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, bars);
    QFETCH(QStringList, dots);
    TfrmChart* chart = openKindChart(rows);
    const ValueChartModel& m = chart->valueModel();
    QStringList gotBars;
    QStringList gotDots;
    for (const ChartSeries& s : m.series) {
        // The first letter of the short label, H or M, tells the two references apart.
        const QString who = s.label.left(1);
        for (const ChartBar& b : s.bars) {
            // The stored kind keeps its case, as in "MAXIMUM", so it is compared in lower case.
            QCOMPARE(b.minimum.kind.toLower(), QString("minimum"));
            QCOMPARE(b.maximum.kind.toLower(), QString("maximum"));
            // Numbers use the default "g" form of `arg`, so 2 prints as "2", matching the table.
            gotBars << QStringLiteral("%1 %2-%3").arg(who).arg(b.minimum.shown).arg(b.maximum.shown);
        }
        for (const ChartPoint& p : s.points)
            gotDots << QStringLiteral("%1 %2 %3").arg(who).arg(p.shown).arg(markWord(p.mark));
    }
    gotBars.sort();
    gotDots.sort();
    QCOMPARE(gotBars, bars);
    QCOMPARE(gotDots, dots);
    // Every row counts once, both ends of a bar included, so the count equals the number of rows.
    QCOMPARE(m.pointCount(), rows.size());

    // Drawn: a line per bar from its minimum to its maximum, a dot per unpaired row.
    QStringList drawnBars;
    for (QLineSeries* line : barLines(chart->chart(), m)) {
        // A bar line may hold more than two points, so its ends are taken as the smallest and
        // largest x over all of them.
        double lo = line->at(0).x(), hi = lo;
        for (const QPointF& p : line->points()) {
            lo = std::min(lo, p.x());
            hi = std::max(hi, p.x());
        }
        drawnBars << QStringLiteral("%1 %2-%3").arg(line->name().left(1)).arg(lo).arg(hi);
    }
    drawnBars.sort();
    QCOMPARE(drawnBars, bars);
    int drawnDots = 0;
    for (QAbstractSeries* s : chart->chart()->series())
        if (auto* scatter = qobject_cast<QScatterSeries*>(s))
            drawnDots += scatter->count();
    QCOMPARE(drawnDots, dots.size());
}

// Values reported below or above a limit are drawn as open rings at their limit, in their
// reference's colour, also in the saved picture; the mean and the median lines leave them out,
// as the average box does, while the axis still takes them in.
void TestCharts::censoredValuesAreOpenAndLeftOutOfMeanAndMedian()
{
    TfrmChart* chart =
        openKindChart({"H|single|||10", "H|single|||20", "M|single|||30", "M||<||1", "H|mean|>||1000"});
    chart->resize(700, 500);
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    chart->refresh();
    const ValueChartModel& m = chart->valueModel();
    // Mean and median of 10, 20 and 30 are both 20; the censored 1 and 1000 are left out.
    COMPARE_NEAR(*m.mean, 20.0, 1e-12);
    COMPARE_NEAR(*m.median, 20.0, 1e-12);
    QVERIFY(window_->valueSelection().mean());
    // The window's own selection averages the same way, so the chart and the window agree.
    COMPARE_NEAR(*m.mean, *window_->valueSelection().mean(), 1e-9);
    // The axis still spans the censored limits, 1 to 1000.
    QCOMPARE(m.min, 1.0);
    QCOMPARE(m.max, 1000.0);

    QScatterSeries* open = nullptr;
    QScatterSeries* filled = nullptr;
    for (QAbstractSeries* s : chart->chart()->series()) {
        auto* dots = qobject_cast<QScatterSeries*>(s);
        if (!dots || dots->name() != "Mackay et al. 2006")
            continue;
        for (const QPointF& p : dots->points())
            (p.x() == 1 ? open : filled) = dots;
    }
    QVERIFY(open && filled && open != filled);
    QCOMPARE(open->brush().style(), Qt::NoBrush);
    // Series 1 is this reference's series, the second in the model's order.
    QCOMPARE(open->pen().color(), m.series[1].colour);
    QCOMPARE(filled->brush().color(), m.series[1].colour);

    // The saved picture, laid out as shown: the ring's middle is empty, the filled dot's is not.
    const QSize size = chart->findChild<QChartView*>("chvChart")->viewport()->size();
    const QImage image = chart->renderImage(size);
    QChart* c = chart->chart();
    const auto pixelAt = [&](QScatterSeries* series, const QPointF& value) {
        // `mapToPosition` gives a point in chart coordinates; `mapToScene` minus the chart's
        // position turns it into a pixel of the picture.
        const QPointF at = c->mapToScene(c->mapToPosition(value, series)) - c->pos();
        return image.pixelColor(at.toPoint());
    };
    const QColor colour = m.series[1].colour;
    // This local `near` compares colours, not numbers, and shadows the one at the top of the file.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    };
    const QPointF ring = open->at(0);
    QVERIFY2(!near(pixelAt(open, ring), colour), qPrintable(pixelAt(open, ring).name()));
    QVERIFY2(near(pixelAt(filled, filled->at(0)), colour), qPrintable(pixelAt(filled, filled->at(0)).name()));
    // The ring itself, 4 pixels right of its middle.
    const QPointF middle = c->mapToScene(c->mapToPosition(ring, open)) - c->pos();
    bool ringDrawn = false;
    // Three to five pixels right of the centre, so small rounding of the ring's radius still finds
    // it.
    for (int dx = 3; dx <= 5; ++dx)
        ringDrawn = ringDrawn || near(image.pixelColor((middle + QPointF(dx, 0)).toPoint()), colour);
    QVERIFY(ringDrawn);
}

// Where the rows are not all measurements the legend keys each mark drawn and the bars, after
// the mean and the median and whatever the number of references; rows of one sort add no key.
void TestCharts::legendKeysTheMarksDrawn_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("extraReferences");
    QTest::addColumn<QStringList>("keys");
    // Between them these rows produce every mark: a single, a bar, an average, a limit, a lone
    // maximum that shows as an end, and a censored value.
    const QStringList all{"H|single|||10", "H|minimum|||2",  "H|maximum|||8", "M|mean|||20",
                          "M|limit|||30",  "M|maximum|||40", "M||<||1"};
    // The expected key order: the five marks in this order, then the bar.
    const QStringList marks{valueMarkName(ValueMark::Measurement), valueMarkName(ValueMark::Average),
                            valueMarkName(ValueMark::Limit),       valueMarkName(ValueMark::RangeEnd),
                            valueMarkName(ValueMark::Censored),    rangeBarName()};
    // A row without a kind counts as a measurement, so both rows are of one sort and no mark key
    // appears.
    QTest::newRow("measurements only") << QStringList{"H|single|||10", "M||||20"} << 0 << QStringList{};
    QTest::newRow("every mark") << all << 0 << marks;
    QTest::newRow("a bar only") << QStringList{"H|minimum|||2", "H|maximum|||8"} << 0
                                << QStringList{rangeBarName()};
    // Ten extra references push the count past `kMaxReferenceKeys`, and the mark keys must stay.
    QTest::newRow("every mark, many references") << all << 10 << marks;
}

void TestCharts::legendKeysTheMarksDrawn()
{
    QFETCH(QStringList, rows);
    QFETCH(int, extraReferences);
    QFETCH(QStringList, keys);
    f_->addChemical(1, "Benzene");
    // Added before `openKindChart`, which then finds Benzene present and adds only the kind rows.
    for (int i = 0; i < extraReferences; ++i)
        addHalfLife(1, 10 + i, "Days",
                    f_->addReference(QStringLiteral("Extra%1 (%2)").arg(i).arg(1990 + i), "HL"));
    TfrmChart* chart = openKindChart(rows);
    const ValueChartModel& m = chart->valueModel();
    // Wide enough for the legend beside the plot, where it keys the references too.
    chart->resize(900, 700);
    QVERIFY(QTest::qWaitForWindowExposed(chart));
    QCoreApplication::processEvents();
    QStringList labels;
    for (const ChartSeries& s : m.series)
        labels << s.label;
    const QList<QLegendMarker*> markers = chart->chart()->legend()->markers();
    QVERIFY(markers.size() >= 2);
    QVERIFY(markers[0]->label().startsWith("Arithmetic mean") && markers[0]->isVisible());
    QVERIFY(markers[1]->label().startsWith("Median") && markers[1]->isVisible());
    QStringList markKeys;
    QStringList referenceKeys;
    // Legend keys for marks must all come before any reference's key.
    for (QLegendMarker* key : markers.mid(2)) {
        if (!key->isVisible())
            continue;
        if (labels.contains(key->label())) {
            referenceKeys << key->label();
        } else {
            // Any mark key met after a reference key fails the order rule.
            QVERIFY2(referenceKeys.isEmpty(), "a mark's key after a reference's");
            // The key shows the mark's shape (or the bar's line), not a plain square.
            QCOMPARE(key->shape(), QLegend::MarkerShapeFromSeries);
            markKeys << key->label();
        }
    }
    QCOMPARE(markKeys, keys);
    // Each reference keyed once, in its colour, while there are few.
    QCOMPARE(referenceKeys, m.series.size() <= kMaxReferenceKeys ? labels : QStringList());
}

// A bar's tip names its range and the stored ends where their unit differs; a ring's tip its
// sign; both through the user's locale.
void TestCharts::tipsNameTheRangeAndTheSign()
{
    // German default for this case only; `init` restores C for the next one.
    QLocale::setDefault(QLocale("de_DE"));
    QCOMPARE(QLocale().decimalPoint(), QString(","));
    f_->addChemical(1, "Benzene");
    const auto add = [&](double value, const QString& unit, const QString& kind, const QString& qualifier,
                         const QString& comment) {
        const int id = addHalfLife(1, value, unit, howard_, comment);
        // `addHalfLife` sets no kind, qualifier or condition, so they are updated here; every row,
        // the ring's included, gets "aerobic".
        f_->exec("UPDATE HalfLife SET Kind = ?, Qualifier = ?, Condition = 'aerobic' WHERE HalfLifeID = ?",
                 {kind, qualifier.isEmpty() ? QVariant() : QVariant(qualifier), id});
    };
    add(1.5, "Days", "minimum", {}, "lower end");
    // 1 Years shows as 365 Days, so the bar runs from 1,5 to 365.
    add(1, "Years", "maximum", {}, "upper end");
    add(0.5, "Days", "single", "<", {});
    chartOf(new TfrmHalfLife(f_->context()));
    chart_->refresh();
    const QList<QLineSeries*> bars = barLines(chart_->chart(), chart_->valueModel());
    QCOMPARE(bars.size(), 1);
    QCOMPARE(
        chart_->barHoverText(bars[0]).split('\n'),
        (QStringList{"1,5 \u2013 365 Days (1,5 Days \u2013 1 Years)", "reported range, aerobic", "lower end",
                     "upper end", "Howard, P.H. et al. (1991) Handbook of environmental degradation rates"}));
    QScatterSeries* ring = nullptr;
    for (QAbstractSeries* s : chart_->chart()->series())
        if (auto* dots = qobject_cast<QScatterSeries*>(s);
            dots && dots->count() && dots->brush().style() == Qt::NoBrush)
            ring = dots;
    QVERIFY(ring);
    QCOMPARE(chart_->hoverText(ring, ring->at(0)).split('\n').first(), QString("< 0,5 Days"));
    // Point 3 lies on the bar line; hovering it must show the bar's tip.
    emit bars[0]->hovered(bars[0]->at(3), true);
    QCOMPARE(chart_->hoverTip(), chart_->barHoverText(bars[0]));
    // A click on a bar makes its minimum's row the current one.
    emit bars[0]->clicked(bars[0]->at(3));
    // The row with 1.5 as its stored value is the minimum's.
    QCOMPARE(window_->valueDataset()->value("BestEstimateParameterValue").toDouble(), 1.5);
}

// The ranges of all materials: a reference's minimum and maximum of one material and condition
// are one thin bar over the material's; ends of different references stay dots; a value with a
// qualifier is drawn open, widens the material's bar and is left out of its median. A database
// without the value fields draws every row as a value.
void TestCharts::rangeChartPairsEachReferencesEndsPerMaterial()
{
    f_->addMaterial(1, "Clay");
    f_->addMaterial(2, "Gravel");
    const int a = f_->addReference("Freeze and Cherry 1979", "SP");
    const int b = f_->addReference("Domenico and Schwartz 1990", "SP");
    int id = 0;
    const auto add = [&](int material, int ref, double value, const QString& kind, const QString& qualifier,
                         const QString& condition) {
        const auto orNull = [](const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); };
        f_->exec("INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, "
                 "BestEstimate, Unit, Kind, Qualifier, Condition) VALUES (?, ?, ?, 'HC', ?, 'm/s', ?, ?, ?)",
                 {++id, material, ref, value, orNull(kind), orNull(qualifier), orNull(condition)});
    };
    // This minimum pairs with reference `a`'s maximum of 1e-2 below, since the conditions match
    // ignoring case.
    add(2, a, 1e-4, "minimum", {}, "pumping test");
    // No condition, and `a` has no maximum without one, so this stays an end.
    add(2, a, 5e-4, "minimum", {}, {});
    // The only end of reference `b` for Gravel, so it stays an end.
    add(2, b, 3e-2, "maximum", {}, {});
    add(2, a, 1e-2, "maximum", {}, "Pumping test");
    add(1, a, 1e-8, "single", {}, {});
    add(1, a, 1e-7, "single", {}, {});
    // A "<" value: drawn open, it lowers Clay's minimum to 1e-10 but stays out of its median.
    add(1, b, 1e-10, "single", "<", {});
    chartOf(new TfrmSoilParameter(f_->context()), "m/s", TfrmChart::View::Ranges);
    const RangeChartModel& m = chart_->rangeModel();
    // Clay comes first; ordering by median puts its about 5.5e-8 below Gravel's values.
    QCOMPARE(m.materials.size(), 2);
    const MaterialRange& clay = m.materials[0];
    const MaterialRange& gravel = m.materials[1];
    QCOMPARE(clay.material, QString("Clay"));
    QCOMPARE(clay.min, 1e-10);
    QVERIFY(clay.hasMedian);
    // Median of the two plain Clay values, 1e-8 and 1e-7, is their mean, 5.5e-8.
    COMPARE_NEAR(clay.median, (1e-8 + 1e-7) / 2, 1e-12);
    QCOMPARE(gravel.bars.size(), 1);
    QCOMPARE(gravel.bars[0].minimum, 1e-4);
    QCOMPARE(gravel.bars[0].maximum, 1e-2);
    QCOMPARE(gravel.bars[0].reference, QString("Freeze and Cherry 1979"));
    QStringList dots;
    for (const MaterialRange& r : m.materials)
        for (const RangeDot& d : r.dots)
            dots << QStringLiteral("%1 %2 %3").arg(r.material).arg(d.shown).arg(markWord(d.mark));
    // Dots come in row order within each material.
    QCOMPARE(dots, (QStringList{"Clay 1e-08 single", "Clay 1e-07 single", "Clay 1e-10 open",
                                "Gravel 0.0005 end", "Gravel 0.03 end"}));
    QVERIFY(QTest::qWaitForWindowExposed(chart_));
    QCoreApplication::processEvents();
    QStringList keys;
    for (QLegendMarker* key : chart_->chart()->legend()->markers())
        if (key->isVisible())
            keys << key->label();
    // Bar, end and open ring are each keyed exactly once, however many materials use them.
    for (const QString& key :
         {rangeBarName(), valueMarkName(ValueMark::RangeEnd), valueMarkName(ValueMark::Censored)})
        QVERIFY2(keys.count(key) == 1, qPrintable(keys.join(", ")));

    QLineSeries* reported = nullptr;
    for (QAbstractSeries* s : chart_->chart()->series())
        if (s->name() == rangeBarName())
            reported = qobject_cast<QLineSeries*>(s);
    QVERIFY(reported);
    // The bar's tip gives the material, the range in the chart's unit, "reported range" with the
    // minimum row's condition, and the reference.
    QCOMPARE(chart_->barHoverText(reported).split('\n'),
             (QStringList{"Gravel", "0.0001 \u2013 0.01 m/s", "reported range, pumping test",
                          "Freeze and Cherry 1979"}));

    // A version-1 file opened read-only lacks the four columns.
    delete chart_.data();
    delete window_.data();
    for (const char* column : {"Kind", "Qualifier", "Origin", "Condition"})
        f_->exec(QStringLiteral("ALTER TABLE SoilParameter DROP COLUMN %1").arg(column));
    // Closed and reopened so the connection sees the changed table.
    f_->db().close();
    f_->db().open();
    const QList<MaterialValue> rows = soilPropertyValues(f_->db(), "HC");
    // All seven HC rows load, with kind, qualifier and condition empty.
    QCOMPARE(rows.size(), 7);
    for (const MaterialValue& r : rows)
        QVERIFY(r.kind.isEmpty() && r.qualifier.isEmpty() && r.condition.isEmpty());
    const RangeChartModel plain = buildRangeChart(rows, "m/s", true);
    // Without kinds nothing pairs, so no bars are built.
    QVERIFY(!plain.hasBars());
    // Gravel's four rows all become plain dots.
    QCOMPARE(plain.materials[1].dots.size(), 4);
}

// A dispersivity reported below a limit is an open ring at it, named with its sign, and the power
// law is fitted to the other rows only.
void TestCharts::dispersivityBeyondALimitIsOpenAndOutOfTheFit()
{
    f_->addMaterial(1, "Alluvium");
    const int ref = f_->addReference("Gelhar et al. 1992", "DI");
    int id = 0;
    const auto add = [&](double dist, double disp, const QVariant& qualifier) {
        f_->exec("INSERT INTO Dispersity (DispersityID, MaterialId, ReferenceID, DispersityBestEstimate, "
                 "DispersityBestEstimateUnit, DistanceBestEstimate, DistanceBestEstimateUnit, Qualifier) "
                 "VALUES (?, 1, ?, ?, 'm', ?, 'm', ?)",
                 {++id, ref, disp, dist, qualifier});
    };
    // Four rows exactly on 0.1 L^0.8, from 1 to 1000 m.
    for (const double l : {1.0, 10.0, 100.0, 1000.0})
        add(l, 0.1 * std::pow(l, 0.8), {});
    // At 50 m a dispersivity of 100 is far above the line, so it would pull the fit if it were
    // used.
    add(50, 100, "<");
    chartOf(new TfrmDispersivity(f_->context()), "m", TfrmChart::View::Dispersivity);
    const DispersivityChartModel& m = chart_->dispersivityModel();
    // The ring still counts among the current material's points.
    QCOMPARE(m.current.size(), 5);
    QVERIFY(m.fit);
    QCOMPARE(m.fit->n, 4);
    // A slope of 0.8 to within 1e-9 shows the "<" row was kept out of the fit.
    COMPARE_NEAR(m.fit->b, 0.8, 1e-9);
    QScatterSeries* ring = nullptr;
    int filled = 0;
    for (QAbstractSeries* s : chart_->chart()->series()) {
        if (auto* dots = qobject_cast<QScatterSeries*>(s)) {
            if (dots->brush().style() == Qt::NoBrush)
                ring = dots;
            else
                filled += dots->count();
        }
    }
    QVERIFY(ring);
    // The ring sits at its limit: x is the distance 50 and y the dispersivity 100.
    QCOMPARE(ring->points(), (QList<QPointF>{{50, 100}}));
    QCOMPARE(filled, 4);
    QVERIFY2(chart_->hoverText(ring, ring->at(0)).contains("\u03b1L < 100 m at L 50 m"),
             qPrintable(chart_->hoverText(ring, ring->at(0))));
}

// Generates `main`, which creates the application and runs every slot. The moc include is needed
// because the class is declared in this file.
QTEST_MAIN(TestCharts)
#include "tst_charts.moc"

// Beside a parameter window the chart may be narrow: a legend beside the plot would leave the
// value axis too little room for its numbers, so there the values view's legend goes below the
// plot, and back beside it once the window is wide again. The other views keep theirs below.
void TestCharts::narrowChartKeepsItsAxisAndPutsTheLegendBelow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("view");
    QTest::addColumn<Qt::Alignment>("legend");
    // Narrow values view: the legend goes below. Wide: beside. The ranges view keeps it below even
    // when wide.
    QTest::newRow("values, narrow") << 460 << int(TfrmChart::View::Values) << Qt::Alignment(Qt::AlignBottom);
    QTest::newRow("values, wide") << 900 << int(TfrmChart::View::Values) << Qt::Alignment(Qt::AlignRight);
    QTest::newRow("ranges, wide") << 900 << int(TfrmChart::View::Ranges) << Qt::Alignment(Qt::AlignBottom);
}

void TestCharts::narrowChartKeepsItsAxisAndPutsTheLegendBelow()
{
    QFETCH(int, width);
    QFETCH(int, view);
    QFETCH(Qt::Alignment, legend);
    f_->addMaterial(1, "Anhydrite");
    const int ref = f_->addReference("Domenico, P.A., and Schwartz, F.W., 1990, Physical and Chemical "
                                     "Hydrogeology",
                                     "SP");
    // Both values belong to one reference, so the values view shows a single reference series.
    f_->exec("INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate, "
             "Unit) VALUES (1, 1, ?, 'HC', 4E-13, 'm/s'), (2, 1, ?, 'HC', 2E-8, 'm/s')",
             {ref, ref});
    chartOf(new TfrmSoilParameter(f_->context()), "m/s", TfrmChart::View(view));
    // From one width to the other, so the placement follows a resize both ways.
    chart_->resize(width == 460 ? 900 : 460, 700);
    chart_->show();
    QVERIFY(QTest::qWaitForWindowExposed(chart_));
    chart_->resize(width, 700);
    QCoreApplication::processEvents();
    QCOMPARE(chart_->chart()->legend()->alignment(), legend);
    // Legend tooltips are on in every case.
    QVERIFY(chart_->chart()->legend()->showToolTips());
    // Below the plot the legend leaves the references to the y axis; beside it, it keys them.
    if (TfrmChart::View(view) == TfrmChart::View::Values) {
        QStringList keys;
        for (QLegendMarker* key : chart_->chart()->legend()->markers())
            if (key->isVisible())
                keys << key->label();
        // The mean of 4e-13 and 2e-8 is about 1.00002e-8, shown as "1E-8". With two values the
        // median is the same mean.
        const QStringList expected{"Arithmetic mean 1E-8", "Median 1E-8", "Domenico et al. 1990"};
        // Below the plot only the mean's and the median's keys show.
        QCOMPARE(keys, legend == Qt::AlignRight ? expected : expected.mid(0, 2));
    }
    // The plot keeps room for the decades' numbers side by side.
    QVERIFY2(chart_->chart()->plotArea().width() >= 200,
             qPrintable(QString::number(chart_->chart()->plotArea().width())));
}
