#pragma once

// The three drawings of the chart window, each onto an emptied chart (no series, no axes): they
// add the axes and series of a model and say which dot series stand for which points, so the
// window can answer hovering and clicks.

#include "ChartModel.h"

#include <QColor>
#include <QList>
#include <QString>

class QChart;
class QScatterSeries;

namespace strativa {

// The most references the value chart's legend keys one by one; beyond, the axis names them.
constexpr int kMaxReferenceKeys = 8;
// The mean's solid line and the median's dashed line, which stays visible over it.
inline QColor meanLineColour()
{
    return QColor(40, 40, 40);
}
inline QColor medianLineColour()
{
    return QColor(0xcc, 0x00, 0x77);
}

// The listed values of one item: a row of dots per reference (top to bottom in the legend's
// order, each named on the y axis), the mean and the median as vertical lines (the legend's
// first keys). quantity names the axis. Returns the dot series of model.series, in their order.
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
