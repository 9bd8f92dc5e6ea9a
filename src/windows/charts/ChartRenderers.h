#pragma once

// The three drawings of the chart window, each onto an emptied chart (no series, no axes): they
// add the axes and series of a model and say which dot series stand for which points, so the
// window can answer hovering and clicks.

#include "ChartModel.h"

#include <QList>
#include <QString>

class QChart;
class QScatterSeries;

namespace strativa {

// The listed values of one item: a row of dots per reference (top to bottom in the legend's
// order), the mean and the median as vertical lines. quantity names the axis. Returns the dot
// series of model.series, in their order.
QList<QScatterSeries*> drawValueChart(QChart* chart, const ValueChartModel& model, const QString& quantity);

// The ranges of all materials: a bar from the smallest to the largest value of each, with its
// values as dots and its median, smallest median at the bottom.
void drawRangeChart(QChart* chart, const RangeChartModel& model, const QString& quantity);

// Dispersivity against travel distance on log axes: the other materials' rows in grey, the
// current material's highlighted (named materialLabel), the power law with its 95 % band and its
// figures in the title.
struct DispersivitySeries {
    QScatterSeries* others = nullptr;
    QScatterSeries* current = nullptr;
};
DispersivitySeries drawDispersivityChart(QChart* chart, const DispersivityChartModel& model,
                                         const QString& materialLabel);

} // namespace strativa
