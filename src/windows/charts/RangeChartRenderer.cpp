#include "ChartAxes.h"
#include "ChartRenderers.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>

namespace strativa {

void drawRangeChart(QChart* chart, const RangeChartModel& model, const QString& quantity)
{
    if (model.materials.isEmpty())
        return;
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
    y->setRange(0, rows + 1);
    y->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    y->setGridLineVisible(false);
    chart->addAxis(y, Qt::AlignLeft);

    auto* dots = new QScatterSeries;
    dots->setName(QStringLiteral("Values"));
    dots->setMarkerSize(7);
    dots->setColor(QColor(0x1f, 0x77, 0xb4));
    auto* medians = new QScatterSeries;
    medians->setName(QStringLiteral("Median"));
    medians->setMarkerShape(QScatterSeries::MarkerShapeRectangle);
    medians->setMarkerSize(10);
    medians->setColor(QColor(0xd6, 0x27, 0x28));
    const QColor barColour(0x1f, 0x77, 0xb4, 70);
    bool first = true;
    for (int i = 0; i < rows; ++i) {
        const MaterialRange& m = model.materials.at(i);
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
        for (const double v : m.values)
            dots->append(v, row);
        medians->append(m.median, row);
    }
    for (QScatterSeries* s : {dots, medians}) {
        chart->addSeries(s);
        s->attachAxis(x);
        s->attachAxis(y);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
}

} // namespace strativa
