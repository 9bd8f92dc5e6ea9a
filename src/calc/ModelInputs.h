#pragma once

// The inputs a transport model takes, derived from literature and site figures: numbers with
// units in, a number with its unit out. Each calculation checks its inputs' units through
// ModelUnits.h and converts them to the units its formula needs, so a figure may come in any unit
// of its quantity. Failures throw Error with a message that names the calculation and the input:
// - a unit of the wrong quantity: "kd: foc must be dimensionless, not "m/s"." or "kd: koc must be
//   a distribution coefficient (ml/g, L/kg), not "m/s"." (or "..., not dimensionless.");
// - a value that is not finite: "kd: koc must be a finite number.";
// - a value out of range, e.g. "retardation: n must be more than 0 and at most 1.";
// - a result beyond the range of numbers: ResultOverflow.

#include "ModelUnits.h"

#include <QList>
#include <QMap>

namespace strativa {

// Kd = Koc x foc, in L/kg. koc: a distribution coefficient, not negative; foc: the fraction of
// organic carbon, dimensionless, 0 to 1.
Figure kd(const Figure& koc, const Figure& foc);

// R = 1 + rhob Kd / n, dimensionless. rhob: the dry bulk density, more than 0; kd: a distribution
// coefficient, not negative; n: the porosity, dimensionless, more than 0 and at most 1.
Figure retardation(const Figure& rhob, const Figure& kd, const Figure& n);

// lambda = ln 2 / t1/2, in 1/d. halfLife: a time in any unit of the unit system's time quantity
// (Days, Month, Years, Decade, Seconds, ...), more than 0; it is converted to days first, so a
// month counts 30 days and a year 365. For the rate per second, hour or year, convert the result
// with convertFigure() to "1/s", "1/h" or "1/yr".
Figure decayRate(const Figure& halfLife);

// v = K i / n, in m/d. k: a hydraulic conductivity, not negative; i: the hydraulic gradient,
// dimensionless, not negative; n: the (effective) porosity, more than 0 and at most 1.
Figure seepageVelocity(const Figure& k, const Figure& i, const Figure& n);

// v / R, in the unit of v. v: a velocity (a unit of the hydraulic conductivity quantity), not
// negative; r: the retardation factor, dimensionless, at least 1.
Figure retardedVelocity(const Figure& v, const Figure& r);

// H' = H / (R T), dimensionless, with R = 8.20574E-5 atm m3/(mol K). h: Henry's law constant at
// the temperature t, not negative (it is not corrected for temperature: give the value measured
// or estimated at t); t: a temperature, 0 to 100 °C.
Figure dimensionlessHenry(const Figure& h, const Figure& t);

// k = K mu / (rho g), in m2, with water's dynamic viscosity mu and density rho at the temperature
// t (WaterProperties.h) and g = 9.80665 m/s2. k: a hydraulic conductivity, not negative; t: a
// temperature within the water properties table, 0 to 40 °C.
Figure permeability(const Figure& k, const Figure& t);

// The calculations by name, for the parameter sets and the command-line tool.
struct CalculationInput {
    QString name;     // as calculate() takes it: "koc"
    QString meaning;  // "organic carbon partition coefficient Koc"
    QString quantity; // a quantity of ModelUnits.h; empty for a dimensionless input
};

struct Calculation {
    QString name;    // "kd"
    QString formula; // "Kd = Koc × foc"
    QList<CalculationInput> inputs;
    QString resultUnit;   // empty for a dimensionless result
    QString resultUnitOf; // the input whose unit the result takes instead (retarded-velocity: "v")
};

// kd, retardation, decay-rate, seepage-velocity, retarded-velocity, dimensionless-henry,
// permeability, in this order.
const QList<Calculation>& calculations();

// The calculation of that name on figures named as its inputs. Throws Error
// "There is no calculation "<name>"; the calculations are kd, retardation, ..." for an unknown name,
// "<calculation>: the input <input> is missing." and "<calculation>: there is no input <name>; the inputs are
// <a>, <b>." for wrong names, and the calculation's own errors.
Figure calculate(const QString& calculation, const QMap<QString, Figure>& inputs);

} // namespace strativa
