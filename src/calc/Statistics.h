#pragma once

// The spread of the listed values beside their mean: count, range, median and standard
// deviations, in one target unit. Pure functions over values or (value, unit) pairs; data/Averages.h
// streams a window's rows into them.

#include "ValuePairs.h"

#include <QList>
#include <QString>

#include <optional>
#include <vector>

namespace strativa {

// A figure that does not exist (the SD of one value, a geometric figure of values of 0 or
// below, a sum that overflows) is empty; min, median and max are meaningful when used > 0.
struct Statistics {
    int used = 0;    // values in the figures
    int leftOut = 0; // rows whose unit cannot be converted into the target unit
    double min = 0;
    double median = 0; // of an even count: the mean of the two middle values
    double max = 0;
    std::optional<double> mean;          // arithmetic
    std::optional<double> sd;            // sample standard deviation (n - 1), as STDEV.S
    std::optional<double> geometricMean; // exp of the mean of the natural logarithms
    std::optional<double> geometricSd;   // exp of the sample SD of the natural logarithms: a factor
    // Why the geometric figures are missing although values were used; empty otherwise.
    QString geometricProblem;
};

// The statistics of values already in one unit. The values are reordered (the median is found by
// selection, not by sorting).
Statistics describeValues(std::vector<double>& values, int leftOut = 0);

// Collects the values of (value, unit) pairs in the target unit, as the means do (UnitFilter),
// for describeValues.
class StatisticsCollector {
public:
    StatisticsCollector(const QString& target, bool withUnit) : filter_(target, withUnit) {}

    void take(double value, const char* unit, std::size_t length)
    {
        filter_.take(value, unit, length, [this](double v) { values_.push_back(v); });
    }
    // The statistics of what was taken; the collector is spent afterwards.
    Statistics result();

private:
    UnitFilter filter_;
    std::vector<double> values_;
};

// One pair as a caller holds it; a null unit text stands for a null unit.
struct ValuePair {
    double value = 0;
    QString unit;
};
Statistics statisticsOfPairs(const QList<ValuePair>& pairs, const QString& target, bool withUnit = true);

} // namespace strativa
