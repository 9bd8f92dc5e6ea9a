#include "ModelUnits.h"

#include "Error.h"
#include "ResultOverflow.h"
#include "UnitConversion.h"

#include <cmath>
#include <optional>

namespace strativa {

namespace {

// A unit of the model's own: its size in the base unit of its quantity, and for temperatures the
// base value of zero (a double, so that 273.15 K is exactly 0 °C). The bases are those of the unit system
// where it has the quantity (kg/m3 for density), otherwise 1/d, m2, atm m3/mol and K.
struct OwnUnit {
    QLatin1StringView quantity;
    const char* unit;
    long double size;
    long double offset = 0;
};

const QList<OwnUnit>& ownUnits()
{
    static const QList<OwnUnit> units = {
        {quantity::density, "kg/L", 1000},
        {quantity::density, "g/mL", 1000},
        {quantity::decayRate, "1/d", 1},
        {quantity::decayRate, "1/s", 86400},
        {quantity::decayRate, "1/h", 24},
        {quantity::decayRate, "1/yr", 1.0L / 365},
        {quantity::permeability, "m2", 1},
        {quantity::permeability, "cm2", 1e-4L},
        {quantity::permeability, "darcy", 9.869233e-13L},
        {quantity::henry, "atm m3/mol", 1},
        {quantity::henry, "Pa m3/mol", 1.0L / 101325},
        {quantity::temperature, "\u00B0C", 1, 273.15},
        {quantity::temperature, "degC", 1, 273.15},
        {quantity::temperature, "K", 1},
    };
    return units;
}

struct UnitSize {
    long double size = 0;
    long double offset = 0;
};

// The size of a unit within a quantity, from the model's own units or the unit system's
// definitions; none when the quantity does not have the unit or the unit system has no size
// for it.
std::optional<UnitSize> sizeOf(QLatin1StringView quantity, const QString& unit)
{
    for (const OwnUnit& own : ownUnits()) {
        if (own.quantity == quantity && unit == QString::fromUtf8(own.unit))
            return UnitSize{own.size, own.offset};
    }
    for (const UnitDefinition& d : unitDefinitions()) {
        if (d.quantity == quantity && d.unit == unit && d.size > 0)
            return UnitSize{d.size, 0};
    }
    return std::nullopt;
}

} // namespace

QStringList modelUnits(const QString& quantity)
{
    QStringList units;
    for (const Quantity& q : quantities()) {
        if (q.name == quantity)
            units = q.units;
    }
    for (const OwnUnit& own : ownUnits()) {
        if (own.quantity == quantity)
            units << QString::fromUtf8(own.unit);
    }
    return units;
}

Figure convertFigure(const Figure& figure, const QString& unit)
{
    if (!std::isfinite(figure.value))
        throw Error(QStringLiteral("The value is not a finite number."));
    if (figure.unit == unit)
        return figure;
    bool convertible = false;
    const double converted = convertValue(figure.value, figure.unit, unit, &convertible);
    if (convertible)
        return {converted, unit};
    // A pair with a unit of the model's own: through the base unit of a quantity both belong to.
    for (const QLatin1StringView name : {quantity::density, quantity::decayRate, quantity::permeability,
                                         quantity::henry, quantity::temperature}) {
        const std::optional<UnitSize> from = sizeOf(name, figure.unit);
        const std::optional<UnitSize> to = sizeOf(name, unit);
        if (from && to) {
            const long double base = figure.value * from->size + from->offset;
            const double value = static_cast<double>((base - to->offset) / to->size);
            if (!std::isfinite(value))
                throw ResultOverflow(QStringLiteral("The converted value is too large."));
            return {value, unit};
        }
    }
    throw Error(QStringLiteral("Cannot convert from \"%1\" to \"%2\".").arg(figure.unit, unit));
}

} // namespace strativa
