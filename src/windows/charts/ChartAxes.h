#pragma once

#include <QString>

class QAbstractAxis;

namespace strativa {

// The pieces the chart renderers share.

// A value as the chart's labels and tooltips write it (the general number form).
QString chartNumber(double value);
// Four significant digits, for legends.
QString shortChartNumber(double value);
// The axis of the values: logarithmic where every value is above 0 (log), linear otherwise; a
// little room beyond the smallest and largest value.
QAbstractAxis* valueAxis(bool log, double min, double max, const QString& title);
// "name (unit)", or name alone without a unit.
QString axisTitle(const QString& name, const QString& unit);

} // namespace strativa
