#include "ChartAxes.h"
#include "ChartRenderers.h"

#include <QCategoryAxis>
#include <QChart>
#include <QHash>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>

#include <array>

namespace strativa {

namespace {

constexpr std::array kMarks{ValueMark::Measurement, ValueMark::Average, ValueMark::Limit, ValueMark::RangeEnd,
                            ValueMark::Censored};

// A bar's pen: thinner than the mean's line, so the two never read as one.
QPen barPen(const QColor& colour)
{
    return QPen(colour, 2.5, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
}

// A reported range at height row: a line from minimum to maximum with a short stroke across each
// end, so a bar of two close ends still shows as one.
void appendBar(QLineSeries* line, double lo, double hi, double row)
{
    constexpr double stroke = 0.12;
    line->append(lo, row - stroke);
    line->append(lo, row + stroke);
    line->append(lo, row);
    line->append(hi, row);
    line->append(hi, row + stroke);
    line->append(hi, row - stroke);
}

void hideKeys(QChart* chart, QAbstractSeries* series)
{
    for (QLegendMarker* marker : chart->legend()->markers(series))
        marker->setVisible(false);
}

} // namespace

QString valueMarkName(ValueMark mark)
{
    switch (mark) {
    case ValueMark::Measurement:
        return QStringLiteral("Single value");
    case ValueMark::Average:
        return QStringLiteral("Mean or typical");
    case ValueMark::Limit:
        return QStringLiteral("Limit");
    case ValueMark::RangeEnd:
        return QStringLiteral("Lone range end");
    case ValueMark::Censored:
        // No "<" here: the legend would read it as the start of a tag.
        return QStringLiteral("Below/above a limit");
    }
    return {};
}

QString rangeBarName()
{
    return QStringLiteral("Reported range");
}

void styleDots(QScatterSeries* dots, ValueMark mark, const QColor& colour, bool outline)
{
    switch (mark) {
    case ValueMark::Measurement:
    case ValueMark::Censored:
        dots->setMarkerShape(QScatterSeries::MarkerShapeCircle);
        dots->setMarkerSize(9);
        break;
    case ValueMark::Average:
        dots->setMarkerShape(QScatterSeries::MarkerShapeRotatedRectangle);
        dots->setMarkerSize(11);
        break;
    case ValueMark::Limit:
        dots->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
        dots->setMarkerSize(9);
        break;
    case ValueMark::RangeEnd:
        dots->setMarkerShape(QScatterSeries::MarkerShapeTriangle);
        dots->setMarkerSize(11);
        break;
    }
    if (mark == ValueMark::Censored) {
        // Open: the ring alone, at the limit the value lies beyond.
        dots->setBrush(Qt::NoBrush);
        dots->setPen(QPen(colour, 2));
        return;
    }
    dots->setColor(colour);
    if (outline)
        dots->setBorderColor(colour.darker(130));
    else
        dots->setPen(Qt::NoPen);
}

ValueChartItems drawValueChart(QChart* chart, const ValueChartModel& model, const QString& quantity)
{
    ValueChartItems items;
    if (model.series.isEmpty())
        return items;
    QAbstractAxis* x = addValueAxis(chart, Qt::AlignBottom, model.logAxis, model.min, model.max,
                                    axisTitle(quantity, model.unit));
    // One row per reference, top to bottom in the legend's order. The axis takes its labels
    // bottom up: a label below the one before it would be dropped.
    const int rows = int(model.series.size());
    auto* y = new QCategoryAxis;
    y->setRange(0, rows + 1);
    y->setStartValue(0);
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    y->setGridLineVisible(false);
    for (int i = rows - 1; i >= 0; --i)
        y->append(model.series.at(i).label, rows - i);
    chart->addAxis(y, Qt::AlignLeft);
    const auto attach = [&](QAbstractSeries* s) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    };

    // The mean and the median come first, so the legend lists them first and never cuts them;
    // the median goes over the mean in a colour of its own, so its dashes show where both meet.
    const auto vertical = [&](double at, const QString& label, Qt::PenStyle style, const QColor& colour) {
        auto* line = new QLineSeries;
        line->setName(label);
        line->setPen(QPen(colour, 2, style));
        line->append(at, 0);
        line->append(at, rows + 1);
        attach(line);
        // The key shows the line itself: solid or dashed.
        for (QLegendMarker* marker : chart->legend()->markers(line))
            marker->setShape(QLegend::MarkerShapeFromSeries);
    };
    if (model.mean)
        vertical(*model.mean, QStringLiteral("%1 %2").arg(model.meanName, shortChartNumber(*model.mean)),
                 Qt::SolidLine, meanLineColour());
    if (model.median)
        vertical(*model.median, QStringLiteral("Median %1").arg(shortChartNumber(*model.median)),
                 Qt::DashLine, medianLineColour());

    // Where the rows are not all measurements, a key per mark drawn and one for the bars, in
    // grey: they stand for every reference's rows, whose colours the reference keys give.
    const bool bars = model.hasBars();
    const bool marks =
        bars || std::any_of(kMarks.begin() + 1, kMarks.end(), [&](ValueMark m) { return model.hasMark(m); });
    if (marks) {
        for (const ValueMark mark : kMarks) {
            if (!model.hasMark(mark))
                continue;
            auto* key = new QScatterSeries;
            key->setName(valueMarkName(mark));
            styleDots(key, mark, markKeyColour());
            attach(key);
            // The key shows the mark's shape.
            for (QLegendMarker* marker : chart->legend()->markers(key))
                marker->setShape(QLegend::MarkerShapeFromSeries);
        }
        if (bars) {
            auto* key = new QLineSeries;
            key->setName(rangeBarName());
            key->setPen(barPen(markKeyColour()));
            attach(key);
            for (QLegendMarker* marker : chart->legend()->markers(key))
                marker->setShape(QLegend::MarkerShapeFromSeries);
        }
    }

    // With many references the rows are named on the axis: the legend keeps the mean, the
    // median and the marks and leaves the references to it.
    const bool referenceKeys = rows <= kMaxReferenceKeys;
    // An outline helps a few dots stand apart; thousands draw faster without one.
    const bool outline = model.pointCount() <= 2000;
    for (int i = 0; i < rows; ++i) {
        const ChartSeries& s = model.series.at(i);
        const double row = rows - i;
        // The bars go under the dots.
        for (int k = 0; k < s.bars.size(); ++k) {
            const ChartBar& bar = s.bars.at(k);
            // A reference's further ranges (other conditions) just above and below its row.
            static constexpr double offsets[] = {0, -0.25, 0.25, -0.38, 0.38};
            auto* line = new QLineSeries;
            line->setName(s.label);
            line->setPen(barPen(s.colour));
            appendBar(line, std::min(bar.minimum.shown, bar.maximum.shown),
                      std::max(bar.minimum.shown, bar.maximum.shown), row + offsets[k % std::size(offsets)]);
            attach(line);
            hideKeys(chart, line);
            items.bars.append({line, bar});
        }

        // The reference's key is its measurements' series, there even when it has none.
        QHash<ValueMark, QList<ChartPoint>> byMark;
        for (const ChartPoint& p : s.points)
            byMark[p.mark] << p;
        // Equal values spread a little up and down so each stays visible, whatever their marks.
        QHash<double, int> seen;
        for (const ValueMark mark : kMarks) {
            if (mark != ValueMark::Measurement && !byMark.contains(mark))
                continue;
            const QList<ChartPoint> points = byMark.value(mark);
            auto* dots = new QScatterSeries;
            dots->setName(s.label);
            styleDots(dots, mark, s.colour, outline);
            QList<QPointF> at;
            at.reserve(points.size());
            for (const ChartPoint& p : points) {
                const int k = seen[p.shown]++;
                const double offset = k == 0 ? 0 : ((k % 2) ? 1 : -1) * 0.12 * ((k + 1) / 2 % 4);
                at << QPointF(p.shown, row + offset);
            }
            // The dots go in last, so their markers are placed once, on the final axes.
            attach(dots);
            dots->replace(at);
            if (!referenceKeys || mark != ValueMark::Measurement)
                hideKeys(chart, dots);
            else
                items.referenceKeys << dots;
            items.dots.append({dots, points});
        }
    }
    return items;
}

} // namespace strativa
