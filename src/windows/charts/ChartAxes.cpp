/*
 * Works out where a chart's value axis runs and what its ticks say, then builds Qt Charts axes
 * from that. linearAxisTicks widens the data range a little and picks a round step, and
 * logAxisTicks snaps it to whole decades. Both hand their tick values to tickLabels, which picks
 * one notation and one count of decimals for all of them. addValueAxis turns the ticks into a
 * QCategoryAxis with labels on the values; on a logarithmic chart a hidden QLogValueAxis places
 * the series and the category axis runs over the logarithms of the ticks.
 */
#include "ChartAxes.h"

#include "calc/NumberText.h"
#include "calc/UnitConversion.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLogValueAxis>

#include <algorithm>
#include <cmath>

namespace strativa {

namespace {

// value written with decimals digits after the point shows it exactly (to rounding noise).
bool exactWith(double value, int decimals)
{
    // The tolerance is relative to the scaled value, never under 1e-6: 0.25 with 1 decimal scales
    // to 2.5, half a unit from a whole number, so false; with 2 decimals it scales to 25, so true.
    const double scaled = value * std::pow(10.0, decimals);
    return std::abs(scaled - std::round(scaled)) <= 1e-6 * std::max(1.0, std::abs(scaled));
}

// One notation for every tick: fixed while every tick reads well so, scientific otherwise; as
// many decimals as the finest tick needs.
QStringList tickLabels(const QList<double>& values, const QLocale& locale)
{
    // Fixed notation needs every nonzero tick from 1e-4 up to just under 1e6; ticks 0 and 2e6 turn
    // every label scientific.
    const bool fixed = std::all_of(values.begin(), values.end(), [](double v) {
        const double a = std::abs(v);
        return a == 0 || (a >= 1e-4 && a < 1e6);
    });
    QStringList labels;
    if (fixed) {
        int decimals = 0;
        // Raises the count until every tick is exact, capped at 8: ticks 0, 0.25 and 0.5 stop at 2
        // decimals.
        while (decimals < 8 &&
               !std::all_of(values.begin(), values.end(), [&](double v) { return exactWith(v, decimals); }))
            ++decimals;
        for (const double v : values)
            labels << formatFixed(v, 0, decimals, locale).trimmed();
        return labels;
    }
    // Divides by the tick's decade, so 2500 gives 2.5 and -0.03 gives -3; zero is skipped below
    // since its logarithm is infinite.
    const auto mantissa = [](double v) { return v / std::pow(10.0, std::floor(std::log10(std::abs(v)))); };
    int decimals = 0;
    while (decimals < 6 && !std::all_of(values.begin(), values.end(),
                                        [&](double v) { return v == 0 || exactWith(mantissa(v), decimals); }))
        ++decimals;
    for (const double v : values)
        labels << (v == 0 ? formatFixed(0, 0, 0, locale).trimmed()
                          : formatScientific(v, 0, decimals, locale).trimmed());
    return labels;
}

// m * 10^k without the error of multiplying by a power of ten below 1.
double decimalValue(double m, int k)
{
    // Dividing by 10^-k gives 3 * 10^-1 as 0.3, where multiplying by pow(10, -1) gives
    // 0.30000000000000004.
    return k >= 0 ? m * std::pow(10.0, k) : m / std::pow(10.0, -k);
}

// Each label sits on its value rather than between two; at and labels must be the same length, and
// the axis has no owner until added to a chart.
QCategoryAxis* labelledAxis(double lo, double hi, const QList<double>& at, const QStringList& labels)
{
    auto* axis = new QCategoryAxis;
    axis->setRange(lo, hi);
    axis->setStartValue(lo);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    for (int i = 0; i < at.size(); ++i)
        axis->append(labels.at(i), at.at(i));
    return axis;
}

} // namespace

QString chartNumber(double value)
{
    return formatGeneral(value);
}

QString shortChartNumber(double value)
{
    // Rounds to four significant digits first, so 123456 is written as 123500.
    return formatGeneral(QString::number(value, 'g', 4).toDouble());
}

AxisTicks logAxisTicks(double min, double max, const QLocale& locale)
{
    AxisTicks ticks;
    // min must be above 0. Example min 3, max 40: d0 is 0 and d1 is 2, two decades, so the ticks
    // are 1, 2, 5, 10, 20, 50 and 100 over 1 to 100.
    const int d0 = int(std::floor(std::log10(min)));
    int d1 = int(std::ceil(std::log10(max)));
    // Keeps at least one decade when both ends fall on one power, e.g. min = max = 10 gives 10 to
    // 100.
    if (d1 <= d0)
        d1 = d0 + 1;
    ticks.lo = decimalValue(1, d0);
    ticks.hi = decimalValue(1, d1);
    const int decades = d1 - d0;
    QList<double> mantissas{1};
    if (decades == 1)
        mantissas = {1, 2, 3, 5};
    else if (decades == 2)
        mantissas = {1, 2, 5};
    // At most about eight labels side by side.
    const int step = std::max(1, (decades + 7) / 8);
    // With 20 decades the step is (20 + 7) / 8 = 3, so every third decade from d0 gets a tick.
    for (int k = d0; k <= d1; k += step) {
        for (const double m : std::as_const(mantissas)) {
            // The top decade keeps only its 1, so no tick lies beyond hi.
            if (k == d1 && m > 1)
                break;
            ticks.values << decimalValue(m, k);
        }
    }
    ticks.labels = tickLabels(ticks.values, locale);
    return ticks;
}

AxisTicks linearAxisTicks(double min, double max, const QLocale& locale)
{
    AxisTicks ticks;
    // A zero-width range takes the size of max (at least 1) as its span, so min = max = 0 still
    // gets an axis.
    const double span = max > min ? max - min : std::max(std::abs(max), 1.0);
    // Example min 2, max 38: span 36 widens to 0.2 to 39.8, raw is 6.6 in power 1, no multiple up
    // to 5 reaches it so the step is 10, and the ticks are 0, 10, 20, 30 and 40.
    double a = min - 0.05 * span;
    const double b = max + 0.05 * span;
    // Values that are never below 0 get no room below it.
    if (min >= 0 && a < 0)
        a = 0;
    const double raw = (b - a) / 6;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = 10 * power;
    for (const double m : {1.0, 2.0, 2.5, 5.0}) {
        // The small allowance lets a step equal raw despite rounding in the division.
        if (m * power >= raw * (1 - 1e-12)) {
            step = m * power;
            break;
        }
    }
    ticks.lo = std::floor(a / step) * step;
    ticks.hi = std::ceil(b / step) * step;
    if (min >= 0 && ticks.lo < 0)
        ticks.lo = 0;
    // Rounded, so a quotient a hair under a whole number still counts that many steps.
    const int count = int(std::llround((ticks.hi - ticks.lo) / step));
    for (int i = 0; i <= count; ++i) {
        double v = ticks.lo + i * step;
        // A rounding residue near zero would fall outside the fixed-notation range in tickLabels
        // and push every label into scientific form.
        if (std::abs(v) < step * 1e-9)
            v = 0;
        ticks.values << v;
    }
    ticks.labels = tickLabels(ticks.values, locale);
    return ticks;
}

QAbstractAxis* addValueAxis(QChart* chart, Qt::Alignment alignment, bool log, double min, double max,
                            const QString& title)
{
    if (!log) {
        const AxisTicks t = linearAxisTicks(min, max);
        QCategoryAxis* axis = labelledAxis(t.lo, t.hi, t.values, t.labels);
        axis->setTitleText(title);
        chart->addAxis(axis, alignment);
        return axis;
    }
    // The logarithmic axis places the values; an axis over their logarithms beside it writes the
    // numbers, since the logarithmic axis labels whole decades only and in a format of its own.
    const AxisTicks t = logAxisTicks(min, max);
    auto* axis = new QLogValueAxis;
    axis->setBase(10);
    axis->setRange(t.lo, t.hi);
    axis->setLabelsVisible(false);
    axis->setLineVisible(false);
    axis->setGridLineVisible(false);
    axis->setMinorTickCount(-1);
    chart->addAxis(axis, alignment);
    // The label axis runs over log10 of the ticks so it lines up with the logarithmic axis: tick
    // 20 sits near 1.301 on an axis from 0 to 2.
    QList<double> at;
    for (const double v : t.values)
        at << std::log10(v);
    QCategoryAxis* labels = labelledAxis(std::log10(t.lo), std::log10(t.hi), at, t.labels);
    labels->setTitleText(title);
    chart->addAxis(labels, alignment);
    // The logarithmic axis is returned since the series must attach to it; the label axis carries
    // none.
    return axis;
}

QString axisTitle(const QString& name, const QString& unit)
{
    return unit.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, unit);
}

QString chartTitle(const QString& quantity, const QString& item, const QString& unit)
{
    QString title = item.isEmpty() ? quantity : QStringLiteral("%1 of %2").arg(quantity, item);
    if (!unit.isEmpty())
        title += QStringLiteral(", in %1").arg(unit);
    return title;
}

} // namespace strativa
