/*
 * Turns figures with units into transport-model inputs through seven calculations that share one
 * pattern. Each builds an Inputs named for the calculation. It converts every figure to the unit
 * its formula needs, checks the ranges, and passes the outcome through result(). entries() pairs
 * each calculation's description with a lambda that calls it. calculations() exposes only those
 * descriptions. calculate() finds an entry by name, checks the given input names against the
 * declared ones, and hands the figures over in declared order.
 */
#include "ModelInputs.h"

#include "Error.h"
#include "ResultOverflow.h"
#include "WaterProperties.h"

#include <cmath>
#include <functional>

namespace strativa {

namespace {

// In atm m3/(mol K), matching the atm m3/mol that dimensionlessHenry converts h to, so H / (R T)
// with T in K has no unit.
constexpr double gasConstant = 8.20574e-5; // atm m3/(mol K)
constexpr double zeroCelsius = 273.15;     // K
constexpr double gravity = 9.80665;        // m/s2, standard gravity

// The checks of one calculation's inputs, each message naming the calculation and the input.
class Inputs {
public:
    // Only a view is kept, so the text must outlive the object; every caller here passes a
    // literal.
    explicit Inputs(QLatin1StringView calculation) : calculation_(calculation) {}

    // Builds "<calculation>: <input> <what>." and throws it as Error, e.g. "kd: foc must be
    // between 0 and 1.".
    [[noreturn]] void refuse(QLatin1StringView input, const QString& what) const
    {
        throw Error(
            QString(calculation_ % QLatin1String(": ") % input % QLatin1Char(' ') % what % QLatin1Char('.')));
    }

    double dimensionless(QLatin1StringView input, const Figure& figure) const
    {
        // Finiteness is checked before the unit, so a NaN with a wrong unit reports the NaN.
        requireFinite(input, figure);
        if (!figure.unit.isEmpty())
            refuse(input, QStringLiteral("must be dimensionless, not \"%1\"").arg(figure.unit));
        return figure.value;
    }

    // The value in the unit the formula needs; noun names the quantity in the message.
    double valueIn(QLatin1StringView input, const Figure& figure, QLatin1StringView quantity,
                   QLatin1StringView noun, const QString& unit) const
    {
        requireFinite(input, figure);
        // The unit must equal one of the quantity's listed units exactly, as text; an empty unit
        // never belongs to a quantity's list here and is reported as "dimensionless".
        const QStringList units = modelUnits(quantity);
        if (!units.contains(figure.unit)) {
            const QString given = figure.unit.isEmpty()
                                      ? QStringLiteral("dimensionless")
                                      : QString(QLatin1Char('"') % figure.unit % QLatin1Char('"'));
            refuse(input, QString(QLatin1String("must be ") % noun % QLatin1String(" (") % units.join(", ") %
                                  QLatin1String("), not ") % given));
        }
        // convertFigure returns the figure unchanged when the unit already matches.
        return convertFigure(figure, unit).value;
    }

    void notNegative(QLatin1StringView input, double value) const
    {
        // Zero is accepted.
        if (value < 0)
            refuse(input, QStringLiteral("must not be negative"));
    }

    void positive(QLatin1StringView input, double value) const
    {
        // Written as a negation so that NaN fails as well as zero and negatives.
        if (!(value > 0))
            refuse(input, QStringLiteral("must be more than 0"));
    }

    void porosity(QLatin1StringView input, double value) const
    {
        // Zero is refused because retardation and seepageVelocity divide by the porosity.
        if (!(value > 0 && value <= 1))
            refuse(input, QStringLiteral("must be more than 0 and at most 1"));
    }

    void between(QLatin1StringView input, double value, double low, double high,
                 const QString& unit = {}) const
    {
        // Both bounds are inclusive; the negated form also refuses NaN.
        if (!(value >= low && value <= high)) {
            const QString suffix = unit.isEmpty() ? QString() : QString(QLatin1Char(' ') % unit);
            refuse(input, QString(QLatin1String("must be between ") % QString::number(low) %
                                  QLatin1String(" and ") % QString::number(high) % suffix));
        }
    }

    Figure result(double value, const QString& unit) const
    {
        // Finite inputs can still overflow, e.g. a huge conductivity divided by a tiny porosity;
        // that case throws ResultOverflow rather than an input error.
        if (!std::isfinite(value))
            throw ResultOverflow(
                QString(calculation_ % QLatin1String(": the result is beyond the range of numbers.")));
        return {value, unit};
    }

private:
    void requireFinite(QLatin1StringView input, const Figure& figure) const
    {
        if (!std::isfinite(figure.value))
            refuse(input, QStringLiteral("must be a finite number"));
    }

    QLatin1StringView calculation_;
};

// Shared nouns for the messages of several calculations.
constexpr QLatin1StringView aDistributionCoefficient{"a distribution coefficient"};
constexpr QLatin1StringView aConductivity{"a hydraulic conductivity"};
constexpr QLatin1StringView aTemperature{"a temperature"};

// A temperature in °C.
double celsius(const Inputs& in, const Figure& t)
{
    // Any temperature unit is accepted; K and °C differ by an offset, so 273.15 K gives 0 °C.
    return in.valueIn(QLatin1String("t"), t, quantity::temperature, aTemperature, QStringLiteral("\u00B0C"));
}

} // namespace

Figure kd(const Figure& koc, const Figure& foc)
{
    const Inputs in(QLatin1String("kd"));
    // Example: koc 500 L/kg and foc 0.02 give 10 L/kg.
    const double k = in.valueIn(QLatin1String("koc"), koc, quantity::distribution, aDistributionCoefficient,
                                QStringLiteral("L/kg"));
    in.notNegative(QLatin1String("koc"), k);
    const double f = in.dimensionless(QLatin1String("foc"), foc);
    in.between(QLatin1String("foc"), f, 0, 1);
    return in.result(k * f, QStringLiteral("L/kg"));
}

Figure retardation(const Figure& rhob, const Figure& kd, const Figure& n)
{
    const Inputs in(QLatin1String("retardation"));
    // kg/m3 / 1000 is kg/L, so rhob Kd is dimensionless.
    const double density = in.valueIn(QLatin1String("rhob"), rhob, quantity::density,
                                      QLatin1String("a density"), QStringLiteral("kg/m3")) /
                           1000;
    in.positive(QLatin1String("rhob"), density);
    const double distribution = in.valueIn(QLatin1String("kd"), kd, quantity::distribution,
                                           aDistributionCoefficient, QStringLiteral("L/kg"));
    in.notNegative(QLatin1String("kd"), distribution);
    const double porosity = in.dimensionless(QLatin1String("n"), n);
    in.porosity(QLatin1String("n"), porosity);
    return in.result(1 + density * distribution / porosity, {});
}

Figure decayRate(const Figure& halfLife)
{
    const Inputs in(QLatin1String("decay-rate"));
    const double days = in.valueIn(QLatin1String("half-life"), halfLife, quantity::time,
                                   QLatin1String("a time"), QStringLiteral("Days"));
    in.positive(QLatin1String("half-life"), days);
    // Example: a half-life of 10 Days gives 0.693 / 10 ≈ 0.0693 per day.
    return in.result(std::log(2.0) / days, QStringLiteral("1/d"));
}

Figure seepageVelocity(const Figure& k, const Figure& i, const Figure& n)
{
    const Inputs in(QLatin1String("seepage-velocity"));
    // m/d is an added unit of the unit system, so every conductivity converts to it by the units'
    // exact sizes rather than a published rounded factor.
    const double conductivity =
        in.valueIn(QLatin1String("k"), k, quantity::conductivity, aConductivity, QStringLiteral("m/d"));
    in.notNegative(QLatin1String("k"), conductivity);
    const double gradient = in.dimensionless(QLatin1String("i"), i);
    in.notNegative(QLatin1String("i"), gradient);
    const double porosity = in.dimensionless(QLatin1String("n"), n);
    in.porosity(QLatin1String("n"), porosity);
    // Example: K 1 m/d, i 0.01 and n 0.25 give 0.04 m/d.
    return in.result(conductivity * gradient / porosity, QStringLiteral("m/d"));
}

Figure retardedVelocity(const Figure& v, const Figure& r)
{
    const Inputs in(QLatin1String("retarded-velocity"));
    // Converting to v's own unit changes nothing; the call still checks finiteness and that the
    // unit is one of the conductivity quantity's.
    const double velocity =
        in.valueIn(QLatin1String("v"), v, quantity::conductivity, QLatin1String("a velocity"), v.unit);
    in.notNegative(QLatin1String("v"), velocity);
    const double factor = in.dimensionless(QLatin1String("r"), r);
    // R below 1 would make the retarded velocity faster than the seepage velocity. Example: v 0.04
    // m/d and R 41 give about 0.00098 m/d.
    if (!(factor >= 1))
        in.refuse(QLatin1String("r"), QStringLiteral("must be at least 1"));
    return in.result(velocity / factor, v.unit);
}

Figure dimensionlessHenry(const Figure& h, const Figure& t)
{
    const Inputs in(QLatin1String("dimensionless-henry"));
    const double henry = in.valueIn(QLatin1String("h"), h, quantity::henry,
                                    QLatin1String("a Henry's law constant"), QStringLiteral("atm m3/mol"));
    in.notNegative(QLatin1String("h"), henry);
    const double c = celsius(in, t);
    in.between(QLatin1String("t"), c, 0, 100, QStringLiteral("\u00B0C"));
    // Example: H 0.001 atm m3/mol at 25 °C gives 0.001 / (8.20574e-5 × 298.15) ≈ 0.0409.
    return in.result(henry / (gasConstant * (c + zeroCelsius)), {});
}

Figure permeability(const Figure& k, const Figure& t)
{
    const Inputs in(QLatin1String("permeability"));
    // Through m/d for the exact sizes (as for the seepage velocity), then to m/s.
    const double conductivity =
        in.valueIn(QLatin1String("k"), k, quantity::conductivity, aConductivity, QStringLiteral("m/d")) /
        86400;
    in.notNegative(QLatin1String("k"), conductivity);
    const double c = celsius(in, t);
    const QList<WaterProperties>& table = waterPropertiesTable();
    // The allowed range follows the table's first and last rows rather than fixed bounds.
    in.between(QLatin1String("t"), c, table.first().celsius, table.last().celsius, QStringLiteral("\u00B0C"));
    // Looked up only after the range check, so c lies within the table.
    const WaterProperties water = waterProperties(c);
    const double viscosity = water.viscosity / 1000; // Pa s
    return in.result(conductivity * viscosity / (water.density * gravity), QStringLiteral("m2"));
}

namespace {

using Function = std::function<Figure(const QList<Figure>&)>;

// Pairs a calculation's description with the function that computes it from figures given in the
// description's input order.
struct Entry {
    Calculation calculation;
    Function function;
};

const QList<Entry>& entries()
{
    // The empty text marks a dimensionless input or result in the descriptions.
    const QString dimensionless;
    // Built once, on the first call. Each lambda indexes its figures by position, so the order of
    // the inputs in a description must match the parameters of the function it calls.
    // retarded-velocity takes its result unit from its input v.
    static const QList<Entry> list = {
        {{QStringLiteral("kd"),
          QStringLiteral("Kd = Koc \u00D7 foc"),
          {{QStringLiteral("koc"), QStringLiteral("organic carbon partition coefficient Koc"),
            quantity::distribution},
           {QStringLiteral("foc"), QStringLiteral("fraction of organic carbon foc"), dimensionless}},
          QStringLiteral("L/kg")},
         [](const QList<Figure>& f) { return kd(f[0], f[1]); }},
        {{QStringLiteral("retardation"),
          QStringLiteral("R = 1 + \u03C1b \u00B7 Kd / n"),
          {{QStringLiteral("rhob"), QStringLiteral("dry bulk density \u03C1b"), quantity::density},
           {QStringLiteral("kd"), QStringLiteral("distribution coefficient Kd"), quantity::distribution},
           {QStringLiteral("n"), QStringLiteral("porosity n"), dimensionless}},
          dimensionless},
         [](const QList<Figure>& f) { return retardation(f[0], f[1], f[2]); }},
        {{QStringLiteral("decay-rate"),
          QStringLiteral("\u03BB = ln 2 / t\u00BD"),
          {{QStringLiteral("half-life"), QStringLiteral("half-life t\u00BD"), quantity::time}},
          QStringLiteral("1/d")},
         [](const QList<Figure>& f) { return decayRate(f[0]); }},
        {{QStringLiteral("seepage-velocity"),
          QStringLiteral("v = K \u00B7 i / n"),
          {{QStringLiteral("k"), QStringLiteral("hydraulic conductivity K"), quantity::conductivity},
           {QStringLiteral("i"), QStringLiteral("hydraulic gradient i"), dimensionless},
           {QStringLiteral("n"), QStringLiteral("effective porosity n"), dimensionless}},
          QStringLiteral("m/d")},
         [](const QList<Figure>& f) { return seepageVelocity(f[0], f[1], f[2]); }},
        {{QStringLiteral("retarded-velocity"),
          QStringLiteral("vc = v / R"),
          {{QStringLiteral("v"), QStringLiteral("seepage velocity v"), quantity::conductivity},
           {QStringLiteral("r"), QStringLiteral("retardation factor R"), dimensionless}},
          dimensionless,
          QStringLiteral("v")},
         [](const QList<Figure>& f) { return retardedVelocity(f[0], f[1]); }},
        {{QStringLiteral("dimensionless-henry"),
          QStringLiteral("H' = H / (R \u00B7 T)"),
          {{QStringLiteral("h"), QStringLiteral("Henry's law constant H"), quantity::henry},
           {QStringLiteral("t"), QStringLiteral("temperature T"), quantity::temperature}},
          dimensionless},
         [](const QList<Figure>& f) { return dimensionlessHenry(f[0], f[1]); }},
        {{QStringLiteral("permeability"),
          QStringLiteral("k = K \u00B7 \u03BC / (\u03C1 \u00B7 g)"),
          {{QStringLiteral("k"), QStringLiteral("hydraulic conductivity K"), quantity::conductivity},
           {QStringLiteral("t"), QStringLiteral("water temperature T"), quantity::temperature}},
          QStringLiteral("m2")},
         [](const QList<Figure>& f) { return permeability(f[0], f[1]); }},
    };
    return list;
}

QStringList namesOf(const Calculation& calculation)
{
    QStringList names;
    // Keeps the declared order, which calculate() relies on.
    for (const CalculationInput& input : calculation.inputs)
        names << input.name;
    return names;
}

} // namespace

const QList<Calculation>& calculations()
{
    // Built once from entries(), in the same order.
    static const QList<Calculation> list = [] {
        QList<Calculation> result;
        for (const Entry& e : entries())
            result << e.calculation;
        return result;
    }();
    return list;
}

Figure calculate(const QString& calculation, const QMap<QString, Figure>& inputs)
{
    // Names are compared exactly; the first entry with that name is used.
    for (const Entry& e : entries()) {
        if (e.calculation.name != calculation)
            continue;
        const QStringList names = namesOf(e.calculation);
        // Unknown names are reported before missing ones. For example, kd with koc and "fox" fails
        // with "kd: there is no input fox; the inputs are koc, foc.".
        for (auto it = inputs.cbegin(); it != inputs.cend(); ++it) {
            if (!names.contains(it.key()))
                throw Error(QString(calculation % QLatin1String(": there is no input ") % it.key() %
                                    QLatin1String("; the inputs are ") % names.join(", ") %
                                    QLatin1Char('.')));
        }
        QList<Figure> figures;
        // The QMap iterates keys sorted, so foc comes before koc. Taking the figures by the
        // declared names instead passes koc first to kd.
        for (const QString& name : names) {
            if (!inputs.contains(name))
                throw Error(QString(calculation % QLatin1String(": the input ") % name %
                                    QLatin1String(" is missing.")));
            figures << inputs.value(name);
        }
        return e.function(figures);
    }
    // Reached only when no entry has that name; the message lists every known calculation.
    QStringList known;
    for (const Entry& e : entries())
        known << e.calculation.name;
    throw Error(QString(QLatin1String("There is no calculation \"") % calculation %
                        QLatin1String("\"; the calculations are ") % known.join(", ") % QLatin1Char('.')));
}

} // namespace strativa
