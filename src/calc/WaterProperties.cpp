#include "WaterProperties.h"

#include "Error.h"

#include <cmath>

namespace strativa {

const QList<WaterProperties>& waterPropertiesTable()
{
    // Density: the formula of Tanaka et al. (2001), Metrologia 38, 301-309 (air-free standard
    // water at 101.325 kPa), rounded to 0.001 kg/m3; it agrees with the CRC Handbook's table to
    // within its last digit. Viscosity: the correlation of Kestin, Sokolov and Wakeham (1978),
    // J. Phys. Chem. Ref. Data 7, 941-948, log10(mu/mu20) = (1.2378 d - 1.303e-3 d^2 + 3.06e-6 d^3
    // + 2.55e-8 d^4) / (96 + t) with d = 20 - t and mu20 = 1.002 mPa s, as the CRC Handbook
    // tabulates it, rounded to 0.0001 mPa s. A 1 °C step keeps linear interpolation within
    // 0.03 % of the curves.
    // clang-format off
    static const QList<WaterProperties> table = {
        {0, 999.843, 1.7931},
        {1, 999.902, 1.7327},
        {2, 999.943, 1.6754},
        {3, 999.967, 1.6210},
        {4, 999.975, 1.5694},
        {5, 999.967, 1.5202},
        {6, 999.943, 1.4735},
        {7, 999.904, 1.4290},
        {8, 999.851, 1.3866},
        {9, 999.784, 1.3461},
        {10, 999.703, 1.3075},
        {11, 999.608, 1.2706},
        {12, 999.500, 1.2354},
        {13, 999.380, 1.2017},
        {14, 999.247, 1.1694},
        {15, 999.103, 1.1385},
        {16, 998.946, 1.1089},
        {17, 998.778, 1.0805},
        {18, 998.598, 1.0533},
        {19, 998.408, 1.0271},
        {20, 998.207, 1.0020},
        {21, 997.995, 0.9779},
        {22, 997.773, 0.9546},
        {23, 997.541, 0.9323},
        {24, 997.299, 0.9108},
        {25, 997.047, 0.8901},
        {26, 996.786, 0.8702},
        {27, 996.515, 0.8509},
        {28, 996.235, 0.8324},
        {29, 995.946, 0.8145},
        {30, 995.649, 0.7972},
        {31, 995.342, 0.7805},
        {32, 995.027, 0.7644},
        {33, 994.704, 0.7488},
        {34, 994.372, 0.7337},
        {35, 994.033, 0.7192},
        {36, 993.685, 0.7051},
        {37, 993.329, 0.6914},
        {38, 992.965, 0.6782},
        {39, 992.594, 0.6653},
        {40, 992.215, 0.6529},
    };
    // clang-format on
    return table;
}

WaterProperties waterProperties(double celsius)
{
    const QList<WaterProperties>& table = waterPropertiesTable();
    if (!std::isfinite(celsius) || celsius < table.first().celsius || celsius > table.last().celsius)
        throw Error(QStringLiteral("The temperature is outside the water properties table (0 to 40 °C)."));
    qsizetype upper = 0;
    while (table[upper].celsius < celsius)
        ++upper;
    if (table[upper].celsius == celsius)
        return table[upper];
    const WaterProperties& a = table[upper - 1];
    const WaterProperties& b = table[upper];
    const double f = (celsius - a.celsius) / (b.celsius - a.celsius);
    return {celsius, a.density + f * (b.density - a.density), a.viscosity + f * (b.viscosity - a.viscosity)};
}

} // namespace strativa
