/*
 * Turns (value, unit) pairs into one mean: MeanCombiner::take hands each pair to its UnitFilter,
 * which converts it through a PairConverter and passes the result to MeanCombiner::add. The
 * converter keeps the last unit's lookup, so its state lives as long as one pass over the rows.
 * Sums and counts build up in the combiner until result() turns them into an AverageResult.
 */
#include "ValuePairs.h"

#include "CalcDetail.h"
#include "Error.h"
#include "ResultOverflow.h"

#include <cmath>
#include <numbers>

namespace strativa {

const QString& geometricMeanMessage()
{
    static const QString text = QStringLiteral("The geometric mean needs values greater than 0.");
    return text;
}

// targetIndex_ is computed from target_, which works because target_ is declared first in the
// class and so is initialized first.
PairConverter::PairConverter(const QString& target)
    : target_(target.toUtf8()),
      targetIndex_(detail::unitIndex(std::string_view(target_.constData(), std::size_t(target_.size()))))
{}

bool PairConverter::convert(double value, const char* unit, std::size_t length, double* converted)
{
    if (unit == nullptr || length == 0 || target_.isEmpty())
        return false;
    const std::string_view text(unit, length);
    // The table is looked up only when the unit differs from the previous row's unit. Units "m",
    // "m", "ft" cost two lookups.
    if (!haveLast_ || text != lastUnit_) {
        lastUnit_.assign(text);
        haveLast_ = true;
        lastEqual_ = text == std::string_view(target_.constData(), std::size_t(target_.size()));
        lastFound_ = lastEqual_ || detail::pairFactor(detail::unitIndex(text), targetIndex_, &lastFactor_);
    }
    // Read back first, as ConvertUnit reads the number before it looks up the pair.
    const double rounded = detail::roundToGeneral(value);
    if (!lastFound_)
        return false;
    *converted = lastEqual_ ? rounded : detail::applyFactor(rounded, lastFactor_);
    return true;
}

void UnitFilter::throwConvertedOverflow() const
{
    throw ResultOverflow(
        QStringLiteral("A value converted into %1 is too large to be represented, so no mean can be given.")
            .arg(target_));
}

void MeanCombiner::add(double value)
{
    // Non-finite input is refused for every kind, arithmetic included, before any sum changes.
    if (!std::isfinite(value))
        throw ResultOverflow(
            QStringLiteral("A value is too large to be represented, so no mean can be given."));
    switch (kind_) {
    case MeanKind::Arithmetic:
        arithmetic_.add(value);
        break;
    case MeanKind::Geometric:
        // A product of many values under- or overflows long before their mean does; the mean of
        // the logarithms does not.
        if (!(value > 0))
            throw Error(geometricMeanMessage());
        sum_ += std::log(value);
        break;
    case MeanKind::Logarithmic:
        if (!(value > 0))
            throw Error(QStringLiteral("the logarithm needs values greater than 0"));
        sum_ += std::log10(value);
        break;
    }
    ++used_;
}

AverageResult MeanCombiner::result() const
{
    AverageResult r;
    r.used = used_;
    r.leftOut = filter_.leftOut();
    // With no used value the mean stays 0, but leftOut is still reported.
    if (used_ == 0)
        return r;
    // sum_ stays 0 for the arithmetic kind, so this quotient matters only for the two logarithmic
    // kinds.
    const double mean = sum_ / used_;
    switch (kind_) {
    case MeanKind::Arithmetic:
        r.mean = arithmetic_.mean(std::size_t(used_));
        break;
    case MeanKind::Geometric:
        r.mean = std::exp(mean);
        break;
    case MeanKind::Logarithmic:
        // This is 10 to the power of the mean. For values 10 and 1000, the mean of 1 and 3 is 2,
        // which gives 100.
        r.mean = std::exp(mean * std::numbers::ln10);
        break;
    }
    // Finite values can still give a mean that exp overflows, so the result is checked as well.
    if (!std::isfinite(r.mean))
        throw ResultOverflow(QStringLiteral("The mean is too large to be represented as a number."));
    return r;
}

} // namespace strativa
