#include "Statistics.h"

#include <algorithm>
#include <cmath>

namespace strativa {

namespace {

std::optional<double> finite(double value)
{
    return std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

} // namespace

Statistics describeValues(std::vector<double>& values, int leftOut)
{
    Statistics s;
    s.leftOut = leftOut;
    s.used = int(values.size());
    if (values.empty())
        return s;
    const std::size_t n = values.size();

    // One pass for the range and the sums the means take in the same order as the averages do,
    // so the figures match the average box to the last bit (ArithmeticSum keeps a mean whose sum
    // passes the largest number).
    ArithmeticSum sum;
    double logSum = 0;
    bool positive = true;
    s.min = s.max = values.front();
    for (const double v : values) {
        s.min = std::min(s.min, v);
        s.max = std::max(s.max, v);
        sum.add(v);
        if (v > 0)
            logSum += std::log(v);
        else
            positive = false;
    }
    const double count = double(n);
    s.mean = finite(sum.mean(n));
    if (positive)
        s.geometricMean = finite(std::exp(logSum / count));
    else
        s.geometricProblem = geometricMeanMessage();

    // Deviations from the means in a second pass over the values in memory (not the rows): the
    // textbook two-pass form, free of the cancellation of sums of squares. The deviations are
    // taken of the values scaled by a power of two (exact) that brings the largest near 1, so
    // their squares neither overflow for values near the largest number nor vanish for values
    // near the smallest.
    if (n >= 2) {
        const double logMean = logSum / count;
        int exponent = 0;
        std::frexp(std::max(std::abs(s.min), std::abs(s.max)), &exponent);
        const double scaledMean = s.mean ? std::ldexp(*s.mean, -exponent) : 0;
        double squares = 0;
        double logSquares = 0;
        for (const double v : values) {
            if (s.mean) {
                const double d = std::ldexp(v, -exponent) - scaledMean;
                squares += d * d;
            }
            if (positive) {
                const double d = std::log(v) - logMean;
                logSquares += d * d;
            }
        }
        if (s.mean)
            s.sd = finite(std::ldexp(std::sqrt(squares / (count - 1)), exponent));
        if (positive)
            s.geometricSd = finite(std::exp(std::sqrt(logSquares / (count - 1))));
    }

    // The median by selection: the upper middle value, and for an even count the largest value
    // below it, which nth_element leaves in the lower half.
    const auto middle = values.begin() + std::ptrdiff_t(n / 2);
    std::nth_element(values.begin(), middle, values.end());
    const double upper = *middle;
    if (n % 2 == 1) {
        s.median = upper;
    } else {
        const double lower = *std::max_element(values.begin(), middle);
        s.median = 0.5 * lower + 0.5 * upper;
    }
    return s;
}

Statistics StatisticsCollector::result()
{
    return describeValues(values_, filter_.leftOut());
}

Statistics statisticsOfPairs(const QList<ValuePair>& pairs, const QString& target, bool withUnit)
{
    StatisticsCollector collector(target, withUnit);
    for (const ValuePair& pair : pairs) {
        const QByteArray unit = pair.unit.toUtf8();
        collector.take(pair.value, pair.unit.isNull() ? nullptr : unit.constData(), std::size_t(unit.size()));
    }
    return collector.result();
}

} // namespace strativa
