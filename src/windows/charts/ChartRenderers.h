#pragma once

// The three drawings of the chart window, each onto an emptied chart (no series, no axes): they
// add the axes and series of a model and say which dot series stand for which points, so the
// window can answer hovering and clicks.

#include "ChartModel.h"

#include <QColor>
#include <QList>
#include <QString>

class QChart;
class QLineSeries;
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

// The legend's names of the marks and of a reported range's bar.
QString valueMarkName(ValueMark mark);
QString rangeBarName();
// Gives dots the shape of mark in colour: filled, or open for a value with a qualifier. outline
// false leaves filled dots without a border (thousands draw faster).
void styleDots(QScatterSeries* dots, ValueMark mark, const QColor& colour, bool outline = true);
// The colour of the legend's keys of the marks, which stand for every reference's dots.
inline QColor markKeyColour()
{
    return QColor(96, 96, 96);
}

// What the value chart drew: each dot series with the rows of its dots, each bar's line with its
// range.
struct ValueChartItems {
    QList<QPair<QScatterSeries*, QList<ChartPoint>>> dots;
    QList<QPair<QLineSeries*, ChartBar>> bars;
    QList<QScatterSeries*> referenceKeys; // the dot series whose keys name a reference
};

// The listed values of one item: a row per reference (top to bottom in the legend's order, each
// named on the y axis) with its dots, shaped by their marks, and its reported ranges as bars; the
// mean and the median as vertical lines (the legend's first keys), then, where the rows are not
// all measurements, a key per mark and for the bars drawn. A reference's key is its first dot
// series (possibly empty), so it keeps one key whatever its rows are. quantity names the axis.
ValueChartItems drawValueChart(QChart* chart, const ValueChartModel& model, const QString& quantity);

// The line of a reported range in the range chart: model.materials[material].bars[bar].
struct RangeBarLine {
    QLineSeries* line = nullptr;
    int material = 0;
    int bar = 0;
};

// The ranges of all materials: a bar from the smallest to the largest value of each, with its
// values as dots (shaped by their marks), its reported ranges as thin bars and its median,
// smallest median at the bottom. Returns the lines of the reported ranges.
QList<RangeBarLine> drawRangeChart(QChart* chart, const RangeChartModel& model, const QString& quantity);

// Dispersivity against travel distance on log axes: the other materials' rows in grey, the
// current material's highlighted (named materialLabel), the power law with its 95 % band and its
// figures in the title.
struct DispersivitySeries {
    QScatterSeries* others = nullptr;
    QScatterSeries* current = nullptr;
    // Every dot series with the rows of its dots: the two above, and open rings for the rows of
    // each reported below or above a limit.
    QList<QPair<QScatterSeries*, QList<DispersivityPoint>>> dots;
};
DispersivitySeries drawDispersivityChart(QChart* chart, const DispersivityChartModel& model,
                                         const QString& materialLabel);

} // namespace strativa
