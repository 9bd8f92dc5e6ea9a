#pragma once

// Parameter sets: named lists of a model's inputs kept in the database, each input with its figure,
// unit and where it came from (a selection of value rows, a site value, or a calculation from other
// inputs of the set). Every write runs in one transaction; names are texts bound as values.

#include "Error.h"
#include "ParameterTables.h"
#include "calc/ModelUnits.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace strativa {

class Database;

// A set or an input refused for what it is (a name taken, a unit of the wrong quantity, no row to
// take), as opposed to a failure of the database.
class InputRefused : public Error {
public:
    using Error::Error;
};

enum class InputSource { Selection, Site, Calculation };

// "selection", "site", "calculation", as stored; and back (nothing for another text).
QString inputSourceName(InputSource source);
std::optional<InputSource> inputSourceFromName(const QString& name);

// How a selection combines the rows: the three means of the average box, the median, the
// smallest or largest value, or one chosen row.
enum class SelectionStatistic { Arithmetic, Geometric, Logarithmic, Median, Minimum, Maximum, Row };

// "arithmetic", "geometric", "logarithmic", "median", "minimum", "maximum", "row".
const QStringList& selectionStatisticNames();
QString selectionStatisticName(SelectionStatistic statistic);
std::optional<SelectionStatistic> selectionStatisticFromName(const QString& name);

// The value rows a selection takes: those a parameter window lists for one item, one field of
// them, in one unit, combined by one statistic.
struct SelectionDefinition {
    QString table; // the parameter table's schema name, "HalfLife"
    QString field; // the field's label; empty for a table's single field
    ValueRowKey key;
    QString itemName; // the names at the time the input was taken, for reading (ids select)
    QString secondItemName;
    QString unit; // the unit of the figure; empty for values without units
    SelectionStatistic statistic = SelectionStatistic::Arithmetic;
    int rowId = 0; // Row: the chosen row's key
    // Further conditions on the rows (value kinds); kept as given.
    QJsonObject filters;
};

// A calculation of calc/ModelInputs.h over other inputs of the set: the calculation's input name
// ("koc") -> the label of the input it takes ("Koc").
struct CalculationDefinition {
    QString calculation; // "kd"
    QMap<QString, QString> inputs;
};

struct ParameterInput {
    int id = 0;
    int setId = 0;
    int position = 0; // 1, 2, ... in the set's order
    QString label;
    std::optional<double> value;
    QString unit; // empty: dimensionless
    QString note;
    QString takenOn; // yyyy-MM-dd
    InputSource source = InputSource::Site;
    SelectionDefinition selection;     // Selection
    CalculationDefinition calculation; // Calculation
    // Selection: the rows used (n, their keys) and the references behind them, as taken.
    std::optional<int> rowCount;
    QList<int> rowKeys;
    QList<int> referenceKeys;

    Figure figure() const { return Figure{value.value_or(0), unit}; }
};

struct ParameterSet {
    int id = 0;
    QString name;
    QString comments;
};

// The sets, ordered by name.
QList<ParameterSet> parameterSets(Database& db);
// The set of that name (letter case aside), or nothing.
std::optional<ParameterSet> findParameterSet(Database& db, const QString& name);
// The set of that name; Error "There is no parameter set "<name>"." otherwise.
ParameterSet requireParameterSet(Database& db, const QString& name);

// A new empty set; returns its key. Error "A parameter set needs a name." for a blank name and
// "There is already a parameter set "<name>"." for a name taken (letter case aside).
int createParameterSet(Database& db, const QString& name, const QString& comments = {});
// Same checks as createParameterSet (the set's own name may change its letter case).
void renameParameterSet(Database& db, int setId, const QString& name);
void setParameterSetComments(Database& db, int setId, const QString& comments);
// The set and its inputs.
void deleteParameterSet(Database& db, int setId);

// The inputs of a set, in their order.
QList<ParameterInput> parameterInputs(Database& db, int setId);
std::optional<ParameterInput> findParameterInput(const QList<ParameterInput>& inputs, const QString& label);

// The citation texts of the references the inputs name, by key.
QHash<int, QString> inputCitations(Database& db, const QList<ParameterInput>& inputs);

// Adding an input: the label must be new in the set (Error "The parameter set already has an
// input "<label>".") and not blank ("An input needs a label."). Each returns the new input's key;
// the input goes last and is taken today.

// A selection evaluated now on the database (evaluateSelection, ParameterSetCheck.h).
int addSelectionInput(Database& db, int setId, const QString& label, const SelectionDefinition& selection,
                      const QString& note = {});
// A figure typed by the user. The unit must be one of a model quantity (ModelUnits.h) or empty.
int addSiteInput(Database& db, int setId, const QString& label, const Figure& figure,
                 const QString& note = {});
// A calculation over inputs the set already has, evaluated now; its failures (a missing input, a
// unit of the wrong quantity) are refused with the calculation's message.
int addCalculationInput(Database& db, int setId, const QString& label,
                        const CalculationDefinition& calculation, const QString& note = {});

// A new label and note. The calculations that take the input follow the new label.
void editParameterInput(Database& db, int inputId, const QString& label, const QString& note);
// A site input's new figure, taken today. The calculations that take it are not changed: the
// check shows them stale, the update takes their new figures.
void setSiteFigure(Database& db, int inputId, const Figure& figure);
// Removes an input. Error "<label> is taken by the calculation <label>." while a calculation of
// the set takes it.
void removeParameterInput(Database& db, int inputId);
// Moves an input to position (1 = first; beyond the end = last); the others close up.
void moveParameterInput(Database& db, int inputId, int position);

// The stored Definition text of an input, and back (for exports: the same JSON).
QJsonObject definitionJson(const ParameterInput& input);

} // namespace strativa
