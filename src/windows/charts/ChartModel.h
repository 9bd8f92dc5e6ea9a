#pragma once

#include <QHash>
#include <QStringList>

// What the chart windows draw, worked out apart from the widgets so it can be checked directly:
// the series of dots per reference, the mean and median lines, the rows left out, the ranges of
// all materials and the power law of dispersivity against distance.

#include "calc/PowerLawFit.h"
#include "data/ChartRows.h"

#include <QColor>
#include <QList>
#include <QString>

#include <optional>

namespace strativa {

class Dataset;
struct ValueField;

// A reference's label in a chart: its short citation (data/Citation.h), "(no reference)" for none.
QString shortReferenceLabel(const QString& citation);

// The colour of the n-th series (a palette that stays apart on white and in print).
QColor seriesColour(int index);

// How a value is drawn, by what it is: a measurement (a single value or one without a kind), a
// mean-like figure (mean, geometric mean, median, representative), a limit, one end of a range
// whose other end is missing, or a value reported below or above a limit (open marker). The two
// ends of a reported range are drawn as one bar instead.
enum class ValueMark { Measurement, Average, Limit, RangeEnd, Censored };
// The mark of a row of kind (as stored) and qualifier ("<", ">" or empty).
ValueMark valueMarkOf(const QString& kind, const QString& qualifier);

// One listed row drawn as a dot (or as one end of a bar).
struct ChartPoint {
    double shown = 0; // in the chart's unit
    double value = 0; // as stored
    QString unit;     // as stored
    QString comment;
    QString reference;
    QString kind;      // as stored, trimmed; empty where the row has none
    QString qualifier; // "<", ">" or empty
    QString condition;
    ValueMark mark = ValueMark::Measurement;
    int row = -1; // in the window's value rows
    bool censored() const { return !qualifier.isEmpty(); }
};

// The two ends of a reported range (a minimum and a maximum row of one reference and condition).
struct ChartBar {
    ChartPoint minimum;
    ChartPoint maximum;
};

// The rows of one reference: its dots and its range bars.
struct ChartSeries {
    QString label; // short label for the legend
    QString reference;
    QColor colour;
    QList<ChartPoint> points; // every row not drawn as part of a bar, in listed order
    QList<ChartBar> bars;
};

// Pairs the minimum and maximum rows among points (one item, one reference) that share a condition
// (letter case and spaces around ignored): the first minimum with the first maximum, and so on, in
// the order given. Values with a qualifier are never paired. The paired rows leave points.
QList<ChartBar> pairRangeEnds(QList<ChartPoint>& points);

struct ValueChartModel {
    QString unit; // the chart's unit; empty for values without units
    QList<ChartSeries> series;
    QList<ChartPoint> leftOut; // rows whose unit cannot be converted: listed, not drawn
    // Of the values without a qualifier, as the average box takes them.
    std::optional<double> mean;
    QString meanName; // "Arithmetic mean", ...
    std::optional<double> median;
    bool logAxis = true; // false when a value is 0 or below
    double min = 0;      // of every value drawn
    double max = 0;
    int pointCount() const; // rows drawn: dots and both ends of each bar
    bool hasBars() const;
    // Whether a dot of mark is drawn.
    bool hasMark(ValueMark mark) const;
};

// The listed rows of a parameter window (its value dataset) for field in target unit (ignored
// when the field has no unit column); method 0 arithmetic, 1 geometric, 2 logarithmic mean.
// Every value is converted as the average box converts it. Rows without a reference column take
// their citations from linked (chemical properties: row key -> citations), one per line. The
// rows' Kind, Qualifier and Condition columns, where the rows have them, give each value its
// mark and pair the ends of ranges; values with a qualifier are drawn but left out of the mean
// and the median.
ValueChartModel buildValueChart(const Dataset& values, const ValueField& field, const QString& target,
                                int method, const QHash<int, QStringList>* linked = nullptr);

// A value of the range chart: where it is drawn and how.
struct RangeDot {
    double shown = 0;
    ValueMark mark = ValueMark::Measurement;
};

// A range reported by one reference for a material (its minimum and maximum rows).
struct ReportedRange {
    double minimum = 0; // in the chart's unit
    double maximum = 0;
    QString reference;
    QString condition;
};

// One material of the range chart.
struct MaterialRange {
    int materialId = 0;
    QString material;
    double min = 0; // of every value drawn
    double median = 0;
    bool hasMedian = false; // false when every value has a qualifier
    double max = 0;
    QList<double> values; // every value drawn, in the chart's unit
    QList<RangeDot> dots; // the values not drawn as part of a reported range
    QList<ReportedRange> bars;
};

struct RangeChartModel {
    QString unit;
    QList<MaterialRange> materials; // by median, smallest first
    int leftOut = 0;
    bool logAxis = true;
    bool hasBars() const;
    bool hasMark(ValueMark mark) const;
};

// All materials' values of one property in target (withUnit false: as stored). The ends of a
// range reported by one reference for one material and condition are drawn as one bar; values
// with a qualifier are drawn open and left out of the median.
RangeChartModel buildRangeChart(const QList<MaterialValue>& rows, const QString& target, bool withUnit);

struct DispersivityPoint {
    double distance = 0;
    double dispersivity = 0;
    QString material;
    QString reference;
    QString qualifier; // "<", ">" or empty: drawn open, left out of the fit
};

struct DispersivityChartModel {
    QString unit;
    QString currentMaterial;
    QList<DispersivityPoint> current; // the window's material, highlighted
    QList<DispersivityPoint> others;
    int leftOut = 0; // a unit not convertible, or a value of 0 or below (no place on log axes)
    std::optional<PowerLawFit> fit;
};

// Every dispersivity row, both lengths in unit, the rows of currentMaterialId apart. A
// dispersivity reported below or above a limit is drawn but left out of the fit.
DispersivityChartModel buildDispersivityChart(const QList<DispersivityRow>& rows, int currentMaterialId,
                                              const QString& unit);

} // namespace strativa
