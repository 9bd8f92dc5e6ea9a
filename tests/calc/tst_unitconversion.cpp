/*
 * Checks unit conversion against expectations written out in the test itself: the published factor
 * table pair by pair, and the factors of added units derived from unit sizes. It also covers how
 * ConvertUnit and readNumber parse value text, the general, fixed and scientific formatters, and
 * the lists of quantities and units. ConvertUnit parses text in the default locale and scales it
 * by the pair's factor, and convertValue is required to behave like ConvertUnit applied to
 * formatGeneral's text. init resets the default locale to C before each test, and tests needing a
 * comma decimal switch it through LocaleGuard, which restores it on exit.
 */
#include "Error.h"
#include "ExpectError.h"
#include "TestEnvironment.h"
#include "calc/CalcDetail.h"
#include "calc/UnitConversion.h"

#include <QtTest>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <set>

using namespace strativa;

namespace {

// One published pair, whose factor literal must equal the table's value bit for bit.
struct ExpectedFactor {
    // Unit names as the table spells them; letter case and blanks count, as the conversion rules
    // show.
    const char* from;
    const char* to;
    // Multiplier from a value in the from unit to one in the to unit: 2 Years times 365 gives 730
    // Days.
    double factor;
};

// The agreed factor table, pair by pair, written out independently of the implementation.
const std::vector<ExpectedFactor>& expectedFactors()
{
    // clang-format off
    static const std::vector<ExpectedFactor> rows = {
        {"m/s", "ft/s", 3.28},
        {"m/s", "U.S.gal/day/ft2", 2120000},
        {"ft/s", "m/s", 0.3048},
        {"ft/s", "U.S.gal/day/ft2", 646000},
        {"U.S.gal/day/ft2", "m/s", 4.72e-7},
        {"U.S.gal/day/ft2", "ft/s", 1.55e-6},
        {"1/mm", "1/cm", 10},
        {"1/mm", "1/m", 1000},
        {"1/mm", "1/in", 25.400076606631046},
        {"1/mm", "1/ft", 304.80091927957255},
        {"1/mm", "yard-1", 914.4027578387177},
        {"1/mm", "mile-1", 1609343.98},
        {"1/cm", "1/mm", 0.1},
        {"1/cm", "1/m", 100},
        {"1/cm", "1/in", 2.5399999187200026},
        {"1/cm", "1/ft", 30.480091927957254},
        {"1/cm", "yard-1", 91.44027578387177},
        {"1/cm", "mile-1", 160934.39798947875},
        {"1/m", "1/mm", 0.001},
        {"1/m", "1/cm", 0.01},
        {"1/m", "1/in", 0.025400076606631045},
        {"1/m", "1/ft", 0.30480091927957254},
        {"1/m", "yard-1", 0.9144027578387176},
        {"1/m", "mile-1", 1609.3439798947875},
        {"1/in", "1/mm", 0.03937007874015748},
        {"1/in", "1/cm", 0.3937007874015748},
        {"1/in", "1/m", 39.37007874015748},
        {"1/in", "1/ft", 12.000000480000018},
        {"1/in", "yard-1", 35.99999712000023},
        {"1/in", "mile-1", 63359.99310643275},
        {"1/ft", "1/mm", 0.0032808398950131233},
        {"1/ft", "1/cm", 0.03280839895013123},
        {"1/ft", "1/m", 3.2808398950131235},
        {"1/ft", "1/in", 0.08333333333333333},
        {"1/ft", "yard-1", 3.00000030000003},
        {"1/ft", "mile-1", 5280.001098240228},
        {"yard-1", "1/mm", 0.0010936132983377078},
        {"yard-1", "1/cm", 0.010936132983377077},
        {"yard-1", "1/m", 1.0936132983377078},
        {"yard-1", "1/in", 0.027777777777777776},
        {"yard-1", "1/ft", 0.3333333333333333},
        {"yard-1", "mile-1", 1760.0000563200017},
        {"mile-1", "1/mm", 6.21371192237334e-7},
        {"mile-1", "1/cm", 6.21371192237334e-6},
        {"mile-1", "1/m", 0.0006213711922373339},
        {"mile-1", "1/in", 1.5782828282828283e-5},
        {"mile-1", "1/ft", 0.0001893939393939394},
        {"mile-1", "yard-1", 0.0005681818181818182},
        {"ml/g", "L/kg", 1},
        {"L/kg", "ml/g", 1},
        {"mm", "cm", 0.1},
        {"mm", "m", 0.001},
        {"mm", "in", 0.03936996},
        {"mm", "ft", 0.00328083},
        {"mm", "yard", 0.00109361},
        {"mm", "mile", 6.213712e-7},
        {"cm", "mm", 10},
        {"cm", "m", 0.01},
        {"cm", "in", 0.3937008},
        {"cm", "ft", 0.0328083},
        {"cm", "yard", 0.0109361},
        {"cm", "mile", 6.213712e-6},
        {"m", "mm", 1000},
        {"m", "cm", 100},
        {"m", "in", 39.36996},
        {"m", "ft", 3.28083},
        {"m", "yard", 1.09361},
        {"m", "mile", 0.0006213712},
        {"in", "mm", 25.4},
        {"in", "cm", 2.54},
        {"in", "m", 0.0254},
        {"in", "ft", 0.08333333},
        {"in", "yard", 0.02777778},
        {"in", "mile", 1.578283e-5},
        {"ft", "mm", 304.8},
        {"ft", "cm", 30.48},
        {"ft", "m", 0.3048},
        {"ft", "in", 12},
        {"ft", "yard", 0.3333333},
        {"ft", "mile", 0.0001893939},
        {"yard", "mm", 914.4},
        {"yard", "cm", 91.44},
        {"yard", "m", 0.9144},
        {"yard", "in", 36},
        {"yard", "ft", 3},
        {"yard", "mile", 0.0005681818},
        {"mile", "mm", 1609344},
        {"mile", "cm", 160934.4},
        {"mile", "m", 1609.344},
        {"mile", "in", 63360},
        {"mile", "ft", 5280},
        {"mile", "yard", 1760},
        {"Days", "Month", 0.03333333},
        {"Days", "Years", 0.002739726},
        {"Days", "Decade", 0.0002739726},
        {"Month", "Days", 30},
        {"Month", "Years", 0.08219178},
        {"Month", "Decade", 0.008219178},
        {"Years", "Days", 365},
        {"Years", "Month", 12.16667},
        {"Years", "Decade", 0.1},
        {"Decade", "Days", 3650},
        {"Decade", "Month", 121.6667},
        {"Decade", "Years", 10},
        {"g/L", "g/m3", 1000},
        {"g/L", "g/gal", 3.78531},
        {"g/L", "mg/L", 1000},
        {"g/L", "mg/m3", 1000000},
        {"g/L", "mg/gal", 3785.3065},
        {"g/L", "lb/L", 0.002205},
        {"g/L", "lb/m3", 2.20462},
        {"g/L", "lb/gal", 0.008345},
        {"g/L", "ppb", 1000000},
        {"g/L", "ppm", 1000},
        {"g/L", "ppt", 1e9},
        {"g/L", "ug/L", 1000000},
        {"g/L", "ug/m3", 1e9},
        {"g/L", "ug/gal", 3785306.50005},
        {"g/m3", "g/L", 0.001},
        {"g/m3", "g/gal", 0.003785},
        {"g/m3", "mg/L", 1},
        {"g/m3", "mg/m3", 1000},
        {"g/m3", "mg/gal", 3.78531},
        {"g/m3", "lb/L", 2.205e-6},
        {"g/m3", "lb/m3", 0.002205},
        {"g/m3", "lb/gal", 8.345e-6},
        {"g/m3", "ppb", 1000},
        {"g/m3", "ppm", 1},
        {"g/m3", "ppt", 1000000},
        {"g/m3", "ug/L", 1000},
        {"g/m3", "ug/m3", 1000000},
        {"g/m3", "ug/gal", 3785.3065},
        {"g/gal", "g/L", 0.264179},
        {"g/gal", "g/m3", 264.1794},
        {"g/gal", "mg/L", 264.1794},
        {"g/gal", "mg/m3", 264179.4},
        {"g/gal", "mg/gal", 1000},
        {"g/gal", "lb/L", 0.000582},
        {"g/gal", "lb/m3", 0.582416},
        {"g/gal", "lb/gal", 0.002205},
        {"g/gal", "ppb", 264179.4},
        {"g/gal", "ppm", 264.1794},
        {"g/gal", "ppt", 2.642e8},
        {"g/gal", "ug/L", 264179.4},
        {"g/gal", "ug/m3", 2.642e8},
        {"g/gal", "ug/gal", 1000000},
        {"mg/L", "g/L", 0.001},
        {"mg/L", "g/m3", 1},
        {"mg/L", "g/gal", 0.003785},
        {"mg/L", "mg/m3", 1000},
        {"mg/L", "mg/gal", 3.78531},
        {"mg/L", "lb/L", 2.205e-6},
        {"mg/L", "lb/m3", 0.002205},
        {"mg/L", "lb/gal", 8.345e-6},
        {"mg/L", "ppb", 1000},
        {"mg/L", "ppm", 1},
        {"mg/L", "ppt", 1000000},
        {"mg/L", "ug/L", 1000},
        {"mg/L", "ug/m3", 1000000},
        {"mg/L", "ug/gal", 3785.3065},
        {"mg/m3", "g/L", 1e-6},
        {"mg/m3", "g/m3", 0.001},
        {"mg/m3", "g/gal", 3.78e-6},
        {"mg/m3", "mg/L", 0.001},
        {"mg/m3", "mg/gal", 0.003785},
        {"mg/m3", "lb/L", 2.205e-9},
        {"mg/m3", "lb/m3", 2.205e-6},
        {"mg/m3", "lb/gal", 8.345e-9},
        {"mg/m3", "ppb", 1},
        {"mg/m3", "ppm", 0.001},
        {"mg/m3", "ppt", 1000},
        {"mg/m3", "ug/L", 1},
        {"mg/m3", "ug/m3", 1000},
        {"mg/m3", "ug/gal", 3.78531},
        {"mg/gal", "g/L", 0.000264},
        {"mg/gal", "g/m3", 0.264179},
        {"mg/gal", "g/gal", 0.001},
        {"mg/gal", "mg/L", 0.264179},
        {"mg/gal", "mg/m3", 264.1794},
        {"mg/gal", "lb/L", 5.824e-7},
        {"mg/gal", "lb/m3", 0.000582},
        {"mg/gal", "lb/gal", 2.205e-6},
        {"mg/gal", "ppb", 264.1794},
        {"mg/gal", "ppm", 0.264179},
        {"mg/gal", "ppt", 264179.4},
        {"mg/gal", "ug/L", 264.1794},
        {"mg/gal", "ug/m3", 264179.4},
        {"mg/gal", "ug/gal", 1000},
        {"lb/L", "g/L", 453.59237},
        {"lb/L", "g/m3", 453592.36997},
        {"lb/L", "g/gal", 1716.98615},
        {"lb/L", "mg/L", 453592.36997},
        {"lb/L", "mg/m3", 4.536e8},
        {"lb/L", "mg/gal", 1716986.14791},
        {"lb/L", "lb/m3", 1000},
        {"lb/L", "lb/gal", 3.78531},
        {"lb/L", "ppb", 4.536e8},
        {"lb/L", "ppm", 453592.37},
        {"lb/L", "ppt", 4.54e11},
        {"lb/L", "ug/L", 4.536e8},
        {"lb/L", "ug/m3", 4.54e11},
        {"lb/L", "ug/gal", 1.717e9},
        {"lb/m3", "g/L", 0.453592},
        {"lb/m3", "g/m3", 453.59237},
        {"lb/m3", "g/gal", 1.71699},
        {"lb/m3", "mg/L", 453.59237},
        {"lb/m3", "mg/m3", 453592.36997},
        {"lb/m3", "mg/gal", 1716.98615},
        {"lb/m3", "lb/L", 0.001},
        {"lb/m3", "lb/gal", 0.003785},
        {"lb/m3", "ppb", 453592.37},
        {"lb/m3", "ppm", 453.59237},
        {"lb/m3", "ppt", 4.536e8},
        {"lb/m3", "ug/L", 453592.37},
        {"lb/m3", "ug/m3", 4.536e8},
        {"lb/m3", "ug/gal", 1716986.14654},
        {"lb/gal", "g/L", 119.82976},
        {"lb/gal", "g/m3", 119829.76},
        {"lb/gal", "g/gal", 453.59237},
        {"lb/gal", "mg/L", 119829.76},
        {"lb/gal", "mg/m3", 1.198e8},
        {"lb/gal", "mg/gal", 453592.36935},
        {"lb/gal", "lb/L", 0.264179},
        {"lb/gal", "lb/m3", 264.1794},
        {"lb/gal", "ppb", 1.198e8},
        {"lb/gal", "ppm", 119829.76},
        {"lb/gal", "ppt", 1.19e11},
        {"lb/gal", "ug/L", 1.198e8},
        {"lb/gal", "ug/m3", 1.19e11},
        {"lb/gal", "ug/gal", 4.536e8},
        {"ppb", "g/L", 1e-6},
        {"ppb", "g/m3", 0.001},
        {"ppb", "g/gal", 3.785e-6},
        {"ppb", "mg/L", 0.001},
        {"ppb", "mg/m3", 1},
        {"ppb", "mg/gal", 0.003785},
        {"ppb", "lb/L", 2.205e-9},
        {"ppb", "lb/m3", 2.205e-6},
        {"ppb", "lb/gal", 8.345e-9},
        {"ppb", "ppm", 0.001},
        {"ppb", "ppt", 1000},
        {"ppb", "ug/L", 1},
        {"ppb", "ug/m3", 1000},
        {"ppb", "ug/gal", 3.78531},
        {"ppm", "g/L", 0.001},
        {"ppm", "g/m3", 1},
        {"ppm", "g/gal", 0.003785},
        {"ppm", "mg/L", 1},
        {"ppm", "mg/m3", 1000},
        {"ppm", "mg/gal", 3.78531},
        {"ppm", "lb/L", 2.205e-6},
        {"ppm", "lb/m3", 0.002205},
        {"ppm", "lb/gal", 8.345e-6},
        {"ppm", "ppb", 1000},
        {"ppm", "ppt", 1000000},
        {"ppm", "ug/L", 1000},
        {"ppm", "ug/m3", 1000000},
        {"ppm", "ug/gal", 3785.3065},
        {"ppt", "g/L", 1e-9},
        {"ppt", "g/m3", 1e-6},
        {"ppt", "g/gal", 3.78e-9},
        {"ppt", "mg/L", 1e-6},
        {"ppt", "mg/m3", 0.001},
        {"ppt", "mg/gal", 3.785e-6},
        {"ppt", "lb/L", 2.2e-12},
        {"ppt", "lb/m3", 2.205e-9},
        {"ppt", "lb/gal", 8.35e-12},
        {"ppt", "ppb", 0.001},
        {"ppt", "ppm", 1e-6},
        {"ppt", "ug/L", 0.001},
        {"ppt", "ug/m3", 1},
        {"ppt", "ug/gal", 0.003785},
        {"ug/L", "g/L", 1e-6},
        {"ug/L", "g/m3", 0.001},
        {"ug/L", "g/gal", 3.78e-6},
        {"ug/L", "mg/L", 0.001},
        {"ug/L", "mg/m3", 1},
        {"ug/L", "mg/gal", 0.003785},
        {"ug/L", "lb/L", 2.205e-9},
        {"ug/L", "lb/m3", 2.205e-6},
        {"ug/L", "lb/gal", 8.345e-9},
        {"ug/L", "ppb", 1},
        {"ug/L", "ppm", 0.001},
        {"ug/L", "ppt", 1000},
        {"ug/L", "ug/m3", 1000},
        {"ug/L", "ug/gal", 3.78531},
        {"ug/m3", "g/L", 1e-9},
        {"ug/m3", "g/m3", 1e-6},
        {"ug/m3", "g/gal", 3.78e-9},
        {"ug/m3", "mg/L", 1e-6},
        {"ug/m3", "mg/m3", 0.001},
        {"ug/m3", "mg/gal", 3.785e-6},
        {"ug/m3", "lb/L", 2.2e-12},
        {"ug/m3", "lb/m3", 2.205e-9},
        {"ug/m3", "lb/gal", 8.35e-12},
        {"ug/m3", "ppb", 0.001},
        {"ug/m3", "ppm", 1e-6},
        {"ug/m3", "ppt", 1},
        {"ug/m3", "ug/L", 0.001},
        {"ug/m3", "ug/gal", 0.003785},
        {"ug/gal", "g/L", 2.642e-7},
        {"ug/gal", "g/m3", 0.000264},
        {"ug/gal", "g/gal", 1e-6},
        {"ug/gal", "mg/L", 0.000264},
        {"ug/gal", "mg/m3", 0.264179},
        {"ug/gal", "mg/gal", 0.001},
        {"ug/gal", "lb/L", 5.82e-10},
        {"ug/gal", "lb/m3", 5.824e-7},
        {"ug/gal", "lb/gal", 2.205e-9},
        {"ug/gal", "ppb", 0.264179},
        {"ug/gal", "ppm", 0.000264},
        {"ug/gal", "ppt", 264.1794},
        {"ug/gal", "ug/L", 0.264179},
        {"ug/gal", "ug/m3", 264.1794},
        {"g/cm3", "g/m3", 1000000},
        {"g/cm3", "mm/m3", 1e9},
        {"g/cm3", "kg/m3", 1000},
        {"g/m3", "g/cm3", 1e-6},
        {"g/m3", "mm/m3", 1000},
        {"g/m3", "kg/m3", 0.001},
        {"mm/m3", "g/cm3", 1e-9},
        {"mm/m3", "g/m3", 0.001},
        {"mm/m3", "kg/m3", 1e-6},
        {"kg/m3", "g/cm3", 0.001},
        {"kg/m3", "g/m3", 1000},
        {"kg/m3", "mm/m3", 1000000},
    };
    // clang-format on
    return rows;
}

QString full(double value)
{
    // 17 significant digits are enough to tell any two doubles apart in failure messages.
    return QString::number(value, 'g', 17);
}

// One unit of a quantity that gained units, with its size given in that quantity's base unit.
struct ExpectedSize {
    const char* quantity;
    const char* unit;
    // Kept as long double so that size ratios are formed with extra precision before a single
    // rounding to double.
    long double size;
    // True for units outside the published table; a pair is expected for every ordered pair of
    // units in one quantity where at least one is marked here.
    bool added;
};

// Every unit of the quantities that gained units, with its size written out from the
// definitions (foot 0.3048 m, US gallon 3.785411784 L, pound 453.59237 g, day 86400 s, month 30
// days, year 365 days, decade 10 years, ppt = ng/L), each quantity in a base of its own choosing.
const std::vector<ExpectedSize>& expectedSizes()
{
    // The defining constants in metres, litres and grams. For example, U.S.gal/day/ft2 is gallon /
    // 1000 cubic metres per day spread over foot * foot square metres, which comes out in m/d.
    constexpr long double foot = 0.3048L, gallon = 3.785411784L, pound = 453.59237L;
    // clang-format off
    static const std::vector<ExpectedSize> rows = {
        // hydraulic conductivity in m/d
        {"Hydraulic conductivity", "m/s", 86400, false},
        {"Hydraulic conductivity", "ft/s", 86400 * foot, false},
        {"Hydraulic conductivity", "U.S.gal/day/ft2", gallon / 1000 / (foot * foot), false},
        {"Hydraulic conductivity", "m/d", 1, true},
        {"Hydraulic conductivity", "cm/s", 864, true},
        {"Hydraulic conductivity", "cm/d", 0.01L, true},
        {"Hydraulic conductivity", "ft/d", foot, true},
        // time in days
        {"Time", "Days", 1, false},
        {"Time", "Month", 30, false},
        {"Time", "Years", 365, false},
        {"Time", "Decade", 3650, false},
        {"Time", "Seconds", 1 / 86400.0L, true},
        {"Time", "Minutes", 1 / 1440.0L, true},
        {"Time", "Hours", 1 / 24.0L, true},
        {"Time", "Weeks", 7, true},
        // concentration in ng/L
        {"Concentration", "g/L", 1e9L, false},
        {"Concentration", "g/m3", 1e6L, false},
        {"Concentration", "g/gal", 1e9L / gallon, false},
        {"Concentration", "mg/L", 1e6L, false},
        {"Concentration", "mg/m3", 1e3L, false},
        {"Concentration", "mg/gal", 1e6L / gallon, false},
        {"Concentration", "lb/L", pound * 1e9L, false},
        {"Concentration", "lb/m3", pound * 1e6L, false},
        {"Concentration", "lb/gal", pound * 1e9L / gallon, false},
        {"Concentration", "ppb", 1e3L, false},
        {"Concentration", "ppm", 1e6L, false},
        {"Concentration", "ppt", 1, false},
        {"Concentration", "ug/L", 1e3L, false},
        {"Concentration", "ug/m3", 1, false},
        {"Concentration", "ug/gal", 1e3L / gallon, false},
        {"Concentration", "ng/L", 1, true},
    };
    // clang-format on
    return rows;
}

double relativeDifference(long double actual, long double expected)
{
    // Relative error against expected, which must not be zero; each caller passes a positive
    // factor, 1, or a scaled factor.
    return double(std::fabs(actual - expected) / std::fabs(expected));
}

double product(double value, double factor)
{
    // Multiplies in long double and rounds once, giving the result ConvertUnit must match exactly;
    // where long double is no wider than double, this is the plain product.
    return double(static_cast<long double>(value) * static_cast<long double>(factor));
}

// Keeps the default locale of the test process whatever a test sets.
class LocaleGuard {
public:
    // previous_ is default-constructed before this body runs, so it holds the default locale in
    // force before the switch.
    explicit LocaleGuard(const QLocale& locale) { QLocale::setDefault(locale); }
    // Restoring in the destructor also covers a QVERIFY or QCOMPARE that returns early on failure.
    ~LocaleGuard() { QLocale::setDefault(previous_); }

private:
    QLocale previous_;
};

} // namespace

// Each _data slot feeds the slot of the same name through QFETCH.
class UnitConversionTest final : public QObject {
    Q_OBJECT
private slots:
    void init();
    void tableHoldsExactlyTheAgreedPairs();
    void convertsEveryPairByItsFactor_data();
    void convertsEveryPairByItsFactor();
    void conversionRules_data();
    void conversionRules();
    void textThatIsNotANumberThrows_data();
    void textThatIsNotANumberThrows();
    void readsNumbersInACommaDecimalLocale_data();
    void readsNumbersInACommaDecimalLocale();
    void formatsTheGeneralForm_data();
    void formatsTheGeneralForm();
    void formatsFixedLikePrintf_data();
    void formatsFixedLikePrintf();
    void formatsScientific_data();
    void formatsScientific();
    void convertValueEqualsConvertUnitOfTheGeneralForm_data();
    void convertValueEqualsConvertUnitOfTheGeneralForm();
    void quantitiesListTheTableUnitsInOrder();
    void addedPairsFollowTheDefinitions_data();
    void addedPairsFollowTheDefinitions();
    void addedPairsAreEveryPairWithAnAddedUnit();
    void publishedFactorsAgreeWithTheDefinitions();
    void userGuideDefinesEveryUnit();
};

void UnitConversionTest::init()
{
    // Runs before each test function, so a dot decimal applies unless a test installs a
    // LocaleGuard.
    QLocale::setDefault(QLocale::c());
}

void UnitConversionTest::tableHoldsExactlyTheAgreedPairs()
{
    // The published pairs come first; every later pair involves an added unit.
    const QList<ConversionPair> all = conversionPairs();
    // The first 326 pairs are the published ones.
    const QList<ConversionPair> pairs = all.mid(0, 326);
    // exact is false for each of the first 326 pairs and true for every pair after them.
    for (int i = 0; i < all.size(); ++i)
        QVERIFY2(all[i].exact == (i >= 326), qPrintable(all[i].from + " -> " + all[i].to));
    QCOMPARE(pairs.size(), 326);
    // The expected table has exactly as many rows, so together with the per-index checks the
    // published block matches it row for row and in order.
    QCOMPARE(qsizetype(expectedFactors().size()), pairs.size());
    std::set<std::pair<QString, QString>> seen;
    for (int i = 0; i < pairs.size(); ++i) {
        const ExpectedFactor& e = expectedFactors()[std::size_t(i)];
        QCOMPARE(pairs[i].from, QString::fromLatin1(e.from));
        QCOMPARE(pairs[i].to, QString::fromLatin1(e.to));
        // Compared with == and no tolerance, because the factors must be the literals themselves.
        QVERIFY2(pairs[i].factor == e.factor,
                 qPrintable(QStringLiteral("%1 -> %2: %3, expected %4")
                                .arg(pairs[i].from, pairs[i].to, full(pairs[i].factor), full(e.factor))));
        // set::insert reports false for a pair already seen, so a duplicated from/to pair fails
        // here.
        QVERIFY2(seen.insert({pairs[i].from, pairs[i].to}).second,
                 qPrintable(pairs[i].from + " -> " + pairs[i].to));
    }
}

void UnitConversionTest::convertsEveryPairByItsFactor_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("factor");
    // One row per published pair, named "from -> to" so that a failure names its pair.
    for (const ExpectedFactor& e : expectedFactors())
        QTest::addRow("%s -> %s", e.from, e.to)
            << QString::fromLatin1(e.from) << QString::fromLatin1(e.to) << e.factor;
}

void UnitConversionTest::convertsEveryPairByItsFactor()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, factor);
    double found = 0;
    // conversionFactor reports whether the pair is known and writes the factor through the
    // pointer.
    QVERIFY(conversionFactor(from, to, &found));
    QVERIFY2(found == factor, qPrintable(full(found) + " vs " + full(factor)));
    // Converting the text "1" must return the factor unchanged.
    const double one = ConvertUnit(QStringLiteral("1"), from, to);
    QVERIFY2(one == factor, qPrintable(full(one) + " vs " + full(factor)));
    // The product is formed in long double and rounded once.
    const double value = ConvertUnit(QStringLiteral("3.7"), from, to);
    QVERIFY2(value == product(3.7, factor), qPrintable(full(value) + " vs " + full(product(3.7, factor))));
}

void UnitConversionTest::conversionRules_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("expected");
    QTest::newRow("m/s to ft/s") << "1"
                                 << "m/s"
                                 << "ft/s" << 3.28;
    QTest::newRow("ft/s to m/s") << "1"
                                 << "ft/s"
                                 << "m/s" << 0.3048;
    QTest::newRow("Years to Days") << "2"
                                   << "Years"
                                   << "Days" << 730.0;
    // The expected value is product(2, 0.002739726) rather than a rounded literal, because
    // ConvertUnit must match the once-rounded long double product.
    QTest::newRow("Days to Years") << "2"
                                   << "Days"
                                   << "Years" << product(2, 0.002739726);
    // Equal units return the parsed value even when the unit belongs to no quantity.
    QTest::newRow("equal units outside the table") << "5"
                                                   << "cp"
                                                   << "cp" << 5.0;
    QTest::newRow("equal units keep the value") << "1.25E-3"
                                                << "m/s"
                                                << "m/s" << 0.00125;
    // Unknown pairs give 0 instead of throwing: a blank inside the unit name, a change of letter
    // case and units of different quantities all give 0.
    QTest::newRow("unit with a blank") << "1"
                                       << "U.S. gal/day/ft2"
                                       << "m/s" << 0.0;
    QTest::newRow("letter case counts") << "1"
                                        << "days"
                                        << "Years" << 0.0;
    QTest::newRow("different quantities") << "1"
                                          << "m"
                                          << "ft/s" << 0.0;
    // With an empty unit the result is 0 even for text that is not a number, whereas a pair of two
    // non-empty units, known or not, rejects such text.
    QTest::newRow("letters with empty from unit") << "abc"
                                                  << ""
                                                  << "m/s" << 0.0;
    QTest::newRow("letters with empty to unit") << "abc"
                                                << "m/s"
                                                << "" << 0.0;
    // An empty value with a known pair also gives 0 without an error.
    QTest::newRow("empty value") << ""
                                 << "m/s"
                                 << "ft/s" << 0.0;
    // g/m3 belongs to both Density and Concentration; the target unit decides which factor
    // applies.
    QTest::newRow("g/m3 as density") << "1"
                                     << "g/m3"
                                     << "kg/m3" << 0.001;
    QTest::newRow("g/m3 as concentration") << "1"
                                           << "g/m3"
                                           << "mg/L" << 1.0;
    // The table's length factors are taken as they stand, so mm to in returns 0.03936996 exactly.
    QTest::newRow("irregular mm to in") << "1"
                                        << "mm"
                                        << "in" << 0.03936996;
    QTest::newRow("irregular 1/mm to mile-1") << "1"
                                              << "1/mm"
                                              << "mile-1" << 1609343.98;
    QTest::newRow("negative value") << "-4"
                                    << "Decade"
                                    << "Years" << -40.0;
    QTest::newRow("exponent") << "1e3"
                              << "mm"
                              << "m" << 1.0;
    QTest::newRow("blanks around the number") << " 2 "
                                              << "Years"
                                              << "Days" << 730.0;
    QTest::newRow("published pair beside added units") << "1"
                                                       << "m/s"
                                                       << "ft/s" << 3.28;
    // An added pair, derived from the sizes 86400 and 1 in m/d: 86.4 / 86400 = 0.001.
    QTest::newRow("m/d to m/s") << "86.4"
                                << "m/d"
                                << "m/s" << 0.001;
    QTest::newRow("m/s to m/d") << "0.001"
                                << "m/s"
                                << "m/d" << 86.4;
    // Weeks to Days is 7 / 1, so 2 gives 14; Hours to Minutes is (1/24) / (1/1440) = 60, so 1.5
    // gives 90.
    QTest::newRow("Weeks to Days") << "2"
                                   << "Weeks"
                                   << "Days" << 14.0;
    QTest::newRow("Hours to Minutes") << "1.5"
                                      << "Hours"
                                      << "Minutes" << 90.0;
    // ng/L and ppt both have size 1 in the ng/L base, so the factor is 1.
    QTest::newRow("ng/L is ppt") << "3"
                                 << "ng/L"
                                 << "ppt" << 3.0;
    QTest::newRow("a spelling is not a unit here") << "1"
                                                   << "m/day"
                                                   << "m/s" << 0.0;
    QTest::newRow("added units keep their letter case") << "1"
                                                        << "hours"
                                                        << "Days" << 0.0;
    // Hours and m/d are both added units, but of different quantities, so no pair joins them.
    QTest::newRow("added unit of another quantity") << "1"
                                                    << "Hours"
                                                    << "m/d" << 0.0;
}

void UnitConversionTest::conversionRules()
{
    QFETCH(QString, value);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, expected);
    // ConvertUnit parses the text and returns a double that must equal the expectation exactly.
    const double actual = ConvertUnit(value, from, to);
    QVERIFY2(actual == expected, qPrintable(full(actual) + " vs " + full(expected)));
}

void UnitConversionTest::textThatIsNotANumberThrows_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Even equal units reject letters, so the text is checked whether or not any scaling is
    // needed.
    QTest::newRow("letters, equal units") << "abc"
                                          << "m/s"
                                          << "m/s";
    QTest::newRow("letters, known pair") << "abc"
                                         << "m/s"
                                         << "ft/s";
    QTest::newRow("letters, unknown pair") << "abc"
                                           << "m/s"
                                           << "Days";
    // In the C locale set by init, a comma is neither a decimal nor a group separator, so both
    // comma rows fail.
    QTest::newRow("group separator") << "1,000"
                                     << "Days"
                                     << "Years";
    QTest::newRow("comma decimal in a dot locale") << "1,5"
                                                   << "Days"
                                                   << "Years";
    QTest::newRow("two decimal points") << "1.5.3"
                                        << "Days"
                                        << "Years";
    QTest::newRow("blank only") << " "
                                << "Days"
                                << "Years";
    QTest::newRow("two signs") << "--1"
                               << "Days"
                               << "Years";
    QTest::newRow("sign only") << "-"
                               << "Days"
                               << "Years";
    QTest::newRow("missing exponent") << "1e"
                                      << "Days"
                                      << "Years";
    // inf, nan, hexadecimal and out-of-range text are all rejected, leaving only finite decimal
    // numbers.
    QTest::newRow("infinity") << "inf"
                              << "Days"
                              << "Years";
    QTest::newRow("nan") << "nan"
                         << "Days"
                         << "Years";
    QTest::newRow("hexadecimal") << "0x10"
                                 << "Days"
                                 << "Years";
    QTest::newRow("overflow") << "1e999"
                              << "Days"
                              << "Years";
    // The whole text must be a number; a trailing unit is not stripped off.
    QTest::newRow("trailing unit") << "12 m"
                                   << "m"
                                   << "m";
}

void UnitConversionTest::textThatIsNotANumberThrows()
{
    QFETCH(QString, value);
    QFETCH(QString, from);
    QFETCH(QString, to);
    // test::expectError runs the call and requires an Error with exactly this message, which
    // quotes the text as it was given.
    test::expectError([&] { ConvertUnit(value, from, to); },
                      QStringLiteral("'%1' is not a valid floating point value.").arg(value));
}

void UnitConversionTest::readsNumbersInACommaDecimalLocale_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("expected");
    // Under a German locale the comma is the decimal separator, including before an exponent.
    QTest::newRow("decimal comma") << "1,5" << true << 1.5;
    QTest::newRow("exponent") << "-2,5E3" << true << -2500.0;
    QTest::newRow("small exponent") << "1,5e-7" << true << 1.5e-7;
    QTest::newRow("integer") << "42" << true << 42.0;
    // A dot is refused here, both as a decimal point and as a group separator.
    QTest::newRow("decimal point") << "1.5" << false << 0.0;
    QTest::newRow("group separator") << "1.000,5" << false << 0.0;
}

void UnitConversionTest::readsNumbersInACommaDecimalLocale()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, expected);
    // German locale for this slot only; the guard restores the previous default when the slot
    // returns, on every path.
    LocaleGuard german(QLocale(QLocale::German));
    if (!valid) {
        // Invalid text must throw Error; the message is not checked here.
        QVERIFY_THROWS_EXCEPTION(Error, ConvertUnit(text, QStringLiteral("m/s"), QStringLiteral("ft/s")));
        return;
    }
    // cp to cp is in no quantity, so this returns the parsed value itself.
    const double same = ConvertUnit(text, QStringLiteral("cp"), QStringLiteral("cp"));
    QVERIFY2(same == expected, qPrintable(full(same) + " vs " + full(expected)));
    const double converted = ConvertUnit(text, QStringLiteral("m/s"), QStringLiteral("ft/s"));
    QVERIFY2(converted == product(expected, 3.28),
             qPrintable(full(converted) + " vs " + full(product(expected, 3.28))));
    // formatGeneral and readNumber use the same locale, so reading the text back gives the value
    // again.
    QCOMPARE(readNumber(formatGeneral(expected)), expected);
}

void UnitConversionTest::formatsTheGeneralForm_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << false << "0";
    // Negative zero prints as "0", without a sign.
    QTest::newRow("negative zero") << -0.0 << false << "0";
    QTest::newRow("integer") << 730.0 << false << "730";
    QTest::newRow("fraction") << 0.1 << false << "0.1";
    // 0.1 + 0.2 is 0.30000000000000004; at 15 significant digits the trailing noise rounds away.
    QTest::newRow("sum with binary noise") << 0.1 + 0.2 << false << "0.3";
    QTest::newRow("15 digits") << 1.0 / 3 << false << "0.333333333333333";
    QTest::newRow("negative") << -2.5 << false << "-2.5";
    // Fixed notation reaches down to 1e-5, and 1e-6 is the first value shown in scientific form,
    // written with E and with no plus sign or leading zeros in the exponent.
    QTest::newRow("smallest fixed") << 0.00001 << false << "0.00001";
    QTest::newRow("first scientific below") << 0.000001 << false << "1E-6";
    QTest::newRow("large") << 1.5e20 << false << "1.5E20";
    // Up to 15 integer digits stay fixed; a 16th digit switches to scientific, with the mantissa
    // rounded to 15 digits.
    QTest::newRow("15 integer digits") << 123456789012345.0 << false << "123456789012345";
    QTest::newRow("16 integer digits") << 1234567890123456.0 << false << "1.23456789012346E15";
    // 15 digits of 999999999999999.9 round to 1e15, which is then printed in scientific form.
    QTest::newRow("rounds up into scientific") << 999999999999999.9 << false << "1E15";
    QTest::newRow("small with 15 digits") << 1.23456789012345678e-7 << false << "1.23456789012346E-7";
    QTest::newRow("three digit exponent") << -2.5e-300 << false << "-2.5E-300";
    // 15 digits of the largest numbers round past the largest double: they are cut instead.
    QTest::newRow("largest number") << 1.7976931348623157e308 << false << "1.79769313486231E308";
    QTest::newRow("largest negative number") << -1.7976931348623157e308 << false << "-1.79769313486231E308";
    QTest::newRow("just below the cut") << 1.797693134862315e308 << false << "1.79769313486231E308";
    // 3e-310 is subnormal, and the value stored for it is a little below 3e-310, which 15 digits
    // show as 2.99999999999999.
    QTest::newRow("below the smallest normal number") << 3e-310 << false << "2.99999999999999E-310";
    // 2 Days in Years prints as 0.005479452, with no binary noise after the factor's digits.
    QTest::newRow("days in years") << 2 * 0.002739726 << false << "0.005479452";
    QTest::newRow("comma decimal") << 1.5 << true << "1,5";
    QTest::newRow("comma decimal scientific") << 1.5e-7 << true << "1,5E-7";
    // German formatting inserts no group separator.
    QTest::newRow("no group separator") << 1234567.25 << true << "1234567,25";
}

void UnitConversionTest::formatsTheGeneralForm()
{
    QFETCH(double, value);
    QFETCH(bool, german);
    QFETCH(QString, expected);
    LocaleGuard locale(german ? QLocale(QLocale::German) : QLocale::c());
    QCOMPARE(formatGeneral(value), expected);
    // Reading the formatted text back must give detail::roundToGeneral(value), so the printed text
    // and the 15-digit rounding agree.
    QCOMPARE(readNumber(expected), detail::roundToGeneral(value));
}

void UnitConversionTest::formatsFixedLikePrintf_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("expected");
    // Every row uses a field of 10 characters: the number is padded with leading blanks, and
    // decimals fixes the digits after the separator.
    QTest::newRow("mean") << 37.0 << 5 << false << "  37.00000";
    QTest::newRow("rounded") << 0.0054794521 << 5 << false << "   0.00548";
    QTest::newRow("negative") << -0.5 << 5 << false << "  -0.50000";
    // A number wider than the field is printed in full, not cut.
    QTest::newRow("wider than the field") << 1234567.123456 << 5 << false << "1234567.12346";
    QTest::newRow("six decimals") << 0.000001 << 6 << false << "  0.000001";
    QTest::newRow("comma decimal") << 37.0 << 5 << true << "  37,00000";
    QTest::newRow("no group separator") << 12345.5 << 5 << true << "12345,50000";
}

void UnitConversionTest::formatsFixedLikePrintf()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(bool, german);
    QFETCH(QString, expected);
    LocaleGuard locale(german ? QLocale(QLocale::German) : QLocale::c());
    QCOMPARE(formatFixed(value, 10, decimals), expected);
}

void UnitConversionTest::formatsScientific_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<bool>("german");
    QTest::addColumn<QString>("expected");
    // A scientific mantissa with the given decimals and an unpadded exponent, right-aligned in 10
    // characters.
    QTest::newRow("conductivity") << 1.0005e-8 << 4 << false << " 1.0005E-8";
    // 9.99996e-5 rounds to a mantissa of 10.0000, which is carried into 1.0000 with the exponent
    // raised from -5 to -4.
    QTest::newRow("rounds the mantissa") << 9.99996e-5 << 4 << false << " 1.0000E-4";
    QTest::newRow("vapour pressure") << 0.001 << 2 << false << "   1.00E-3";
    QTest::newRow("positive exponent") << 123456.0 << 2 << false << "    1.23E5";
    // At 11 characters this is wider than the field and is not cut.
    QTest::newRow("negative comma") << -2.5e-12 << 4 << true << "-2,5000E-12";
}

void UnitConversionTest::formatsScientific()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(bool, german);
    QFETCH(QString, expected);
    LocaleGuard locale(german ? QLocale(QLocale::German) : QLocale::c());
    QCOMPARE(formatScientific(value, 10, decimals), expected);
}

void UnitConversionTest::convertValueEqualsConvertUnitOfTheGeneralForm_data()
{
    QTest::addColumn<bool>("german");
    // One run in the C locale and one in German.
    QTest::newRow("dot decimal") << false;
    QTest::newRow("comma decimal") << true;
}

void UnitConversionTest::convertValueEqualsConvertUnitOfTheGeneralForm()
{
    QFETCH(bool, german);
    LocaleGuard locale(german ? QLocale(QLocale::German) : QLocale::c());

    // Edge values: signed zeros, thirds, the fixed and scientific limits near 1e-5 and 1e15, the
    // largest and smallest normal doubles, subnormals, infinity and NaN.
    std::vector<double> values = {0.0,
                                  -0.0,
                                  1.0,
                                  -1.0,
                                  0.1,
                                  1.0 / 3,
                                  2.0 / 3,
                                  1e-5,
                                  9.999999999999999e-6,
                                  999999999999999.4,
                                  999999999999999.6,
                                  DBL_MAX,
                                  -DBL_MAX,
                                  DBL_MIN,
                                  std::numeric_limits<double>::denorm_min(),
                                  4.5e-320,
                                  1.7976931348623e308,
                                  std::numeric_limits<double>::infinity(),
                                  std::numeric_limits<double>::quiet_NaN()};
    // A fixed seed keeps the random values the same on every run.
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<std::uint64_t> bits;
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> exponent(-40, 40);
    for (int i = 0; i < 1500; ++i) {
        const std::uint64_t b = bits(random);
        double raw;
        // memcpy reinterprets the 64 random bits as a double without breaking aliasing rules.
        std::memcpy(&raw, &b, sizeof raw);
        values.push_back(raw); // any bit pattern: NaN, infinities, subnormals included
        // Values spread over magnitudes from about 1e-40 to 1e40.
        values.push_back(unit(random) * std::pow(10.0, exponent(random)));
        // Whole thousandths: a draw of 0.1234567 gives 123456.7, rounds to 123457 and becomes
        // 123.457.
        values.push_back(std::round(unit(random) * 1e6) / 1e3); // values as people type them
    }

    // Every table pair, plus equal units inside and outside the table, a pair across quantities,
    // and pairs with an empty from or to unit.
    QList<std::pair<QString, QString>> pairs;
    for (const ConversionPair& p : conversionPairs())
        pairs << std::pair{p.from, p.to};
    pairs << std::pair{QStringLiteral("cp"), QStringLiteral("cp")}
          << std::pair{QStringLiteral("Days"), QStringLiteral("Days")}
          << std::pair{QStringLiteral("m"), QStringLiteral("Days")}
          << std::pair{QString(), QStringLiteral("Days")} << std::pair{QStringLiteral("Days"), QString()};

    // Counts the comparisons in which neither call threw.
    int compared = 0;
    for (int v = 0; v < int(values.size()); ++v) {
        const double value = values[std::size_t(v)];
        // Every value against a few pairs, so all pairs see many values.
        for (int k = 0; k < 8; ++k) {
            // The pair index advances by 8 per value: value 0 uses pairs 0 to 7, value 1 pairs 8
            // to 15, and so on, wrapping at the end of the list.
            const auto& [from, to] = pairs[(v * 8 + k) % pairs.size()];
            QString expectedError, actualError;
            double expected = 0, actual = 0;
            bool convertible = false;
            // The reference is the text route: formatGeneral's text parsed by ConvertUnit.
            try {
                expected = ConvertUnit(formatGeneral(value), from, to);
            } catch (const Error& e) {
                expectedError = e.message();
            }
            try {
                // convertValue takes the double directly and reports through the pointer whether
                // the units could be converted.
                actual = convertValue(value, from, to, &convertible);
            } catch (const Error& e) {
                actualError = e.message();
            }
            const QString context =
                QStringLiteral("%1 (%2) %3 -> %4").arg(full(value), formatGeneral(value), from, to);
            // Both calls must throw the same message, or neither may throw.
            QVERIFY2(actualError == expectedError,
                     qPrintable(context + ": " + actualError + " vs " + expectedError));
            if (!expectedError.isEmpty())
                continue;
            // NaN never equals itself, so two NaN results are accepted explicitly.
            QVERIFY2(actual == expected || (std::isnan(actual) && std::isnan(expected)),
                     qPrintable(context + ": " + full(actual) + " vs " + full(expected)));
            double factor = 0;
            // A pair counts as convertible when the from unit is non-empty and either equals the
            // to unit or has a factor, so an empty unit to Days is not convertible.
            const bool known = !from.isEmpty() && (from == to || conversionFactor(from, to, &factor));
            QVERIFY2(convertible == known, qPrintable(context));
            ++compared;
        }
    }
    // 4519 values times 8 pairs allow at most 36152 comparisons; requiring more than 20000 means
    // most of them must finish without an error.
    QVERIFY(compared > 20000);
}

void UnitConversionTest::quantitiesListTheTableUnitsInOrder()
{
    const QList<Quantity>& list = quantities();
    QStringList names;
    for (const Quantity& q : list)
        names << q.name;
    // Quantities in table order; the indexes used below are 0 for hydraulic conductivity, 4 for
    // time, 5 for concentration and 6 for density.
    QCOMPARE(names,
             QStringList({"Hydraulic conductivity", "Inverse length", "Adsorption (distribution coefficient)",
                          "Length", "Time", "Concentration", "Density"}));
    // The published units first, then the added ones.
    QCOMPARE(list[0].units, QStringList({"m/s", "ft/s", "U.S.gal/day/ft2", "m/d", "cm/s", "cm/d", "ft/d"}));
    QCOMPARE(list[4].units,
             QStringList({"Days", "Month", "Years", "Decade", "Seconds", "Minutes", "Hours", "Weeks"}));
    QCOMPARE(list[6].units, QStringList({"g/cm3", "g/m3", "mm/m3", "kg/m3"}));
    // Concentration has 16 units: the 15 published ones, with ng/L last.
    QCOMPARE(list[5].units.size(), 16);
    QCOMPARE(list[5].units.last(), QString("ng/L"));
    QVERIFY(list[5].units.contains("g/m3"));
    QCOMPARE(addedUnits("Time"), QStringList({"Seconds", "Minutes", "Hours", "Weeks"}));
    // Length has no added units, so addedUnits gives an empty list.
    QCOMPARE(addedUnits("Length"), QStringList());

    // Every unit has a definition, and the published ones are marked as such.
    for (const Quantity& q : list) {
        for (const QString& unit : q.units) {
            // The match needs both quantity and unit, so g/m3 needs a definition under each of its
            // two quantities.
            const auto d =
                std::find_if(unitDefinitions().begin(), unitDefinitions().end(),
                             [&](const UnitDefinition& x) { return x.quantity == q.name && x.unit == unit; });
            QVERIFY2(d != unitDefinitions().end(), qPrintable(q.name + ": " + unit));
            QVERIFY2(d->size > 0, qPrintable(unit));
            // published must be the opposite of being listed by addedUnits.
            QCOMPARE(d->published, !addedUnits(q.name).contains(unit));
        }
    }
}

void UnitConversionTest::addedPairsFollowTheDefinitions_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<double>("factor"); // from the sizes, in long double, rounded once
    for (const ExpectedSize& a : expectedSizes()) {
        for (const ExpectedSize& b : expectedSizes()) {
            // Skips pairs across quantities, a unit paired with itself (the same row address) and
            // pairs of two published units, which the published table covers.
            if (std::strcmp(a.quantity, b.quantity) != 0 || &a == &b || !(a.added || b.added))
                continue;
            // The factor is a.size / b.size in long double, rounded once: cm/s -> m/d gives 864 /
            // 1 = 864, and ft/d -> m/d gives 0.3048.
            QTest::addRow("%s -> %s", a.unit, b.unit)
                << QString::fromLatin1(a.unit) << QString::fromLatin1(b.unit) << double(a.size / b.size);
        }
    }
}

void UnitConversionTest::addedPairsFollowTheDefinitions()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(double, factor);
    double found = 0, mirror = 0;
    QVERIFY(conversionFactor(from, to, &found));
    // The reverse pair must exist too.
    QVERIFY(conversionFactor(to, from, &mirror));
    // A relative tolerance of 1e-12 allows a last-digit difference from this test's own division.
    QVERIFY2(relativeDifference(found, factor) <= 1e-12, qPrintable(full(found) + " vs " + full(factor)));
    // found times mirror must be 1 within 1e-12; the product is formed in long double so that its
    // own rounding adds nothing.
    const long double both = static_cast<long double>(found) * mirror;
    QVERIFY2(relativeDifference(both, 1) <= 1e-12,
             qPrintable(QStringLiteral("mirror product %1").arg(full(double(both)))));
    const double one = ConvertUnit(QStringLiteral("1"), from, to);
    // For "1" the result equals the looked-up factor exactly.
    QVERIFY2(one == found, qPrintable(full(one) + " vs " + full(found)));
    const double value = ConvertUnit(QStringLiteral("3.7"), from, to);
    // The reference uses the long double literal 3.7L, whose difference from the double 3.7 is far
    // below the 1e-12 tolerance.
    QVERIFY2(relativeDifference(value, 3.7L * factor) <= 1e-12,
             qPrintable(full(value) + " vs " + full(double(3.7L * factor))));
}

void UnitConversionTest::addedPairsAreEveryPairWithAnAddedUnit()
{
    std::set<std::pair<QString, QString>> expected;
    // Builds the same set of pairs that the _data slot turns into rows.
    for (const ExpectedSize& a : expectedSizes()) {
        for (const ExpectedSize& b : expectedSizes()) {
            if (std::strcmp(a.quantity, b.quantity) == 0 && &a != &b && (a.added || b.added))
                expected.insert({QString::fromLatin1(a.unit), QString::fromLatin1(b.unit)});
        }
    }
    std::set<std::pair<QString, QString>> listed;
    for (const ConversionPair& p : conversionPairs()) {
        // Only exact pairs, those after the published block, are collected; insert fails on a
        // duplicate.
        if (p.exact)
            QVERIFY2(listed.insert({p.from, p.to}).second, qPrintable(p.from + " -> " + p.to));
    }
    // 110 = 36 hydraulic conductivity pairs (7 units, 4 added: 7*6 - 3*2) + 44 time pairs (8*7 -
    // 4*3) + 30 concentration pairs (16*15 - 15*14).
    QCOMPARE(listed.size(), std::size_t(110));
    QVERIFY(listed == expected);
}

// The published units' definitions carry their pairs with the added units, so they must agree
// with the published table up to its rounding (three figures in places: under one per cent).
void UnitConversionTest::publishedFactorsAgreeWithTheDefinitions()
{
    // Finds a unit's size within a quantity, or 0 when no definition matches.
    auto sizeOf = [](const QString& quantity, const QString& unit) -> long double {
        for (const UnitDefinition& d : unitDefinitions()) {
            if (d.quantity == quantity && d.unit == unit)
                return d.size;
        }
        return 0;
    };
    int checked = 0;
    for (const Quantity& q : quantities()) {
        for (const QString& from : q.units) {
            for (const QString& to : q.units) {
                double published = 0;
                // Only published pairs are checked: pairs of a unit with itself, pairs involving
                // an added unit and pairs without a factor are skipped.
                if (from == to || addedUnits(q.name).contains(from) || addedUnits(q.name).contains(to) ||
                    !conversionFactor(from, to, &published))
                    continue;
                // With sizes 365 and 30 for Years and Month, the defined factor is 12.1666...,
                // about 3e-7 relative from the published 12.16667. m/s -> ft/s gives 1 / 0.3048 =
                // 3.2808 against the published 3.28, about 0.03 per cent apart.
                const long double defined = sizeOf(q.name, from) / sizeOf(q.name, to);
                QVERIFY2(relativeDifference(published, defined) < 1e-2,
                         qPrintable(QStringLiteral("%1 -> %2: published %3, defined %4")
                                        .arg(from, to, full(published), full(double(defined)))));
                ++checked;
            }
        }
    }
    // 326 checks: every published pair was found within one of the quantities.
    QCOMPARE(checked, 326);
}

// The units chapter of the user guide has a line for every unit, and marks exactly the added ones.
void UnitConversionTest::userGuideDefinesEveryUnit()
{
    const QString source = strativa::test::TestEnvironment::sourceDir();
    // An empty source directory fails with the variable's name in the message.
    QVERIFY2(!source.isEmpty(), "STRATIVA_SOURCE_DIR is not set");
    QFile file(QDir(source).filePath("docs/help.html"));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QString guide = QString::fromUtf8(file.readAll());
    const qsizetype chapter = guide.indexOf(QStringLiteral("<h2 id=\"units\">"));
    // indexOf gives -1 when the heading is missing.
    QVERIFY(chapter > 0);
    // The chapter alone: the ones after it have tables of their own.
    const qsizetype next = guide.indexOf(QStringLiteral("<h2"), chapter + 1);
    // mid with -1 takes the rest of the guide when no later h2 follows.
    const QString units = guide.mid(chapter, next < 0 ? -1 : next - chapter);
    int lines = 0;
    for (const Quantity& q : quantities()) {
        for (const QString& unit : q.units) {
            // escape makes characters such as '.' in U.S.gal/day/ft2 match literally; the capture
            // is the unit's description cell.
            const QRegularExpression line(QStringLiteral("<td><code>%1</code></td><td>([^<]*)</td></tr>")
                                              .arg(QRegularExpression::escape(unit)));
            const QRegularExpressionMatch match = line.match(units);
            QVERIFY2(match.hasMatch(), qPrintable(unit));
            if (unit != QLatin1String("g/m3")) // listed once per quantity; the first is concentration
                QCOMPARE(match.captured(1).endsWith(QLatin1String("(added)")),
                         addedUnits(q.name).contains(unit));
            ++lines;
        }
    }
    // Counting every code cell in the chapter against the units matched means the chapter has no
    // unit rows beyond these; g/m3 counts once per quantity, matching its two rows.
    QCOMPARE(units.count(QStringLiteral("<td><code>")), lines);
}

QTEST_GUILESS_MAIN(UnitConversionTest)
#include "tst_unitconversion.moc"
