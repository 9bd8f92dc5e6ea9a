#include "UnitConversion.h"

#include "CalcDetail.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace strativa {

namespace {

// One quantity of the factor table: its units and, row by row (from) and column by column (to),
// the factor of each pair; 0 on the diagonal, which the equal-unit rule handles. The factors are
// written exactly as they were measured and agreed, irregular ones included ("m/s" -> "ft/s" is
// 3.28, "mm" -> "in" 0.03936996): stored values were converted with these and must stay so.
struct QuantityTable {
    const char* name;
    std::vector<const char*> units;
    std::vector<double> factors;
};

const std::vector<QuantityTable>& factorTable()
{
    // clang-format off
    static const std::vector<QuantityTable> table = {
        // Hydraulic conductivity
        {"Hydraulic conductivity",
         {"m/s", "ft/s", "U.S.gal/day/ft2"},
         {
          0, 3.28, 2120000,
          0.3048, 0, 646000,
          4.72e-7, 1.55e-6, 0,
         }},
        // Inverse length
        {"Inverse length",
         {"1/mm", "1/cm", "1/m", "1/in", "1/ft", "yard-1", "mile-1"},
         {
          0, 10, 1000, 25.400076606631046, 304.80091927957255, 914.4027578387177, 1609343.98,
          0.1, 0, 100, 2.5399999187200026, 30.480091927957254, 91.44027578387177, 160934.39798947875,
          0.001, 0.01, 0, 0.025400076606631045, 0.30480091927957254, 0.9144027578387176, 1609.3439798947875,
          0.03937007874015748, 0.3937007874015748, 39.37007874015748, 0, 12.000000480000018, 35.99999712000023, 63359.99310643275,
          0.0032808398950131233, 0.03280839895013123, 3.2808398950131235, 0.08333333333333333, 0, 3.00000030000003, 5280.001098240228,
          0.0010936132983377078, 0.010936132983377077, 1.0936132983377078, 0.027777777777777776, 0.3333333333333333, 0, 1760.0000563200017,
          6.21371192237334e-7, 6.21371192237334e-6, 0.0006213711922373339, 1.5782828282828283e-5, 0.0001893939393939394, 0.0005681818181818182, 0,
         }},
        // Adsorption (distribution coefficient)
        {"Adsorption (distribution coefficient)",
         {"ml/g", "L/kg"},
         {
          0, 1,
          1, 0,
         }},
        // Length
        {"Length",
         {"mm", "cm", "m", "in", "ft", "yard", "mile"},
         {
          0, 0.1, 0.001, 0.03936996, 0.00328083, 0.00109361, 6.213712e-7,
          10, 0, 0.01, 0.3937008, 0.0328083, 0.0109361, 6.213712e-6,
          1000, 100, 0, 39.36996, 3.28083, 1.09361, 0.0006213712,
          25.4, 2.54, 0.0254, 0, 0.08333333, 0.02777778, 1.578283e-5,
          304.8, 30.48, 0.3048, 12, 0, 0.3333333, 0.0001893939,
          914.4, 91.44, 0.9144, 36, 3, 0, 0.0005681818,
          1609344, 160934.4, 1609.344, 63360, 5280, 1760, 0,
         }},
        // Time
        {"Time",
         {"Days", "Month", "Years", "Decade"},
         {
          0, 0.03333333, 0.002739726, 0.0002739726,
          30, 0, 0.08219178, 0.008219178,
          365, 12.16667, 0, 0.1,
          3650, 121.6667, 10, 0,
         }},
        // Concentration
        {"Concentration",
         {"g/L", "g/m3", "g/gal", "mg/L", "mg/m3", "mg/gal", "lb/L", "lb/m3", "lb/gal", "ppb", "ppm", "ppt", "ug/L", "ug/m3", "ug/gal"},
         {
          0, 1000, 3.78531, 1000, 1000000, 3785.3065, 0.002205, 2.20462, 0.008345, 1000000, 1000, 1e9, 1000000, 1e9, 3785306.50005,
          0.001, 0, 0.003785, 1, 1000, 3.78531, 2.205e-6, 0.002205, 8.345e-6, 1000, 1, 1000000, 1000, 1000000, 3785.3065,
          0.264179, 264.1794, 0, 264.1794, 264179.4, 1000, 0.000582, 0.582416, 0.002205, 264179.4, 264.1794, 2.642e8, 264179.4, 2.642e8, 1000000,
          0.001, 1, 0.003785, 0, 1000, 3.78531, 2.205e-6, 0.002205, 8.345e-6, 1000, 1, 1000000, 1000, 1000000, 3785.3065,
          1e-6, 0.001, 3.78e-6, 0.001, 0, 0.003785, 2.205e-9, 2.205e-6, 8.345e-9, 1, 0.001, 1000, 1, 1000, 3.78531,
          0.000264, 0.264179, 0.001, 0.264179, 264.1794, 0, 5.824e-7, 0.000582, 2.205e-6, 264.1794, 0.264179, 264179.4, 264.1794, 264179.4, 1000,
          453.59237, 453592.36997, 1716.98615, 453592.36997, 4.536e8, 1716986.14791, 0, 1000, 3.78531, 4.536e8, 453592.37, 4.54e11, 4.536e8, 4.54e11, 1.717e9,
          0.453592, 453.59237, 1.71699, 453.59237, 453592.36997, 1716.98615, 0.001, 0, 0.003785, 453592.37, 453.59237, 4.536e8, 453592.37, 4.536e8, 1716986.14654,
          119.82976, 119829.76, 453.59237, 119829.76, 1.198e8, 453592.36935, 0.264179, 264.1794, 0, 1.198e8, 119829.76, 1.19e11, 1.198e8, 1.19e11, 4.536e8,
          1e-6, 0.001, 3.785e-6, 0.001, 1, 0.003785, 2.205e-9, 2.205e-6, 8.345e-9, 0, 0.001, 1000, 1, 1000, 3.78531,
          0.001, 1, 0.003785, 1, 1000, 3.78531, 2.205e-6, 0.002205, 8.345e-6, 1000, 0, 1000000, 1000, 1000000, 3785.3065,
          1e-9, 1e-6, 3.78e-9, 1e-6, 0.001, 3.785e-6, 2.2e-12, 2.205e-9, 8.35e-12, 0.001, 1e-6, 0, 0.001, 1, 0.003785,
          1e-6, 0.001, 3.78e-6, 0.001, 1, 0.003785, 2.205e-9, 2.205e-6, 8.345e-9, 1, 0.001, 1000, 0, 1000, 3.78531,
          1e-9, 1e-6, 3.78e-9, 1e-6, 0.001, 3.785e-6, 2.2e-12, 2.205e-9, 8.35e-12, 0.001, 1e-6, 1, 0.001, 0, 0.003785,
          2.642e-7, 0.000264, 1e-6, 0.000264, 0.264179, 0.001, 5.82e-10, 5.824e-7, 2.205e-9, 0.264179, 0.000264, 264.1794, 0.264179, 264.1794, 0,
         }},
        // Density
        {"Density",
         {"g/cm3", "g/m3", "mm/m3", "kg/m3"},
         {
          0, 1000000, 1e9, 1000,
          1e-6, 0, 1000, 0.001,
          1e-9, 0.001, 0, 1e-6,
          0.001, 1000, 1000000, 0,
         }},
    };
    // clang-format on
    return table;
}

// Every unit with its exact size in the base unit of its quantity (the unit of size 1 there). A
// unit the published table does not hold is an added unit: its pairs convert by the ratio of the
// two sizes, and it follows the published units in its quantity's list (and in the windows'
// lists). A further unit is one line here. The published units are defined too, for their pairs
// with added units; their pairs among themselves keep the published factors.
struct DefinitionRow {
    const char* quantity;
    const char* unit;
    long double size;
};

const std::vector<DefinitionRow>& definitionTable()
{
    constexpr long double foot = 0.3048L;        // m
    constexpr long double inch = 0.0254L;        // m
    constexpr long double yard = 0.9144L;        // m, 3 feet
    constexpr long double mile = 1609.344L;      // m, 5280 feet
    constexpr long double gallon = 3.785411784L; // L, the US gallon
    constexpr long double pound = 453.59237L;    // g
    constexpr long double day = 86400;           // s
    constexpr long double month = 30 * day, year = 365 * day, decade = 10 * year;
    // clang-format off
    static const std::vector<DefinitionRow> table = {
        // Hydraulic conductivity, in m/s
        {"Hydraulic conductivity", "m/s", 1},
        {"Hydraulic conductivity", "ft/s", foot},
        {"Hydraulic conductivity", "U.S.gal/day/ft2", gallon / 1000 / day / (foot * foot)},
        {"Hydraulic conductivity", "m/d", 1 / day},
        {"Hydraulic conductivity", "cm/s", 0.01L},
        {"Hydraulic conductivity", "cm/d", 0.01L / day},
        {"Hydraulic conductivity", "ft/d", foot / day},
        // Inverse length, in 1/m
        {"Inverse length", "1/mm", 1000},
        {"Inverse length", "1/cm", 100},
        {"Inverse length", "1/m", 1},
        {"Inverse length", "1/in", 1 / inch},
        {"Inverse length", "1/ft", 1 / foot},
        {"Inverse length", "yard-1", 1 / yard},
        {"Inverse length", "mile-1", 1 / mile},
        // Adsorption (distribution coefficient), in L/kg
        {"Adsorption (distribution coefficient)", "ml/g", 1},
        {"Adsorption (distribution coefficient)", "L/kg", 1},
        // Length, in m
        {"Length", "mm", 0.001L},
        {"Length", "cm", 0.01L},
        {"Length", "m", 1},
        {"Length", "in", inch},
        {"Length", "ft", foot},
        {"Length", "yard", yard},
        {"Length", "mile", mile},
        // Time, in s
        {"Time", "Days", day},
        {"Time", "Month", month},
        {"Time", "Years", year},
        {"Time", "Decade", decade},
        {"Time", "Seconds", 1},
        {"Time", "Minutes", 60},
        {"Time", "Hours", 3600},
        {"Time", "Weeks", 7 * day},
        // Concentration, in g/L; ppm, ppb and ppt stand for mg/L, ug/L and ng/L
        {"Concentration", "g/L", 1},
        {"Concentration", "g/m3", 0.001L},
        {"Concentration", "g/gal", 1 / gallon},
        {"Concentration", "mg/L", 0.001L},
        {"Concentration", "mg/m3", 1e-6L},
        {"Concentration", "mg/gal", 0.001L / gallon},
        {"Concentration", "lb/L", pound},
        {"Concentration", "lb/m3", pound / 1000},
        {"Concentration", "lb/gal", pound / gallon},
        {"Concentration", "ppb", 1e-6L},
        {"Concentration", "ppm", 0.001L},
        {"Concentration", "ppt", 1e-9L},
        {"Concentration", "ug/L", 1e-6L},
        {"Concentration", "ug/m3", 1e-9L},
        {"Concentration", "ug/gal", 1e-6L / gallon},
        {"Concentration", "ng/L", 1e-9L},
        // Density, in kg/m3; "mm/m3" is milligrams per cubic metre
        {"Density", "g/cm3", 1000},
        {"Density", "g/m3", 0.001L},
        {"Density", "mm/m3", 1e-6L},
        {"Density", "kg/m3", 1},
    };
    // clang-format on
    return table;
}

// One quantity as the program knows it: the published units first, then the added ones; the size
// of each (0 for a published unit without a definition, which then pairs with published units
// only).
struct QuantityModel {
    std::string name;
    std::vector<std::string> units;
    std::vector<long double> sizes;
    std::size_t publishedCount = 0;
    const QuantityTable* published = nullptr; // null for a quantity of added units only

    // The factor of the pair (from, to) of two different positions; 0 when there is none.
    double factor(std::size_t from, std::size_t to, bool* exact = nullptr) const
    {
        const bool fromTable = from < publishedCount && to < publishedCount;
        if (exact)
            *exact = !fromTable;
        if (fromTable)
            return published->factors[from * publishedCount + to];
        if (sizes[from] <= 0 || sizes[to] <= 0)
            return 0;
        return static_cast<double>(sizes[from] / sizes[to]);
    }
};

const std::vector<QuantityModel>& quantityModels()
{
    static const std::vector<QuantityModel> models = [] {
        std::vector<QuantityModel> list;
        for (const QuantityTable& q : factorTable()) {
            QuantityModel model;
            model.name = q.name;
            for (const char* unit : q.units)
                model.units.emplace_back(unit);
            model.sizes.assign(model.units.size(), 0.0L);
            model.publishedCount = model.units.size();
            model.published = &q;
            list.push_back(std::move(model));
        }
        for (const DefinitionRow& row : definitionTable()) {
            auto q = std::find_if(list.begin(), list.end(),
                                  [&](const QuantityModel& m) { return m.name == row.quantity; });
            if (q == list.end()) {
                list.push_back(QuantityModel{row.quantity, {}, {}, 0, nullptr});
                q = std::prev(list.end());
            }
            const auto at = std::find(q->units.begin(), q->units.end(), row.unit);
            if (at == q->units.end()) {
                q->units.emplace_back(row.unit);
                q->sizes.push_back(row.size);
            } else {
                q->sizes[std::size_t(at - q->units.begin())] = row.size;
            }
        }
        return list;
    }();
    return models;
}

// All unit texts, each once ("g/m3" belongs to two quantities), found through a small
// open-addressing hash, and an N x N matrix of factors (0 where no pair is known).
struct UnitIndex {
    static constexpr std::size_t maxLength = 32;
    static constexpr std::uint32_t kSlots = 256; // a power of two, well above the unit count
    std::vector<std::string> units;
    std::array<int, kSlots> hashSlot{}; // unit index + 1, 0 for an empty slot
    std::vector<double> factors;
    int count = 0;

    static std::uint32_t hash(const char* text, std::size_t length)
    {
        std::uint32_t h = 2166136261u;
        for (std::size_t i = 0; i < length; ++i)
            h = (h ^ std::uint8_t(text[i])) * 16777619u;
        return h;
    }

    UnitIndex()
    {
        for (const QuantityModel& q : quantityModels()) {
            for (const std::string& unit : q.units) {
                if (find(unit) >= 0)
                    continue;
                units.push_back(unit);
                std::uint32_t s = hash(unit.data(), unit.size());
                while (hashSlot[s & (kSlots - 1)] != 0)
                    ++s;
                hashSlot[s & (kSlots - 1)] = int(units.size());
            }
        }
        count = int(units.size());
        factors.assign(std::size_t(count) * count, 0.0);
        for (const QuantityModel& q : quantityModels()) {
            const std::size_t n = q.units.size();
            for (std::size_t from = 0; from < n; ++from) {
                for (std::size_t to = 0; to < n; ++to) {
                    const double factor = from == to ? 0 : q.factor(from, to);
                    if (factor != 0)
                        factors[std::size_t(find(q.units[from])) * count + find(q.units[to])] = factor;
                }
            }
        }
    }

    int find(std::string_view unit) const { return find(unit, hash(unit.data(), unit.size())); }

    int find(std::string_view unit, std::uint32_t h) const
    {
        if (unit.size() > maxLength)
            return -1;
        for (;; ++h) {
            const int entry = hashSlot[h & (kSlots - 1)];
            if (entry == 0)
                return -1;
            const std::string& candidate = units[std::size_t(entry - 1)];
            if (candidate.size() == unit.size() && std::equal(unit.begin(), unit.end(), candidate.begin()))
                return entry - 1;
        }
    }
};

const UnitIndex& unitIndex()
{
    static const UnitIndex index;
    return index;
}

// The unit index of a QString; unit texts are plain ASCII, so anything else is no unit.
int unitIndexOf(QStringView unit)
{
    if (unit.size() > qsizetype(UnitIndex::maxLength))
        return -1;
    char buffer[UnitIndex::maxLength];
    std::uint32_t h = 2166136261u;
    for (qsizetype i = 0; i < unit.size(); ++i) {
        const char16_t c = unit[i].unicode();
        if (c > 0x7f)
            return -1;
        buffer[i] = char(c);
        h = (h ^ std::uint8_t(c)) * 16777619u;
    }
    return unitIndex().find(std::string_view(buffer, std::size_t(unit.size())), h);
}

bool factorOf(QStringView from, QStringView to, double* factor)
{
    const int f = unitIndexOf(from);
    if (f < 0)
        return false;
    const int t = unitIndexOf(to);
    return t >= 0 && detail::pairFactor(f, t, factor);
}

} // namespace

namespace detail {

int unitIndex(std::string_view unit)
{
    return strativa::unitIndex().find(unit);
}

bool pairFactor(int from, int to, double* factor)
{
    const UnitIndex& index = strativa::unitIndex();
    if (from < 0 || to < 0 || from >= index.count || to >= index.count)
        return false;
    *factor = index.factors[std::size_t(from) * index.count + to];
    return *factor != 0;
}

} // namespace detail

double ConvertUnit(const QString& value, const QString& fromUnit, const QString& toUnit)
{
    if (value.isEmpty() || fromUnit.isEmpty() || toUnit.isEmpty())
        return 0;
    const double number = readNumber(value);
    if (fromUnit == toUnit)
        return number;
    double factor = 0;
    if (!factorOf(fromUnit, toUnit, &factor))
        return 0;
    return detail::applyFactor(number, factor);
}

bool conversionFactor(const QString& fromUnit, const QString& toUnit, double* factor)
{
    double f = 0;
    const bool found = fromUnit != toUnit && factorOf(fromUnit, toUnit, &f);
    if (found && factor)
        *factor = f;
    return found;
}

double convertValue(double value, const QString& fromUnit, const QString& toUnit, bool* convertible)
{
    if (convertible)
        *convertible = false;
    if (fromUnit.isEmpty() || toUnit.isEmpty())
        return 0;
    double factor = 0;
    const bool equal = fromUnit == toUnit;
    // The number is read before the pair is looked up, so a value the general form cannot write
    // back fails for any pair, as ConvertUnit would.
    const double rounded = detail::roundToGeneral(value);
    if (!equal && !factorOf(fromUnit, toUnit, &factor))
        return 0;
    if (convertible)
        *convertible = true;
    return equal ? rounded : detail::applyFactor(rounded, factor);
}

const QList<Quantity>& quantities()
{
    static const QList<Quantity> list = [] {
        QList<Quantity> result;
        for (const QuantityModel& q : quantityModels()) {
            Quantity quantity{QString::fromStdString(q.name), {}};
            for (const std::string& unit : q.units)
                quantity.units << QString::fromStdString(unit);
            result << quantity;
        }
        return result;
    }();
    return list;
}

const QList<UnitDefinition>& unitDefinitions()
{
    static const QList<UnitDefinition> list = [] {
        QList<UnitDefinition> result;
        for (const QuantityModel& q : quantityModels()) {
            for (std::size_t i = 0; i < q.units.size(); ++i)
                result << UnitDefinition{QString::fromStdString(q.name), QString::fromStdString(q.units[i]),
                                         q.sizes[i], i < q.publishedCount};
        }
        return result;
    }();
    return list;
}

QStringList addedUnits(const QString& quantity)
{
    QStringList units;
    for (const UnitDefinition& d : unitDefinitions()) {
        if (d.quantity == quantity && !d.published)
            units << d.unit;
    }
    return units;
}

QList<ConversionPair> conversionPairs()
{
    QList<ConversionPair> pairs;
    // The published pairs first, in table order, then the pairs of the added units.
    for (const bool exact : {false, true}) {
        for (const QuantityModel& q : quantityModels()) {
            const std::size_t n = q.units.size();
            for (std::size_t from = 0; from < n; ++from) {
                for (std::size_t to = 0; to < n; ++to) {
                    bool computed = false;
                    const double factor = from == to ? 0 : q.factor(from, to, &computed);
                    if (factor != 0 && computed == exact)
                        pairs << ConversionPair{QString::fromStdString(q.units[from]),
                                                QString::fromStdString(q.units[to]), factor, exact};
                }
            }
        }
    }
    return pairs;
}

} // namespace strativa
