#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

class QAbstractAxis;
class QChart;

namespace strativa {

// The pieces the chart renderers share.

// A value as the chart's labels and tooltips write it (the general number form).
QString chartNumber(double value);
// Four significant digits, for legends.
QString shortChartNumber(double value);

// Where a value axis runs and the numbers it writes, in the user's locale: one notation for all
// (fixed, or scientific when a tick would need it), no group separators.
struct AxisTicks {
    double lo = 0;
    double hi = 1;
    QList<double> values;
    QStringList labels;
};
// A logarithmic axis over whole decades around min and max (both above 0): a label at every
// decade, or at 1, 2, 3 and 5 of each decade when there are few, so a short span still reads.
AxisTicks logAxisTicks(double min, double max, const QLocale& locale = QLocale());
// A linear axis with a little room beyond min and max and round steps; it starts at 0 rather
// than below when no value is below 0.
AxisTicks linearAxisTicks(double min, double max, const QLocale& locale = QLocale());

// Adds the axis of the values to chart at alignment (bottom or left): logarithmic where every
// value is above 0 (log), linear otherwise, labelled by the ticks above. Returns the axis the
// series attach to.
QAbstractAxis* addValueAxis(QChart* chart, Qt::Alignment alignment, bool log, double min, double max,
                            const QString& title);

// "name (unit)", or name alone without a unit.
QString axisTitle(const QString& name, const QString& unit);
// A chart's title: what it shows, of which item, in which unit ("Density of Benzene, in kg/m3").
QString chartTitle(const QString& quantity, const QString& item, const QString& unit);

} // namespace strativa
