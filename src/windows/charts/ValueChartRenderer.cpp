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

QList<QScatterSeries*> drawValueChart(QChart* chart, const ValueChartModel& model, const QString& quantity)
{
    QList<QScatterSeries*> dotSeries;
    if (model.series.isEmpty())
        return dotSeries;
    QAbstractAxis* x = addValueAxis(chart, Qt::AlignBottom, model.logAxis, model.min, model.max,
                                    axisTitle(quantity, model.unit));
    // One row of dots per reference, top to bottom in the legend's order. The axis takes its
    // labels bottom up: a label below the one before it would be dropped.
    const int rows = int(model.series.size());
    auto* y = new QCategoryAxis;
    y->setRange(0, rows + 1);
    y->setStartValue(0);
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    y->setGridLineVisible(false);
    for (int i = rows - 1; i >= 0; --i)
        y->append(model.series.at(i).label, rows - i);
    chart->addAxis(y, Qt::AlignLeft);

    // The mean and the median come first, so the legend lists them first and never cuts them;
    // the median goes over the mean in a colour of its own, so its dashes show where both meet.
    const auto vertical = [&](double at, const QString& label, Qt::PenStyle style, const QColor& colour) {
        auto* line = new QLineSeries;
        line->setName(label);
        line->setPen(QPen(colour, 2, style));
        line->append(at, 0);
        line->append(at, rows + 1);
        chart->addSeries(line);
        line->attachAxis(x);
        line->attachAxis(y);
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

    // With many references the rows are named on the axis: the legend keeps the mean and the
    // median and leaves the references to it.
    const bool referenceKeys = rows <= kMaxReferenceKeys;
    for (int i = 0; i < rows; ++i) {
        const ChartSeries& s = model.series.at(i);
        const double row = rows - i;
        auto* dots = new QScatterSeries;
        dots->setName(s.label);
        dots->setColor(s.colour);
        dots->setMarkerSize(9);
        // An outline helps a few dots stand apart; thousands draw faster without one.
        if (model.pointCount() <= 2000)
            dots->setBorderColor(s.colour.darker(130));
        else
            dots->setPen(Qt::NoPen);
        QList<QPointF> points;
        points.reserve(s.points.size());
        // Equal values spread a little up and down so each stays visible.
        QHash<double, int> seen;
        for (const ChartPoint& p : s.points) {
            const int k = seen[p.shown]++;
            const double offset = k == 0 ? 0 : ((k % 2) ? 1 : -1) * 0.12 * ((k + 1) / 2 % 4);
            points << QPointF(p.shown, row + offset);
        }
        // The dots go in last, so their markers are placed once, on the final axes.
        chart->addSeries(dots);
        dots->attachAxis(x);
        dots->attachAxis(y);
        dots->replace(points);
        if (!referenceKeys)
            for (QLegendMarker* marker : chart->legend()->markers(dots))
                marker->setVisible(false);
        dotSeries << dots;
    }
    return dotSeries;
}

} // namespace strativa
