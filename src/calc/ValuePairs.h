#pragma once

#include <cmath>

// The pure half of the averages and the statistics: (value, unit) pairs in, numbers out. The rows
// come from a row source of the data layer (data/ValueRows.h) or from anywhere else; nothing here
// reads a database.

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <string>
#include <string_view>

namespace strativa {

// The result of an average over the listed rows: the mean, the rows it used and the rows left
// out because their unit could not be converted into the target unit (null, unknown, or of
// another quantity). Rows with a null value are neither used nor left out. The arithmetic mean
// without a unit column is the engine's own Avg, which reports no count: used is -1 there
// (0 when there was no value).
struct AverageResult {
    double mean = 0;
    int used = 0;
    int leftOut = 0;
};

// Converts pairs into one target unit exactly as convertValue does (the value read back as the
// general form writes it, then the table's factor), with the unit as UTF-8 bytes and the last
// unit remembered: listed rows mostly share one or two units.
class PairConverter {
public:
    explicit PairConverter(const QString& target);

    // False when the pair cannot be converted (null or empty unit, empty target, no pair in the
    // table). Infinite or NaN values throw Error, as their text would.
    bool convert(double value, const char* unit, std::size_t length, double* converted);

private:
    QByteArray target_;
    int targetIndex_;
    std::string lastUnit_;
    bool haveLast_ = false;
    bool lastEqual_ = false;
    bool lastFound_ = false;
    double lastFactor_ = 0;
};

// The values of the pairs in the target unit: with a unit column each pair is converted
// (PairConverter) and counted as left out when it cannot be; without one the values pass as
// stored. Feed is the consumer's add(double).
class UnitFilter {
public:
    UnitFilter(const QString& target, bool withUnit)
        : converter_(target), target_(target), withUnit_(withUnit)
    {}

    template <typename Add> void take(double value, const char* unit, std::size_t length, Add&& add)
    {
        if (!withUnit_) {
            add(value);
            return;
        }
        double converted = 0;
        if (!converter_.convert(value, unit, length, &converted)) {
            ++leftOut_;
            return;
        }
        if (!std::isfinite(converted))
            throwConvertedOverflow();
        add(converted);
    }
    int leftOut() const { return leftOut_; }

private:
    // Throws ResultOverflow: a value converted into the target unit passed the largest number.
    [[noreturn]] void throwConvertedOverflow() const;

    PairConverter converter_;
    QString target_;
    bool withUnit_;
    int leftOut_ = 0;
};

// The sum of an arithmetic mean. The sum of large values can pass the largest number while their
// mean does not: a second sum, scaled down by a power of two (exactly), gives the mean then.
class ArithmeticSum {
public:
    void add(double value)
    {
        sum_ += value;
        scaledSum_ += value * 0x1p-64;
    }
    // The mean of count values added (count > 0).
    double mean(std::size_t count) const
    {
        return std::isfinite(sum_) ? sum_ / double(count) : scaledSum_ / double(count) * 0x1p64;
    }

private:
    double sum_ = 0;
    double scaledSum_ = 0;
};

enum class MeanKind { Arithmetic, Geometric, Logarithmic };

// One of the three means over pairs fed one at a time, in the target unit (UnitFilter).
// Geometric: exp of the mean of the natural logarithms; a used value of 0 or below throws Error
// "The geometric mean needs values greater than 0.". Logarithmic: 10 to the mean of the decimal
// logarithms; a value of 0 or below throws Error. No used value gives a mean of 0.
class MeanCombiner {
public:
    MeanCombiner(MeanKind kind, const QString& target, bool withUnit) : kind_(kind), filter_(target, withUnit)
    {}

    void take(double value, const char* unit, std::size_t length)
    {
        filter_.take(value, unit, length, [this](double v) { add(v); });
    }
    void add(double value);
    AverageResult result() const;

private:
    MeanKind kind_;
    UnitFilter filter_;
    ArithmeticSum arithmetic_;
    double sum_ = 0; // of the logarithms
    int used_ = 0;
};

// The message of a geometric figure over values of 0 or below.
const QString& geometricMeanMessage();

} // namespace strativa
