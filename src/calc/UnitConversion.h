#pragma once

#include "NumberText.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace strativa {

// Converts a value given as the text of a number from one unit to another: pairs of the published
// table by its (rounded) factors, pairs with an added unit by the units' definitions (below). Unit
// texts compare exactly (letter case and blanks count); matchUnit() in UnitInput.h reads units as
// people type them.
// - an empty value text, from unit or to unit gives 0;
// - equal units give the value itself, for any unit text ("cp" to "cp");
// - a pair the table does not hold (unknown unit, other quantity) gives 0;
// - a value text that is not a number in the user's locale throws Error.
double ConvertUnit(const QString& value, const QString& fromUnit, const QString& toUnit);

// The factor of an ordered pair of different units; false (and *factor untouched) when the
// table does not hold it.
bool conversionFactor(const QString& fromUnit, const QString& toUnit, double* factor);

// Every ordered pair of different units: first the published table's pairs, quantity by quantity
// in table order, with their published (rounded) factors; then the pairs that involve an added
// unit, whose factors are the ratio of the two units' exact sizes.
struct ConversionPair {
    QString from;
    QString to;
    double factor = 0;
    bool exact = false; // computed from the unit definitions
};
QList<ConversionPair> conversionPairs();

// ConvertUnit of a stored number, exactly as if the number had been written in the general form
// (up to 15 significant digits) and read back, without the text. Sets *convertible to false (and
// returns 0) when a unit is empty or the units differ and the pair is not in the table.
// Infinities and NaN throw Error, as their text would.
double convertValue(double value, const QString& fromUnit, const QString& toUnit,
                    bool* convertible = nullptr);

// The quantities and their units, in the order of the factor table; in each, the published units
// first, then the added ones.
struct Quantity {
    QString name;
    QStringList units;
};
const QList<Quantity>& quantities();

// A unit's exact size in the base unit of its quantity (m/s, 1/m, L/kg, m, s, g/L, kg/m3): foot
// 0.3048 m, inch 0.0254 m, US gallon 3.785411784 L, pound 0.45359237 kg, day 86400 s, month 30
// days, year 365 days, decade 10 years; ppm, ppb and ppt are mg/L, ug/L and ng/L. Published units
// are those of the published factor table, whose pairs keep its rounded factors (1 m/s is 3.28
// ft/s there); a pair that involves an added unit converts by the ratio of the sizes. "g/m3" is
// listed under both its quantities.
struct UnitDefinition {
    QString quantity;
    QString unit;
    long double size = 0;
    bool published = false;
};
const QList<UnitDefinition>& unitDefinitions();

// The units added to a quantity beyond the published table, in definition order.
QStringList addedUnits(const QString& quantity);

} // namespace strativa
