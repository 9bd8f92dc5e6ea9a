#pragma once

#include <QList>

namespace strativa {

// Density and dynamic viscosity of liquid water at atmospheric pressure, by temperature.
struct WaterProperties {
    double celsius = 0;
    double density = 0;   // kg/m3
    double viscosity = 0; // mPa s (centipoise)
};

// The table the properties are read from: 0 to 40 °C in steps of 1 °C, in order.
const QList<WaterProperties>& waterPropertiesTable();

// The properties at a temperature within the table, interpolated linearly between its rows.
// Throws Error when celsius is not finite or lies outside the table (the caller names the
// temperature in its own message, so this one is plain).
WaterProperties waterProperties(double celsius);

} // namespace strativa
