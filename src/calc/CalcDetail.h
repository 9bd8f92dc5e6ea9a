#pragma once

// Internals of the calculations shared with the averages, the tests and the benchmarks: unit
// texts as indexes, so a row's unit is looked up once per distinct text instead of per row.

#include <string_view>

namespace strativa::detail {

// Index of a unit text in the factor table (UTF-8, compared exactly), or -1.
int unitIndex(std::string_view unit);

// The factor of the ordered pair (from, to) of two different indexes; false when the table
// does not hold the pair.
bool pairFactor(int from, int to, double* factor);

// The value as the general form writes it and reads it back: rounded to 15 significant digits.
// Throws Error for infinities and NaN, which the general form cannot read back.
double roundToGeneral(double value);

// value x factor in the widest floating-point format, rounded to double.
inline double applyFactor(double value, double factor)
{
    return static_cast<double>(static_cast<long double>(value) * static_cast<long double>(factor));
}

} // namespace strativa::detail
