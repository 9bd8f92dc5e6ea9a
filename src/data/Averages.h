#pragma once

#include "calc/Statistics.h"
#include "calc/ValuePairs.h"

#include <QString>

namespace strativa {

class Database;

// The three means of the rows "SELECT valueColumn[, unitColumn] FROM table " + wherePart, each
// value first converted into targetUnit (convertValue). With an empty unitColumn the values are
// averaged as stored and targetUnit is not used (the arithmetic mean then runs
// "SELECT Avg(valueColumn) as Valor FROM table " + wherePart). No used rows gives a mean of 0.
// Table and column names must be schema names (Error otherwise); the where part is the text
// WhereClauseOf cut from the window's own query. Rows are streamed from the data layer's row
// source (one query per call) into the pure combiners of ValuePairs.h, never collected.
//
// A converted value or a mean beyond the range of numbers throws ResultOverflow (an Error); the
// arithmetic mean of values within the range is always given, also when their sum is not.
// AverageArithmetic: engine failures throw Error with the engine's message.
// AverageGeometric: exp of the mean of the natural logarithms; any used value of 0 or below
//   throws Error "The geometric mean needs values greater than 0."
// AverageLogarithmic: 10 to the mean of the decimal logarithms; any failure throws Error
//   "Err calcing Log average".
AverageResult AverageArithmetic(Database& db, const QString& valueColumn, const QString& table,
                                const QString& unitColumn, const QString& targetUnit,
                                const QString& wherePart);
AverageResult AverageGeometric(Database& db, const QString& valueColumn, const QString& table,
                               const QString& unitColumn, const QString& targetUnit,
                               const QString& wherePart);
AverageResult AverageLogarithmic(Database& db, const QString& valueColumn, const QString& table,
                                 const QString& unitColumn, const QString& targetUnit,
                                 const QString& wherePart);

// The statistics of the rows "SELECT valueColumn[, unitColumn] FROM table " + wherePart (the
// arguments of the averages): one query, each value converted into targetUnit; with an empty
// unitColumn the values are taken as stored. Errors as readValuePairs (data/ValueRows.h).
Statistics StatisticsOf(Database& db, const QString& valueColumn, const QString& table,
                        const QString& unitColumn, const QString& targetUnit, const QString& wherePart);

} // namespace strativa
