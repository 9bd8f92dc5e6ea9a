#pragma once

// Figures of model inputs and the units they come in: the unit system's quantities
// (UnitConversion.h) and a few of the model's own that the unit system does not hold.

#include <QLatin1StringView>
#include <QString>
#include <QStringList>

namespace strativa {

// A value in a unit. An empty unit is a dimensionless figure (a fraction such as foc, porosity
// or a gradient; a retardation factor).
struct Figure {
    double value = 0;
    QString unit;
};

// The quantities of model inputs and results. The first four are the unit system's; the rest are
// the model's own, which are not part of the unit system (its conversion table and unit lists
// stay as they are):
// - Density also takes "kg/L" and "g/mL" (1000 kg/m3 each);
// - Decay rate: "1/d", "1/s", "1/h", "1/yr" (a year of 365 days, as the unit system's "Years");
// - Permeability: "m2", "cm2", "darcy" (9.869233E-13 m2);
// - Henry's law constant: "atm m3/mol" (as the chemical properties store it), "Pa m3/mol"
//   (1 atm = 101325 Pa);
// - Temperature: "°C", "degC" (the same, typed without the degree sign), "K".
namespace quantity {
inline constexpr QLatin1StringView conductivity{"Hydraulic conductivity"}; // also velocities
inline constexpr QLatin1StringView distribution{"Adsorption (distribution coefficient)"};
inline constexpr QLatin1StringView time{"Time"};
inline constexpr QLatin1StringView density{"Density"};
inline constexpr QLatin1StringView decayRate{"Decay rate"};
inline constexpr QLatin1StringView permeability{"Permeability"};
inline constexpr QLatin1StringView henry{"Henry's law constant"};
inline constexpr QLatin1StringView temperature{"Temperature"};
} // namespace quantity

// The units of a quantity: the unit system's first, in its order, then the model's own. Empty
// for a quantity neither knows.
QStringList modelUnits(const QString& quantity);

// The figure in another unit of its quantity. Pairs the unit system holds convert as
// convertValue() does; pairs with a unit of the model's own convert by the units' sizes (and the
// offset between °C and K). Throws Error when the value is not finite, or "Cannot convert from
// "<unit>" to "<unit>"." when the units are not of one quantity (a dimensionless figure converts
// to dimensionless only).
Figure convertFigure(const Figure& figure, const QString& unit);

} // namespace strativa
