/*
 * Draws every material's range on one chart, one row per material in the model's order: a wide
 * translucent bar from its smallest to its largest value, its reported ranges as thin bracketed
 * lines about the row, its values as dots in one series per mark, and its median as a red square.
 * Bars and ranges are added before the dots and medians, so those draw over them, and each kind
 * keeps one legend key. The returned lines carry their material and bar index so hovering and
 * clicks can name the range.
 */
#include "ChartAxes.h"
#include "ChartRenderers.h"

#include <QCategoryAxis>
#include <QChart>
#include <QHash>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>

namespace strativa {

QList<RangeBarLine> drawRangeChart(QChart* chart, const RangeChartModel& model, const QString& quantity)
{
    QList<RangeBarLine> lines;
    // No materials: nothing is drawn and the list is empty.
    if (model.materials.isEmpty())
        return lines;
    double min = model.materials.first().min;
    double max = model.materials.first().max;
    for (const MaterialRange& m : model.materials) {
        min = std::min(min, m.min);
        max = std::max(max, m.max);
    }
    QAbstractAxis* x =
        addValueAxis(chart, Qt::AlignBottom, model.logAxis, min, max, axisTitle(quantity, model.unit));
    const int rows = int(model.materials.size());
    auto* y = new QCategoryAxis;
    // Rows sit at 1 to rows, so the range leaves a row of room at each end: three materials sit at
    // 1, 2 and 3 on 0 to 4.
    y->setRange(0, rows + 1);
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    y->setGridLineVisible(false);
    chart->addAxis(y, Qt::AlignLeft);

    const QColor dotColour(0x1f, 0x77, 0xb4);
    // The measurements keep the key "Values"; other marks get a key of their own where drawn.
    QHash<ValueMark, QScatterSeries*> dotsOf;
    // A mark's series is made on first use and kept in dotsOf; none is added to the chart until
    // after both loops.
    const auto dotsFor = [&](ValueMark mark) {
        QScatterSeries*& dots = dotsOf[mark];
        if (!dots) {
            dots = new QScatterSeries;
            dots->setName(mark == ValueMark::Measurement ? QStringLiteral("Values") : valueMarkName(mark));
            styleDots(dots, mark, dotColour);
            if (mark == ValueMark::Measurement)
                dots->setMarkerSize(7);
        }
        return dots;
    };
    // The measurement series exists from the start, so it is always dotSeries' first entry below.
    dotsFor(ValueMark::Measurement);
    auto* medians = new QScatterSeries;
    medians->setName(QStringLiteral("Median"));
    medians->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    medians->setMarkerSize(10);
    medians->setColor(QColor(0xd6, 0x27, 0x28));
    const QColor barColour(0x1f, 0x77, 0xb4, 70);
    // Only the first bar keeps a legend key, as every bar shares the name.
    bool first = true;
    for (int i = 0; i < rows; ++i) {
        const MaterialRange& m = model.materials.at(i);
        // Row order is the model's; this code does not sort by median.
        const double row = i + 1; // smallest median at the bottom
        y->append(m.material, row);
        auto* bar = new QLineSeries;
        bar->setName(QStringLiteral("Range (min to max)"));
        bar->setPen(QPen(barColour, 9, Qt::SolidLine, Qt::FlatCap));
        bar->append(m.min, row);
        bar->append(m.max, row);
        chart->addSeries(bar);
        bar->attachAxis(x);
        bar->attachAxis(y);
        // One legend entry stands for every bar.
        if (!first)
            for (QLegendMarker* marker : chart->legend()->markers(bar))
                marker->setVisible(false);
        first = false;
        for (const RangeDot& d : m.dots)
            dotsFor(d.mark)->append(d.shown, row);
        if (m.hasMedian)
            medians->append(m.median, row);
    }
    // A reference's reported ranges over the material's bar, thin, with a stroke across each end.
    bool firstRange = true;
    for (int i = 0; i < rows; ++i) {
        const MaterialRange& m = model.materials.at(i);
        for (int k = 0; k < m.bars.size(); ++k) {
            // A material's further ranges just above and below its row.
            static constexpr double offsets[] = {0, -0.25, 0.25, -0.38, 0.38};
            const double row = i + 1 + offsets[k % std::size(offsets)];
            // Ends are ordered here, so a range given maximum first still draws from left to
            // right.
            const double lo = std::min(m.bars.at(k).minimum, m.bars.at(k).maximum);
            const double hi = std::max(m.bars.at(k).minimum, m.bars.at(k).maximum);
            auto* line = new QLineSeries;
            line->setName(rangeBarName());
            line->setPen(QPen(dotColour.darker(140), 2, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            // The path traces a stroke across the low end, back to the row, along to the high end
            // and across it, each stroke 0.12 up and down.
            for (const QPointF& p : {QPointF(lo, row - 0.12), QPointF(lo, row + 0.12), QPointF(lo, row),
                                     QPointF(hi, row), QPointF(hi, row + 0.12), QPointF(hi, row - 0.12)})
                line->append(p);
            chart->addSeries(line);
            line->attachAxis(x);
            line->attachAxis(y);
            for (QLegendMarker* marker : chart->legend()->markers(line)) {
                marker->setVisible(firstRange);
                marker->setShape(QLegend::MarkerShapeFromSeries);
            }
            firstRange = false;
            lines.append({line, i, k});
        }
    }
    QList<QScatterSeries*> dotSeries;
    // This fixed order sets the order of the mark keys; marks never used have no series and are
    // skipped.
    for (const ValueMark mark : {ValueMark::Measurement, ValueMark::Average, ValueMark::Limit,
                                 ValueMark::RangeEnd, ValueMark::Censored})
        if (QScatterSeries* dots = dotsOf.value(mark))
            dotSeries << dots;
    // Appending medians changes dotSeries itself, so the shape loop below over mid(1) reaches the
    // median series too.
    for (QScatterSeries* s : dotSeries << medians) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    // Where every value is part of a reported range, no key for dots that are not there.
    if (dotSeries.first()->count() == 0)
        for (QLegendMarker* marker : chart->legend()->markers(dotSeries.first()))
            marker->setVisible(false);
    // The keys of the other marks show their shapes.
    for (QScatterSeries* s : dotSeries.mid(1))
        for (QLegendMarker* marker : chart->legend()->markers(s))
            marker->setShape(QLegend::MarkerShapeFromSeries);
    chart->legend()->setAlignment(Qt::AlignBottom);
    return lines;
}

} // namespace strativa
