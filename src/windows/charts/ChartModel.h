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

// One listed row drawn as a dot.
struct ChartPoint {
    double shown = 0; // in the chart's unit
    double value = 0; // as stored
    QString unit;     // as stored
    QString comment;
    QString reference;
    int row = -1; // in the window's value rows
};

// The dots of one reference.
struct ChartSeries {
    QString label; // short label for the legend
    QString reference;
    QColor colour;
    QList<ChartPoint> points;
};

struct ValueChartModel {
    QString unit; // the chart's unit; empty for values without units
    QList<ChartSeries> series;
    QList<ChartPoint> leftOut; // rows whose unit cannot be converted: listed, not drawn
    std::optional<double> mean;
    QString meanName; // "Arithmetic mean", ...
    std::optional<double> median;
    bool logAxis = true; // false when a value is 0 or below
    double min = 0;
    double max = 0;
    int pointCount() const;
};

// The listed rows of a parameter window (its value dataset) for field in target unit (ignored
// when the field has no unit column); method 0 arithmetic, 1 geometric, 2 logarithmic mean.
// Every value is converted as the average box converts it. Rows without a reference column take
// their citations from linked (chemical properties: row key -> citations), one per line.
ValueChartModel buildValueChart(const Dataset& values, const ValueField& field, const QString& target,
                                int method, const QHash<int, QStringList>* linked = nullptr);

// One material of the range chart.
struct MaterialRange {
    int materialId = 0;
    QString material;
    double min = 0;
    double median = 0;
    double max = 0;
    QList<double> values;
};

struct RangeChartModel {
    QString unit;
    QList<MaterialRange> materials; // by median, smallest first
    int leftOut = 0;
    bool logAxis = true;
};

// All materials' values of one property in target (withUnit false: as stored).
RangeChartModel buildRangeChart(const QList<MaterialValue>& rows, const QString& target, bool withUnit);

struct DispersivityPoint {
    double distance = 0;
    double dispersivity = 0;
    QString material;
    QString reference;
};

struct DispersivityChartModel {
    QString unit;
    QString currentMaterial;
    QList<DispersivityPoint> current; // the window's material, highlighted
    QList<DispersivityPoint> others;
    int leftOut = 0; // a unit not convertible, or a value of 0 or below (no place on log axes)
    std::optional<PowerLawFit> fit;
};

// Every dispersivity row, both lengths in unit, the rows of currentMaterialId apart.
DispersivityChartModel buildDispersivityChart(const QList<DispersivityRow>& rows, int currentMaterialId,
                                              const QString& unit);

} // namespace strativa
