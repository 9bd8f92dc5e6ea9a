// The derived model inputs: each calculation on figures in various units, its refusals, the
// conversions of the model's own units and the water properties behind the permeability.
#include "Error.h"
#include "ExpectError.h"
#include "calc/ModelInputs.h"
#include "calc/ModelUnits.h"
#include "calc/WaterProperties.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

using namespace strativa;
using strativa::test::expectError;

using NamedFigures = QMap<QString, Figure>;
Q_DECLARE_METATYPE(strativa::Figure)

namespace {

bool near(double actual, double expected, double tolerance)
{
    return std::abs(actual - expected) <= tolerance * std::max(std::abs(actual), std::abs(expected));
}

QString text(double value)
{
    return QString::number(value, 'g', 17);
}

// A figure: the value within a relative tolerance of 1e-12 (the expected figures are written to
// 16 or 17 digits) and the unit exactly.
#define COMPARE_FIGURE(actual, expectedValue, expectedUnit)                                                  \
    do {                                                                                                     \
        const Figure a_ = (actual);                                                                          \
        if (QTest::currentTestFailed())                                                                      \
            return;                                                                                          \
        const double e_ = (expectedValue);                                                                   \
        QVERIFY2(near(a_.value, e_, 1e-12) && a_.unit == (expectedUnit),                                     \
                 qPrintable(QStringLiteral("%1 = %2 \"%3\", expected %4 \"%5\"")                             \
                                .arg(#actual, text(a_.value), a_.unit, text(e_), expectedUnit)));            \
    } while (false)

// The figure of a call that must succeed; an error fails the test with its message.
Figure figureOf(const std::function<Figure()>& call)
{
    try {
        return call();
    } catch (const Error& e) {
        QTest::qFail(qPrintable(QStringLiteral("unexpected error: ") + e.message()), __FILE__, __LINE__);
        return {std::numeric_limits<double>::quiet_NaN(), QStringLiteral("(error)")};
    }
}

const double notANumber = std::numeric_limits<double>::quiet_NaN();
const double infinity = std::numeric_limits<double>::infinity();

const QString celsius = QStringLiteral("\u00B0C");

} // namespace

class ModelInputsTest final : public QObject {
    Q_OBJECT
private slots:
    void calculatesFigures_data();
    void calculatesFigures();
    void refusesInputs_data();
    void refusesInputs();
    void convertsFigures_data();
    void convertsFigures();
    void refusesConversions_data();
    void refusesConversions();
    void waterPropertiesMatchPublishedPoints_data();
    void waterPropertiesMatchPublishedPoints();
    void waterPropertiesTableIsSmooth();
    void waterPropertiesInterpolateBetweenRows();
    void everyListedCalculationTakesItsListedInputs();
};

void ModelInputsTest::calculatesFigures_data()
{
    QTest::addColumn<QString>("calculation");
    QTest::addColumn<NamedFigures>("inputs");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("unit");

    const QString dimensionless;
    auto row = [](const char* name, const char* calculation, const NamedFigures& inputs, double value,
                  const QString& unit) {
        QTest::newRow(name) << QString(calculation) << inputs << value << unit;
    };

    // Trichloroethylene: Koc 94 L/kg (US EPA soil screening table); a sandy aquifer with foc 0.002,
    // bulk density 1.6 g/cm3 and porosity 0.3.
    // 94 x 0.002 = 0.188
    row("kd TCE", "kd", {{"koc", {94, "L/kg"}}, {"foc", {0.002, ""}}}, 0.188, "L/kg");
    // ml/g is L/kg: 94 x 0.002 = 0.188
    row("kd Koc in ml/g", "kd", {{"koc", {94, "ml/g"}}, {"foc", {0.002, ""}}}, 0.188, "L/kg");
    // no organic carbon: 94 x 0 = 0
    row("kd without organic carbon", "kd", {{"koc", {94, "L/kg"}}, {"foc", {0, ""}}}, 0, "L/kg");
    // 1.6 g/cm3 = 1.6 kg/L; 1 + 1.6 x 0.188 / 0.3 = 1 + 0.30080 / 0.3 = 2.0026666666666667
    row("retardation TCE", "retardation",
        {{"rhob", {1.6, "g/cm3"}}, {"kd", {0.188, "L/kg"}}, {"n", {0.3, ""}}}, 2.0026666666666667,
        dimensionless);
    // 1600 kg/m3 = 1.6 kg/L, 0.188 ml/g = 0.188 L/kg: the same 2.0026666666666667
    row("retardation in kg/m3 and ml/g", "retardation",
        {{"rhob", {1600, "kg/m3"}}, {"kd", {0.188, "ml/g"}}, {"n", {0.3, ""}}}, 2.0026666666666667,
        dimensionless);
    // kg/L, a unit of the model's own: 1 + 1.6 x 0.188 / 0.3 = 2.0026666666666667
    row("retardation in kg/L", "retardation",
        {{"rhob", {1.6, "kg/L"}}, {"kd", {0.188, "L/kg"}}, {"n", {0.3, ""}}}, 2.0026666666666667,
        dimensionless);
    // a clay: 1 + 1.85 x 0.5 / 0.25 = 1 + 3.7 = 4.7
    row("retardation clay", "retardation",
        {{"rhob", {1.85, "g/cm3"}}, {"kd", {0.5, "L/kg"}}, {"n", {0.25, ""}}}, 4.7, dimensionless);
    // no sorption: R = 1
    row("retardation without sorption", "retardation",
        {{"rhob", {1.6, "g/cm3"}}, {"kd", {0, "L/kg"}}, {"n", {0.3, ""}}}, 1, dimensionless);
    // 2 years = 730 days; ln 2 / 730 = 0.693147180559945 / 730 = 9.4951668569855e-4
    row("decay-rate from years", "decay-rate", {{"half-life", {2, "Years"}}}, 9.495166856985552e-4, "1/d");
    // the same half-life in days
    row("decay-rate from days", "decay-rate", {{"half-life", {730, "Days"}}}, 9.495166856985552e-4, "1/d");
    // 6 months of 30 days = 180 days; 0.693147180559945 / 180 = 3.850817669777474e-3
    row("decay-rate from months", "decay-rate", {{"half-life", {6, "Month"}}}, 3.850817669777474e-3, "1/d");
    // 36 hours = 1.5 days; 0.693147180559945 / 1.5 = 0.46209812037329684
    row("decay-rate from hours", "decay-rate", {{"half-life", {36, "Hours"}}}, 0.46209812037329684, "1/d");
    // 1E-4 m/s = 8.64 m/d; 8.64 x 0.005 / 0.3 = 0.144
    row("seepage-velocity from m/s", "seepage-velocity",
        {{"k", {1e-4, "m/s"}}, {"i", {0.005, ""}}, {"n", {0.3, ""}}}, 0.144, "m/d");
    // 30 ft/d = 30 x 0.3048 = 9.144 m/d; 9.144 x 0.005 / 0.3 = 0.1524
    row("seepage-velocity from ft/d", "seepage-velocity",
        {{"k", {30, "ft/d"}}, {"i", {0.005, ""}}, {"n", {0.3, ""}}}, 0.1524, "m/d");
    // 100 US gal/day/ft2 = 100 x 0.003785411784 m3 / 0.09290304 m2 per day = 4.0745833 m/d (exact
    // sizes; the published factor 4.72E-7 m/s would give 4.078 m/d); x 0.002 / 0.25 = 0.03259666...
    row("seepage-velocity from gallons per day and square foot", "seepage-velocity",
        {{"k", {100, "U.S.gal/day/ft2"}}, {"i", {0.002, ""}}, {"n", {0.25, ""}}}, 0.032596666666666667,
        "m/d");
    // no gradient, no flow
    row("seepage-velocity without gradient", "seepage-velocity",
        {{"k", {1e-4, "m/s"}}, {"i", {0, ""}}, {"n", {0.3, ""}}}, 0, "m/d");
    // TCE in the aquifer above: 0.144 / 2.0026666666666667 = 0.07190412782956057
    row("retarded-velocity TCE", "retarded-velocity",
        {{"v", {0.144, "m/d"}}, {"r", {2.0026666666666667, ""}}}, 0.07190412782956057, "m/d");
    // 30 ft/d x 0.005 / 0.3 = 0.5 ft/d, kept in ft/d: 0.5 / 2.0026666666666667 = 0.24966711051930757
    row("retarded-velocity keeps the unit", "retarded-velocity",
        {{"v", {0.5, "ft/d"}}, {"r", {2.0026666666666667, ""}}}, 0.24966711051930757, "ft/d");
    // TCE, H = 1.03E-2 atm m3/mol at 25 °C (US EPA soil screening table):
    // 0.0103 / (8.20574E-5 x 298.15) = 0.0103 / 0.024465414 = 0.42100248456823
    row("dimensionless-henry at 25 °C", "dimensionless-henry",
        {{"h", {0.0103, "atm m3/mol"}}, {"t", {25, celsius}}}, 0.4210024845682347, dimensionless);
    // the same temperature in kelvin
    row("dimensionless-henry at 298.15 K", "dimensionless-henry",
        {{"h", {0.0103, "atm m3/mol"}}, {"t", {298.15, "K"}}}, 0.4210024845682347, dimensionless);
    // an H of 5.1E-3 atm m3/mol taken at 10 °C (about half the 25 °C value, as for TCE):
    // 0.0051 / (8.20574E-5 x 283.15) = 0.0051 / 0.023233553 = 0.21950067391893
    row("dimensionless-henry at 10 °C", "dimensionless-henry",
        {{"h", {0.0051, "atm m3/mol"}}, {"t", {10, "degC"}}}, 0.21950067391893135, dimensionless);
    // 1043.6 Pa m3/mol / 101325 = 0.010299531 atm m3/mol; / 0.024465414 = 0.42098332329202
    row("dimensionless-henry from Pa m3/mol", "dimensionless-henry",
        {{"h", {1043.6, "Pa m3/mol"}}, {"t", {25, celsius}}}, 0.42098332329202115, dimensionless);
    // water at 10 °C: mu 1.3075 mPa s, rho 999.703 kg/m3;
    // 1E-4 x 1.3075E-3 / (999.703 x 9.80665) = 1.3075E-7 / 9803.737 = 1.333675049958E-11 m2
    row("permeability at 10 °C", "permeability", {{"k", {1e-4, "m/s"}}, {"t", {10, celsius}}},
        1.333675049958479e-11, "m2");
    // water at 20 °C: mu 1.0020 mPa s, rho 998.207 kg/m3;
    // 1E-4 x 1.002E-3 / (998.207 x 9.80665) = 1.002E-7 / 9788.987 = 1.023590943966E-11 m2 (10.4 darcy)
    row("permeability at 20 °C", "permeability", {{"k", {1e-4, "m/s"}}, {"t", {20, celsius}}},
        1.023590943966416e-11, "m2");
    // 293.15 K is 20 °C
    row("permeability at 293.15 K", "permeability", {{"k", {1e-4, "m/s"}}, {"t", {293.15, "K"}}},
        1.023590943966416e-11, "m2");
    // 30 ft/d = 9.144 / 86400 m/s; x 1.002E-3 / (998.207 x 9.80665) = 1.0833004156978E-11 m2
    row("permeability from ft/d", "permeability", {{"k", {30, "ft/d"}}, {"t", {20, celsius}}},
        1.0833004156977904e-11, "m2");
    // between the rows of 12 and 13 °C: mu (1.2354 + 1.2017) / 2 = 1.21855 mPa s,
    // rho (999.500 + 999.380) / 2 = 999.44 kg/m3; 1E-4 x 1.21855E-3 / (999.44 x 9.80665) = 1.24327142332E-11
    row("permeability at 12.5 °C", "permeability", {{"k", {1e-4, "m/s"}}, {"t", {12.5, celsius}}},
        1.2432714233213147e-11, "m2");
}

void ModelInputsTest::calculatesFigures()
{
    QFETCH(QString, calculation);
    QFETCH(NamedFigures, inputs);
    QFETCH(double, value);
    QFETCH(QString, unit);
    const Figure result = figureOf([&] { return calculate(calculation, inputs); });
    COMPARE_FIGURE(result, value, unit);
}

void ModelInputsTest::refusesInputs_data()
{
    QTest::addColumn<QString>("calculation");
    QTest::addColumn<NamedFigures>("inputs");
    QTest::addColumn<QString>("message");

    auto row = [](const char* name, const char* calculation, const NamedFigures& inputs,
                  const QString& message) {
        QTest::newRow(name) << QString(calculation) << inputs << message;
    };
    const Figure koc{94, "L/kg"}, foc{0.002, ""}, rhob{1.6, "g/cm3"}, kd{0.188, "L/kg"}, n{0.3, ""},
        i{0.005, ""}, k{1e-4, "m/s"}, h{0.0103, "atm m3/mol"}, t{20, celsius};
    const QString conductivities = "(m/s, ft/s, U.S.gal/day/ft2, m/d, cm/s, cm/d, ft/d)";

    // Units of the wrong quantity.
    row("foc with a unit", "kd", {{"koc", koc}, {"foc", {0.002, "m/s"}}},
        "kd: foc must be dimensionless, not \"m/s\".");
    row("koc in m/s", "kd", {{"koc", {94, "m/s"}}, {"foc", foc}},
        "kd: koc must be a distribution coefficient (ml/g, L/kg), not \"m/s\".");
    row("koc without unit", "kd", {{"koc", {94, ""}}, {"foc", foc}},
        "kd: koc must be a distribution coefficient (ml/g, L/kg), not dimensionless.");
    row("unit in another letter case", "kd", {{"koc", {94, "l/kg"}}, {"foc", foc}},
        "kd: koc must be a distribution coefficient (ml/g, L/kg), not \"l/kg\".");
    row("rhob as a concentration", "retardation", {{"rhob", {1.6, "mg/L"}}, {"kd", kd}, {"n", n}},
        "retardation: rhob must be a density (g/cm3, g/m3, mm/m3, kg/m3, kg/L, g/mL), not \"mg/L\".");
    row("kd and rhob swapped", "retardation", {{"rhob", {0.188, "L/kg"}}, {"kd", {1.6, "g/cm3"}}, {"n", n}},
        "retardation: rhob must be a density (g/cm3, g/m3, mm/m3, kg/m3, kg/L, g/mL), not \"L/kg\".");
    row("porosity in percent", "retardation", {{"rhob", rhob}, {"kd", kd}, {"n", {30, "%"}}},
        "retardation: n must be dimensionless, not \"%\".");
    row("half-life as a length", "decay-rate", {{"half-life", {2, "m"}}},
        "decay-rate: half-life must be a time (Days, Month, Years, Decade, Seconds, Minutes, Hours, Weeks), "
        "not \"m\".");
    row("conductivity as a length", "seepage-velocity", {{"k", {1e-4, "m"}}, {"i", i}, {"n", n}},
        "seepage-velocity: k must be a hydraulic conductivity " + conductivities + ", not \"m\".");
    row("velocity as a time", "retarded-velocity", {{"v", {0.144, "Days"}}, {"r", {2, ""}}},
        "retarded-velocity: v must be a velocity " + conductivities + ", not \"Days\".");
    row("retardation with a unit", "retarded-velocity", {{"v", {0.144, "m/d"}}, {"r", {2, "L/kg"}}},
        "retarded-velocity: r must be dimensionless, not \"L/kg\".");
    row("henry as a concentration", "dimensionless-henry", {{"h", {0.0103, "mg/L"}}, {"t", t}},
        "dimensionless-henry: h must be a Henry's law constant (atm m3/mol, Pa m3/mol), not \"mg/L\".");
    row("temperature without unit", "dimensionless-henry", {{"h", h}, {"t", {20, ""}}},
        "dimensionless-henry: t must be a temperature (\u00B0C, degC, K), not dimensionless.");
    row("permeability as the conductivity", "permeability", {{"k", {10, "darcy"}}, {"t", t}},
        "permeability: k must be a hydraulic conductivity " + conductivities + ", not \"darcy\".");

    // Values that are not finite.
    row("koc not a number", "kd", {{"koc", {notANumber, "L/kg"}}, {"foc", foc}},
        "kd: koc must be a finite number.");
    row("infinite half-life", "decay-rate", {{"half-life", {infinity, "Years"}}},
        "decay-rate: half-life must be a finite number.");
    row("porosity not a number", "seepage-velocity", {{"k", k}, {"i", i}, {"n", {notANumber, ""}}},
        "seepage-velocity: n must be a finite number.");

    // Values out of range.
    row("negative koc", "kd", {{"koc", {-94, "L/kg"}}, {"foc", foc}}, "kd: koc must not be negative.");
    row("foc above 1", "kd", {{"koc", koc}, {"foc", {1.5, ""}}}, "kd: foc must be between 0 and 1.");
    row("negative foc", "kd", {{"koc", koc}, {"foc", {-0.002, ""}}}, "kd: foc must be between 0 and 1.");
    row("zero bulk density", "retardation", {{"rhob", {0, "g/cm3"}}, {"kd", kd}, {"n", n}},
        "retardation: rhob must be more than 0.");
    row("negative kd", "retardation", {{"rhob", rhob}, {"kd", {-0.188, "L/kg"}}, {"n", n}},
        "retardation: kd must not be negative.");
    row("zero porosity", "retardation", {{"rhob", rhob}, {"kd", kd}, {"n", {0, ""}}},
        "retardation: n must be more than 0 and at most 1.");
    row("porosity above 1", "seepage-velocity", {{"k", k}, {"i", i}, {"n", {30, ""}}},
        "seepage-velocity: n must be more than 0 and at most 1.");
    row("zero half-life", "decay-rate", {{"half-life", {0, "Days"}}},
        "decay-rate: half-life must be more than 0.");
    row("negative gradient", "seepage-velocity", {{"k", k}, {"i", {-0.005, ""}}, {"n", n}},
        "seepage-velocity: i must not be negative.");
    row("negative conductivity", "permeability", {{"k", {-1e-4, "m/s"}}, {"t", t}},
        "permeability: k must not be negative.");
    row("retardation below 1", "retarded-velocity", {{"v", {0.144, "m/d"}}, {"r", {0.5, ""}}},
        "retarded-velocity: r must be at least 1.");
    row("henry above boiling", "dimensionless-henry", {{"h", h}, {"t", {150, celsius}}},
        "dimensionless-henry: t must be between 0 and 100 \u00B0C.");
    row("permeability above the table", "permeability", {{"k", k}, {"t", {45, celsius}}},
        "permeability: t must be between 0 and 40 \u00B0C.");
    row("permeability below the table in kelvin", "permeability", {{"k", k}, {"t", {270, "K"}}},
        "permeability: t must be between 0 and 40 \u00B0C.");

    // Names.
    row("unknown calculation", "porosity", {},
        "There is no calculation \"porosity\"; the calculations are kd, retardation, decay-rate, "
        "seepage-velocity, retarded-velocity, dimensionless-henry, permeability.");
    row("missing input", "kd", {{"koc", koc}}, "kd: the input foc is missing.");
    row("unknown input", "kd", {{"koc", koc}, {"foc", foc}, {"n", n}},
        "kd: there is no input n; the inputs are koc, foc.");
}

void ModelInputsTest::refusesInputs()
{
    QFETCH(QString, calculation);
    QFETCH(NamedFigures, inputs);
    QFETCH(QString, message);
    expectError([&] { calculate(calculation, inputs); }, message);
}

void ModelInputsTest::convertsFigures_data()
{
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<double>("value");

    // g/cm3 to kg/L: the same number
    QTest::newRow("g/cm3 to kg/L") << Figure{1.6, "g/cm3"} << "kg/L" << 1.6;
    // 1600 kg/m3 / 1000 = 1.6 g/mL
    QTest::newRow("kg/m3 to g/mL") << Figure{1600, "kg/m3"} << "g/mL" << 1.6;
    // the unit system's own pair keeps its published factor
    QTest::newRow("unit system pair") << Figure{1, "m/s"} << "ft/s" << 3.28;
    // ln 2 / 730 per day x 365 = ln 2 / 2 = 0.34657359027997264 per year
    QTest::newRow("1/d to 1/yr") << Figure{9.495166856985552e-4, "1/d"} << "1/yr" << 0.34657359027997264;
    // 1 per second = 86400 per day
    QTest::newRow("1/s to 1/d") << Figure{1, "1/s"} << "1/d" << 86400.0;
    // 10 + 273.15
    QTest::newRow("°C to K") << Figure{10, celsius} << "K" << 283.15;
    // 283.15 - 273.15
    QTest::newRow("K to °C") << Figure{283.15, "K"} << celsius << 10.0;
    QTest::newRow("degC to °C") << Figure{25, "degC"} << celsius << 25.0;
    // 1.023590943966416E-11 m2 / 9.869233E-13 m2 = 10.371534889959696 darcy
    QTest::newRow("m2 to darcy") << Figure{1.023590943966416e-11, "m2"} << "darcy" << 10.371534889959696;
    QTest::newRow("cm2 to m2") << Figure{1, "cm2"} << "m2" << 1e-4;
    QTest::newRow("Pa m3/mol to atm m3/mol") << Figure{101325, "Pa m3/mol"} << "atm m3/mol" << 1.0;
    QTest::newRow("dimensionless stays") << Figure{0.3, ""} << "" << 0.3;
}

void ModelInputsTest::convertsFigures()
{
    QFETCH(Figure, figure);
    QFETCH(QString, unit);
    QFETCH(double, value);
    const Figure result = figureOf([&] { return convertFigure(figure, unit); });
    COMPARE_FIGURE(result, value, unit);
}

void ModelInputsTest::refusesConversions_data()
{
    QTest::addColumn<Figure>("figure");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("message");

    QTest::newRow("other quantity") << Figure{1, "g/cm3"} << "m2"
                                    << "Cannot convert from \"g/cm3\" to \"m2\".";
    QTest::newRow("own unit to unit system unit of another quantity")
        << Figure{1, "1/d"} << "Days"
        << "Cannot convert from \"1/d\" to \"Days\".";
    QTest::newRow("dimensionless to a unit") << Figure{0.3, ""} << "m/s"
                                             << "Cannot convert from \"\" to \"m/s\".";
    QTest::newRow("a unit to dimensionless") << Figure{1, "K"} << ""
                                             << "Cannot convert from \"K\" to \"\".";
    QTest::newRow("not a number") << Figure{notANumber, "K"} << celsius
                                  << "The value is not a finite number.";
}

void ModelInputsTest::refusesConversions()
{
    QFETCH(Figure, figure);
    QFETCH(QString, unit);
    QFETCH(QString, message);
    expectError([&] { convertFigure(figure, unit); }, message);
}

void ModelInputsTest::waterPropertiesMatchPublishedPoints_data()
{
    QTest::addColumn<double>("celsius");
    QTest::addColumn<double>("density");   // kg/m3
    QTest::addColumn<double>("viscosity"); // mPa s

    // Rounded values of the standard tables (CRC Handbook): density to 0.01 kg/m3, viscosity to
    // 0.001 mPa s.
    QTest::newRow("0 °C") << 0.0 << 999.84 << 1.793;
    QTest::newRow("4 °C, densest") << 4.0 << 999.97 << 1.569;
    QTest::newRow("10 °C") << 10.0 << 999.70 << 1.307;
    QTest::newRow("20 °C") << 20.0 << 998.21 << 1.002;
    QTest::newRow("25 °C") << 25.0 << 997.05 << 0.890;
    QTest::newRow("40 °C") << 40.0 << 992.22 << 0.653;
}

void ModelInputsTest::waterPropertiesMatchPublishedPoints()
{
    QFETCH(double, celsius);
    QFETCH(double, density);
    QFETCH(double, viscosity);
    const WaterProperties water = waterProperties(celsius);
    QVERIFY2(std::abs(water.density - density) <= 0.006,
             qPrintable(QStringLiteral("density %1, expected %2").arg(text(water.density), text(density))));
    QVERIFY2(
        std::abs(water.viscosity - viscosity) <= 0.0006,
        qPrintable(QStringLiteral("viscosity %1, expected %2").arg(text(water.viscosity), text(viscosity))));
}

// A mistyped digit in any row shows as a kink: every inner row lies close to the mean of its
// neighbours (the curves bend by at most 0.09 % of the viscosity and 0.001 % of the density
// per 1 °C step).
void ModelInputsTest::waterPropertiesTableIsSmooth()
{
    const QList<WaterProperties>& table = waterPropertiesTable();
    QCOMPARE(table.size(), 41);
    for (qsizetype r = 0; r < table.size(); ++r)
        QCOMPARE(table[r].celsius, double(r));
    for (qsizetype r = 1; r + 1 < table.size(); ++r) {
        const double density = (table[r - 1].density + table[r + 1].density) / 2;
        const double viscosity = (table[r - 1].viscosity + table[r + 1].viscosity) / 2;
        QVERIFY2(near(table[r].density, density, 2e-5),
                 qPrintable(QStringLiteral("density at %1 °C: %2, neighbours' mean %3")
                                .arg(r)
                                .arg(text(table[r].density), text(density))));
        QVERIFY2(near(table[r].viscosity, viscosity, 1.5e-3),
                 qPrintable(QStringLiteral("viscosity at %1 °C: %2, neighbours' mean %3")
                                .arg(r)
                                .arg(text(table[r].viscosity), text(viscosity))));
    }
}

void ModelInputsTest::waterPropertiesInterpolateBetweenRows()
{
    // A quarter of the way from 20 °C (998.207, 1.0020) to 21 °C (997.995, 0.9779).
    const WaterProperties water = waterProperties(20.25);
    QVERIFY2(near(water.density, 998.207 - 0.25 * 0.212, 1e-12), qPrintable(text(water.density)));
    QVERIFY2(near(water.viscosity, 1.0020 - 0.25 * 0.0241, 1e-12), qPrintable(text(water.viscosity)));
    // The ends of the table are in it; beyond them there is no figure.
    QVERIFY(waterProperties(0).viscosity == 1.7931);
    QVERIFY(waterProperties(40).density == 992.215);
    for (const double outside : {-0.5, 40.01, notANumber})
        expectError([&] { waterProperties(outside); },
                    "The temperature is outside the water properties table (0 to 40 \u00B0C).");
}

// The list the parameter sets and the command-line tool offer: each entry runs under its name
// with exactly its listed inputs, and gives its listed unit.
void ModelInputsTest::everyListedCalculationTakesItsListedInputs()
{
    // A figure each input accepts, by quantity.
    const QMap<QString, Figure> sample = {{"", {0.3, ""}},
                                          {quantity::distribution, {1, "L/kg"}},
                                          {quantity::density, {1.6, "g/cm3"}},
                                          {quantity::time, {1, "Years"}},
                                          {quantity::conductivity, {1, "m/d"}},
                                          {quantity::henry, {0.01, "atm m3/mol"}},
                                          {quantity::temperature, {20, celsius}}};
    QStringList names;
    for (const Calculation& c : calculations()) {
        names << c.name;
        NamedFigures inputs;
        for (const CalculationInput& input : c.inputs) {
            QVERIFY2(sample.contains(input.quantity),
                     qPrintable(QString(c.name % QLatin1Char(' ') % input.name)));
            inputs[input.name] = sample[input.quantity];
        }
        // The retardation factor must be at least 1.
        if (c.name == "retarded-velocity")
            inputs["r"] = {2, ""};
        const Figure result = figureOf([&] { return calculate(c.name, inputs); });
        const QString unit = c.resultUnitOf.isEmpty() ? c.resultUnit : inputs[c.resultUnitOf].unit;
        QCOMPARE(result.unit, unit);
    }
    QCOMPARE(names, QStringList({"kd", "retardation", "decay-rate", "seepage-velocity", "retarded-velocity",
                                 "dimensionless-henry", "permeability"}));
}

QTEST_APPLESS_MAIN(ModelInputsTest)
#include "tst_modelinputs.moc"
