#pragma once

// Evaluating the inputs of a parameter set on today's data, and finding those that went stale.

#include "ParameterSets.h"

#include <QList>
#include <QString>

#include <optional>

namespace strativa {

class Database;

// What a selection gives now: the figure, the rows used (n and their keys, in key order) and the
// references behind them (keys in order, each once).
struct SelectionResult {
    double value = 0;
    QString unit;
    int rowCount = 0;
    int leftOut = 0; // rows whose unit cannot be converted into the selection's unit
    QList<int> rowKeys;
    QList<int> referenceKeys;
};

// The selection on the database now, through the averages and statistics of the parameter
// windows. Throws Error for an unknown table or field, a unit the field's values are not kept in,
// no row to take ("<table> has no value for <item>." / "The row <id> is no longer listed for
// <item>."), and the averages' own failures.
SelectionResult evaluateSelection(Database& db, const SelectionDefinition& selection);

// A selection's filters as stored ({"kinds": [...], "origins": [...], "conditions": [...]}; a
// list left out takes every row) and back.
ValueFilter valueFilterOfJson(const QJsonObject& filters);
QJsonObject jsonOfValueFilter(const ValueFilter& filter);

// The calculation over the figures of the inputs it names (by label, among inputs). Throws Error:
// "<calculation>: there is no input "<label>" in the set.", an input without a figure, and the
// calculation's own failures (ModelInputs.h).
Figure evaluateCalculation(const CalculationDefinition& calculation, const QList<ParameterInput>& inputs);

// One input as the check finds it: the figure, n and references stored and those of today.
struct InputCheck {
    int inputId = 0;
    QString label;
    InputSource source = InputSource::Site;
    bool stale = false;
    // What changed: any of "figure", "n", "references", and for a calculation "inputs" when an
    // input it takes is stale.
    QStringList changes;
    std::optional<double> oldValue;
    std::optional<double> newValue;
    QString unit;
    std::optional<int> oldCount;
    std::optional<int> newCount;
    QList<int> oldReferences;
    QList<int> newReferences;
    QList<int> newRows;
    // Why no new figure could be found (the item's rows are gone, a calculation fails); the input
    // is stale then and keeps its figure on update.
    QString problem;
};

// Re-evaluates every selection of the set on today's data and every calculation from the new
// figures, in the set's order. Writes nothing. One entry per input, in order.
QList<InputCheck> checkParameterSet(Database& db, int setId);
inline bool anyStale(const QList<InputCheck>& checks)
{
    return std::any_of(checks.begin(), checks.end(), [](const InputCheck& c) { return c.stale; });
}

// Takes the new figures (with n, rows, references, and today as taken on) of every stale input
// that has one, in one transaction; returns the check it acted on. Inputs with a problem keep
// what they have.
QList<InputCheck> updateParameterSet(Database& db, int setId);

} // namespace strativa
