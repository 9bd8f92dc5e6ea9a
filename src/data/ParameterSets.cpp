/*
 * Stores parameter sets and their ordered inputs in the ParameterSet and ParameterInput tables and
 * keeps the two consistent. Each input row holds its figure, unit, date and source. Selection and
 * calculation inputs also hold their definition as compact JSON in the Definition column, and
 * their row and reference keys as comma-separated text; parameterInputs decodes all of this back
 * into ParameterInput values. The add functions check the set and label, evaluate the figure, then
 * hand over to insertInput, which writes the row inside a transaction. Edits, moves and removals
 * reload the set's inputs, apply their change, and rename or renumber before committing.
 */
#include "ParameterSets.h"

#include "Database.h"
#include "Error.h"
#include "ParameterSetCheck.h"
#include "QueryHelpers.h"
#include "WriteTransaction.h"
#include "calc/ModelInputs.h"
#include "calc/UnitConversion.h"
#include "calc/UnitInput.h"
#include "calc/WordChoice.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>

namespace strativa {

namespace {

// The stored source texts, indexed by the InputSource value (Selection 0, Site 1, Calculation 2),
// so the list order must follow the enumeration's order.
const QStringList& sourceNames()
{
    static const QStringList names{QStringLiteral("selection"), QStringLiteral("site"),
                                   QStringLiteral("calculation")};
    return names;
}

// Joins keys as comma-separated text with no spaces, e.g. {4, 17, 9} becomes "4,17,9"; an empty
// list becomes an empty text, which writeInput stores as NULL.
QString keysText(const QList<int>& keys)
{
    QStringList parts;
    for (int key : keys)
        parts << QString::number(key);
    return parts.join(QLatin1Char(','));
}

// Reads what keysText writes, tolerating spaces and skipping empty or non-numeric parts: "3, 7,,x"
// gives {3, 7}, and an empty or NULL column gives an empty list.
QList<int> keysOf(const QString& text)
{
    QList<int> keys;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int key = part.trimmed().toInt(&ok);
        if (ok)
            keys << key;
    }
    return keys;
}

// An empty text goes to the database as a typed NULL string rather than an empty string, so blank
// units, notes, dates and definitions are stored as NULL columns.
QVariant textOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(text);
}

// A missing figure becomes a typed NULL double, which parameterInputs reads back as an empty
// optional.
QVariant valueOrNull(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant(QMetaType(QMetaType::Double));
}

// Today's date as yyyy-MM-dd, the form takenOn is kept in.
QString today()
{
    return QDate::currentDate().toString(Qt::ISODate);
}

// An item as {"id": n, "name": text}; the name is left out when empty, and selectionOf then reads
// it back as an empty text.
QJsonObject itemJson(int id, const QString& name)
{
    QJsonObject item;
    item.insert(QStringLiteral("id"), id);
    if (!name.isEmpty())
        item.insert(QStringLiteral("name"), name);
    return item;
}

// Builds the Definition JSON of a selection and leaves out what does not apply: the field of a
// single-field table, the second item when its id is 0, an empty parameter code, the row unless
// the statistic is Row, and empty filters. The unit key is always written, as JSON null when the
// unit is empty.
QJsonObject selectionJson(const SelectionDefinition& s)
{
    QJsonObject o;
    o.insert(QStringLiteral("table"), s.table);
    if (!s.field.isEmpty())
        o.insert(QStringLiteral("field"), s.field);
    o.insert(QStringLiteral("item"), itemJson(s.key.itemId, s.itemName));
    if (s.key.secondItemId != 0)
        o.insert(QStringLiteral("secondItem"), itemJson(s.key.secondItemId, s.secondItemName));
    if (!s.key.parameterCode.isEmpty())
        o.insert(QStringLiteral("parameter"), s.key.parameterCode);
    o.insert(QStringLiteral("unit"), s.unit.isEmpty() ? QJsonValue() : QJsonValue(s.unit));
    o.insert(QStringLiteral("statistic"), selectionStatisticName(s.statistic));
    if (s.statistic == SelectionStatistic::Row)
        o.insert(QStringLiteral("row"), s.rowId);
    if (!s.filters.isEmpty())
        o.insert(QStringLiteral("filters"), s.filters);
    return o;
}

// Reverses selectionJson: any absent key reads as 0 or an empty text, a JSON null unit reads as an
// empty text, and an unknown or missing statistic falls back to Arithmetic, so an empty object
// yields a default selection.
SelectionDefinition selectionOf(const QJsonObject& o)
{
    SelectionDefinition s;
    s.table = o.value(QStringLiteral("table")).toString();
    s.field = o.value(QStringLiteral("field")).toString();
    const QJsonObject item = o.value(QStringLiteral("item")).toObject();
    s.key.itemId = item.value(QStringLiteral("id")).toInt();
    s.itemName = item.value(QStringLiteral("name")).toString();
    const QJsonObject second = o.value(QStringLiteral("secondItem")).toObject();
    s.key.secondItemId = second.value(QStringLiteral("id")).toInt();
    s.secondItemName = second.value(QStringLiteral("name")).toString();
    s.key.parameterCode = o.value(QStringLiteral("parameter")).toString();
    s.unit = o.value(QStringLiteral("unit")).toString();
    s.statistic = selectionStatisticFromName(o.value(QStringLiteral("statistic")).toString())
                      .value_or(SelectionStatistic::Arithmetic);
    s.rowId = o.value(QStringLiteral("row")).toInt();
    s.filters = o.value(QStringLiteral("filters")).toObject();
    return s;
}

// Stores the calculation's name and its map from calculation input name to input label, e.g.
// {"calculation":"kd","inputs":{"koc":"Koc"}}.
QJsonObject calculationJson(const CalculationDefinition& c)
{
    QJsonObject inputs;
    for (auto it = c.inputs.cbegin(); it != c.inputs.cend(); ++it)
        inputs.insert(it.key(), it.value());
    QJsonObject o;
    o.insert(QStringLiteral("calculation"), c.calculation);
    o.insert(QStringLiteral("inputs"), inputs);
    return o;
}

// Reverses calculationJson; a value in inputs that is not a text becomes an empty label.
CalculationDefinition calculationOf(const QJsonObject& o)
{
    CalculationDefinition c;
    c.calculation = o.value(QStringLiteral("calculation")).toString();
    const QJsonObject inputs = o.value(QStringLiteral("inputs")).toObject();
    for (auto it = inputs.constBegin(); it != inputs.constEnd(); ++it)
        c.inputs.insert(it.key(), it.value().toString());
    return c;
}

// Site inputs have no definition, so the empty text returned here is stored as a NULL Definition;
// the other sources store compact JSON from definitionJson.
QString definitionText(const ParameterInput& input)
{
    if (input.source == InputSource::Site)
        return {};
    return QString::fromUtf8(QJsonDocument(definitionJson(input)).toJson(QJsonDocument::Compact));
}

// The comparison used for every set name and label: surrounding spaces and letter case are
// ignored, so " koc" and "Koc" count as the same name.
bool sameName(const QString& a, const QString& b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// Refuses a blank name or one already used by another set. exceptId is the set being renamed, so
// that set may keep its name or change only its letter case; it is 0 when creating. Every set is
// read for the check.
void checkSetName(Database& db, const QString& name, int exceptId)
{
    if (name.trimmed().isEmpty())
        throw InputRefused(QStringLiteral("A parameter set needs a name."));
    for (const ParameterSet& set : parameterSets(db)) {
        if (set.id != exceptId && sameName(set.name, name))
            throw InputRefused(QStringLiteral("There is already a parameter set \"%1\".").arg(set.name));
    }
}

// The same rule for labels within one set; the caller passes the list it has already loaded, and
// exceptId excuses the input being edited.
void checkLabel(const QList<ParameterInput>& inputs, const QString& label, int exceptId)
{
    if (label.trimmed().isEmpty())
        throw InputRefused(QStringLiteral("An input needs a label."));
    for (const ParameterInput& input : inputs) {
        if (input.id != exceptId && sameName(input.label, label))
            throw InputRefused(
                QStringLiteral("The parameter set already has an input \"%1\".").arg(input.label));
    }
}

// Finds the input's set first and then takes the input from parameterInputs, so every input is
// decoded by that one function; a row gone between the two reads gets the same refusal as a
// missing key.
ParameterInput inputById(Database& db, int inputId)
{
    QSqlQuery q =
        RunQuery(db, QStringLiteral("SELECT ParameterSetID FROM ParameterInput WHERE ParameterInputID = ?"),
                 {inputId});
    if (!q.next())
        throw InputRefused(QStringLiteral("The input no longer exists."));
    const int setId = q.value(0).toInt();
    for (const ParameterInput& input : parameterInputs(db, setId)) {
        if (input.id == inputId)
            return input;
    }
    throw InputRefused(QStringLiteral("The input no longer exists."));
}

// Writes every stored field of an input (its key, set and position stay).
void writeInput(Database& db, const ParameterInput& input)
{
    // Every optional part goes through textOrNull or a typed null, so empty units, notes, dates,
    // definitions and key lists, and a missing figure or row count, are stored as NULL.
    // ParameterSetID and Position are not in this statement.
    ExecuteSql(
        db,
        QStringLiteral("UPDATE ParameterInput SET Label = ?, Value = ?, Unit = ?, Note = ?, TakenOn = ?, "
                       "Source = ?, Definition = ?, RowCount = ?, RowKeys = ?, ReferenceKeys = ? "
                       "WHERE ParameterInputID = ?"),
        {input.label, valueOrNull(input.value), textOrNull(input.unit), textOrNull(input.note),
         textOrNull(input.takenOn), inputSourceName(input.source), textOrNull(definitionText(input)),
         input.rowCount ? QVariant(*input.rowCount) : QVariant(QMetaType(QMetaType::Int)),
         textOrNull(keysText(input.rowKeys)), textOrNull(keysText(input.referenceKeys)), input.id});
}

// Appends a new input to its set in one transaction. The label is checked again here because the
// callers' own check runs before the transaction opens; then the key, position and date are
// assigned. The INSERT carries only the key columns, label and source, and writeInput fills every
// other field, so new and edited inputs are stored the same way.
int insertInput(Database& db, ParameterInput input)
{
    WriteTransaction transaction(db.connection());
    const QList<ParameterInput> inputs = parameterInputs(db, input.setId);
    checkLabel(inputs, input.label, 0);
    input.label = input.label.trimmed();
    input.id = NextId(db, QStringLiteral("ParameterInputID"), QStringLiteral("ParameterInput"));
    // parameterInputs returns the inputs in position order, so the last position plus one puts the
    // new input at the end: positions 1, 2, 5 give 6, and an empty set gives 1.
    input.position = inputs.isEmpty() ? 1 : inputs.last().position + 1;
    // Every new input is dated today, whatever takenOn the caller filled in.
    input.takenOn = today();
    ExecuteSql(db,
               QStringLiteral(
                   "INSERT INTO ParameterInput (ParameterInputID, ParameterSetID, Position, Label, Source) "
                   "VALUES (?, ?, ?, ?, ?)"),
               {input.id, input.setId, input.position, input.label, inputSourceName(input.source)});
    writeInput(db, input);
    transaction.commit();
    return input.id;
}

// An input of a set as its adder fills it in, before its figure.
ParameterInput newInput(int setId, const QString& label, const QString& note, InputSource source)
{
    ParameterInput input;
    input.setId = setId;
    input.label = label;
    input.note = note;
    input.source = source;
    return input;
}

// Refuses work on a set that has been deleted, before any label check or evaluation runs.
void requireSet(Database& db, int setId)
{
    if (!RecordExists(db, QStringLiteral("ParameterSetID"), setId, QStringLiteral("ParameterSet")))
        throw InputRefused(QStringLiteral("The parameter set no longer exists."));
}

// The unit of a site figure as typed: one of the unit system or of the model's own quantities.
QString siteUnit(const QString& typed)
{
    // A blank unit means a dimensionless figure and is accepted as an empty unit.
    if (typed.trimmed().isEmpty())
        return {};
    // The allowed units are every known unit plus the model units of five quantities; a model unit
    // already in the list is not added again.
    QStringList allowed = knownUnits();
    for (QLatin1StringView q : {quantity::density, quantity::decayRate, quantity::permeability,
                                quantity::henry, quantity::temperature}) {
        for (const QString& unit : modelUnits(q)) {
            if (!allowed.contains(unit))
                allowed << unit;
        }
    }
    // When matchUnit finds the unit, its own spelling of the unit is what gets stored. An
    // ambiguous text is refused with its candidates listed, and anything else is refused as
    // unknown.
    const UnitMatch match = matchUnit(typed, allowed);
    if (match.found())
        return match.unit;
    if (match.kind == UnitMatch::Ambiguous)
        throw InputRefused(QStringLiteral("The unit \"%1\" may mean %2.")
                               .arg(typed.trimmed(), wordChoice(match.candidates)));
    throw InputRefused(QStringLiteral("Unknown unit \"%1\".").arg(typed.trimmed()));
}

} // namespace

// Indexes the list by the enumeration value.
QString inputSourceName(InputSource source)
{
    return sourceNames().at(int(source));
}

std::optional<InputSource> inputSourceFromName(const QString& name)
{
    // An exact, case-sensitive match: "Site" is not found, unlike selection statistic names, which
    // are lowered first.
    const int index = sourceNames().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return InputSource(index);
}

// Positions follow SelectionStatistic, from Arithmetic at 0 to Row at 6, so the functions below
// index and search this list by the enumeration value.
const QStringList& selectionStatisticNames()
{
    static const QStringList names{QStringLiteral("arithmetic"),  QStringLiteral("geometric"),
                                   QStringLiteral("logarithmic"), QStringLiteral("median"),
                                   QStringLiteral("minimum"),     QStringLiteral("maximum"),
                                   QStringLiteral("row")};
    return names;
}

QString selectionStatisticName(SelectionStatistic statistic)
{
    return selectionStatisticNames().at(int(statistic));
}

std::optional<SelectionStatistic> selectionStatisticFromName(const QString& name)
{
    // Lowercases first, so "Median" and "MEDIAN" both give Median; any other text gives nothing,
    // which selectionOf turns into Arithmetic.
    const int index = selectionStatisticNames().indexOf(name.toLower());
    if (index < 0)
        return std::nullopt;
    return SelectionStatistic(index);
}

// The JSON kept in Definition: the selection or the calculation according to the source, and an
// empty object for a site input.
QJsonObject definitionJson(const ParameterInput& input)
{
    switch (input.source) {
    case InputSource::Selection:
        return selectionJson(input.selection);
    case InputSource::Calculation:
        return calculationJson(input.calculation);
    case InputSource::Site:
        break;
    }
    return {};
}

// Reads every set. The SQL order is only a first pass; the stable sort below decides the final
// order and keeps the engine's order between names that differ only in letter case.
QList<ParameterSet> parameterSets(Database& db)
{
    QList<ParameterSet> sets;
    QSqlQuery q =
        RunQuery(db, QStringLiteral("SELECT ParameterSetID, Name, Comments FROM ParameterSet ORDER BY Name"));
    while (q.next())
        sets.append(ParameterSet{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()});
    // The engines order letter case differently: one order for both.
    std::stable_sort(sets.begin(), sets.end(), [](const ParameterSet& a, const ParameterSet& b) {
        return a.name.compare(b.name, Qt::CaseInsensitive) < 0;
    });
    return sets;
}

// Returns the first set whose name matches by sameName, in the sorted order of parameterSets;
// returns nothing when none matches.
std::optional<ParameterSet> findParameterSet(Database& db, const QString& name)
{
    for (const ParameterSet& set : parameterSets(db)) {
        if (sameName(set.name, name))
            return set;
    }
    return std::nullopt;
}

// Like findParameterSet, but a missing name is refused, quoting the name as typed.
ParameterSet requireParameterSet(Database& db, const QString& name)
{
    if (std::optional<ParameterSet> set = findParameterSet(db, name))
        return *set;
    throw InputRefused(QStringLiteral("There is no parameter set \"%1\".").arg(name));
}

// The name check, key choice and insert share one transaction. The stored name is trimmed, and
// blank comments are stored as NULL.
int createParameterSet(Database& db, const QString& name, const QString& comments)
{
    WriteTransaction transaction(db.connection());
    checkSetName(db, name, 0);
    const int id = NextId(db, QStringLiteral("ParameterSetID"), QStringLiteral("ParameterSet"));
    ExecuteSql(db,
               QStringLiteral("INSERT INTO ParameterSet (ParameterSetID, Name, Comments) VALUES (?, ?, ?)"),
               {id, name.trimmed(), textOrNull(comments)});
    transaction.commit();
    return id;
}

// The set must still exist. Its own id is excused from the name check, so "soil" may become
// "Soil"; the stored name is trimmed.
void renameParameterSet(Database& db, int setId, const QString& name)
{
    WriteTransaction transaction(db.connection());
    requireSet(db, setId);
    checkSetName(db, name, setId);
    ExecuteSql(db, QStringLiteral("UPDATE ParameterSet SET Name = ? WHERE ParameterSetID = ?"),
               {name.trimmed(), setId});
    transaction.commit();
}

// Blank comments are stored as NULL.
void setParameterSetComments(Database& db, int setId, const QString& comments)
{
    WriteTransaction transaction(db.connection());
    requireSet(db, setId);
    ExecuteSql(db, QStringLiteral("UPDATE ParameterSet SET Comments = ? WHERE ParameterSetID = ?"),
               {textOrNull(comments), setId});
    transaction.commit();
}

// Deletes nothing and raises nothing when the set does not exist. The inputs go first, so no input
// row outlives its set.
void deleteParameterSet(Database& db, int setId)
{
    WriteTransaction transaction(db.connection());
    // Not left to the cascade: a file opened without foreign keys would keep the inputs.
    ExecuteSql(db, QStringLiteral("DELETE FROM ParameterInput WHERE ParameterSetID = ?"), {setId});
    ExecuteSql(db, QStringLiteral("DELETE FROM ParameterSet WHERE ParameterSetID = ?"), {setId});
    transaction.commit();
}

// Decodes every row of a set in position order, with the key as a tie-break, so inputs that share
// a position still come in a fixed order.
QList<ParameterInput> parameterInputs(Database& db, int setId)
{
    QList<ParameterInput> inputs;
    QSqlQuery q = RunQuery(
        db,
        QStringLiteral("SELECT ParameterInputID, ParameterSetID, Position, Label, Value, Unit, Note, "
                       "TakenOn, Source, Definition, RowCount, RowKeys, ReferenceKeys "
                       "FROM ParameterInput WHERE ParameterSetID = ? ORDER BY Position, "
                       "ParameterInputID"),
        {setId});
    while (q.next()) {
        ParameterInput input;
        input.id = q.value(0).toInt();
        input.setId = q.value(1).toInt();
        input.position = q.value(2).toInt();
        input.label = q.value(3).toString();
        if (!q.value(4).isNull())
            input.value = q.value(4).toDouble();
        input.unit = q.value(5).toString();
        input.note = q.value(6).toString();
        input.takenOn = q.value(7).toString();
        // An unknown or missing source text reads as Site.
        input.source = inputSourceFromName(q.value(8).toString()).value_or(InputSource::Site);
        // A NULL or unparsable Definition gives an empty object. Only the definition that matches
        // the source is decoded; the other one keeps its defaults.
        const QJsonObject definition = QJsonDocument::fromJson(q.value(9).toString().toUtf8()).object();
        if (input.source == InputSource::Selection)
            input.selection = selectionOf(definition);
        else if (input.source == InputSource::Calculation)
            input.calculation = calculationOf(definition);
        // A NULL RowCount stays an empty optional, which is not the same as a count of 0.
        if (!q.value(10).isNull())
            input.rowCount = q.value(10).toInt();
        input.rowKeys = keysOf(q.value(11).toString());
        input.referenceKeys = keysOf(q.value(12).toString());
        inputs << input;
    }
    return inputs;
}

// Searches a list already loaded and returns the first match by sameName; it does not touch the
// database.
std::optional<ParameterInput> findParameterInput(const QList<ParameterInput>& inputs, const QString& label)
{
    for (const ParameterInput& input : inputs) {
        if (sameName(input.label, label))
            return input;
    }
    return std::nullopt;
}

// Gathers the reference keys of all inputs, sorted and without duplicates (e.g. {5, 2} and {2, 9}
// give 2, 5, 9), and reads their citations in one query. Keys with no REFERENCE row are absent
// from the result.
QHash<int, QString> inputCitations(Database& db, const QList<ParameterInput>& inputs)
{
    QList<int> keys;
    for (const ParameterInput& input : inputs)
        keys << input.referenceKeys;
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    QHash<int, QString> citations;
    // With no keys, no query is run.
    if (keys.isEmpty())
        return citations;
    QStringList ids;
    for (int key : keys)
        ids << QString::number(key);
    // Integer keys only go into the statement text.
    QSqlQuery q =
        RunQuery(db, QStringLiteral("SELECT ReferenceID, Reference FROM REFERENCE WHERE ReferenceID IN (%1)")
                         .arg(ids.join(QStringLiteral(", "))));
    while (q.next())
        citations.insert(q.value(0).toInt(), q.value(1).toString());
    return citations;
}

// Checks the set and the label before evaluating, so a taken label is refused without reading
// value rows. The figure, unit, row count, row keys and reference keys all come from that one
// evaluation.
int addSelectionInput(Database& db, int setId, const QString& label, const SelectionDefinition& selection,
                      const QString& note)
{
    requireSet(db, setId);
    checkLabel(parameterInputs(db, setId), label, 0);
    const SelectionResult result = evaluateSelection(db, selection);
    ParameterInput input = newInput(setId, label, note, InputSource::Selection);
    input.selection = selection;
    input.value = result.value;
    input.unit = result.unit;
    input.rowCount = result.rowCount;
    input.rowKeys = result.rowKeys;
    input.referenceKeys = result.referenceKeys;
    return insertInput(db, input);
}

// The figure must be finite, so NaN and infinities are refused. The label is checked only later,
// in insertInput, after the unit has been matched.
int addSiteInput(Database& db, int setId, const QString& label, const Figure& figure, const QString& note)
{
    requireSet(db, setId);
    if (!std::isfinite(figure.value))
        throw InputRefused(QStringLiteral("%1 must be a finite number.").arg(label.trimmed()));
    ParameterInput input = newInput(setId, label, note, InputSource::Site);
    input.value = figure.value;
    input.unit = siteUnit(figure.unit);
    return insertInput(db, input);
}

int addCalculationInput(Database& db, int setId, const QString& label,
                        const CalculationDefinition& calculation, const QString& note)
{
    requireSet(db, setId);
    // The calculation is evaluated on the inputs the set has now, and its refusals pass through
    // unchanged.
    const QList<ParameterInput> inputs = parameterInputs(db, setId);
    checkLabel(inputs, label, 0);
    const Figure figure = evaluateCalculation(calculation, inputs);
    ParameterInput input = newInput(setId, label, note, InputSource::Calculation);
    input.calculation = calculation;
    input.value = figure.value;
    input.unit = figure.unit;
    return insertInput(db, input);
}

// The label check excuses this input, so a change of letter case alone is allowed. When the stored
// label changes, every calculation of the set whose map names the old label (by sameName) is
// rewritten to the new label in the same transaction, so those calculations still find their
// inputs by label.
void editParameterInput(Database& db, int inputId, const QString& label, const QString& note)
{
    WriteTransaction transaction(db.connection());
    ParameterInput input = inputById(db, inputId);
    const QList<ParameterInput> inputs = parameterInputs(db, input.setId);
    checkLabel(inputs, label, inputId);
    const QString oldLabel = input.label;
    input.label = label.trimmed();
    input.note = note;
    writeInput(db, input);
    // Compared exactly, so a change of letter case alone also updates the calculations' maps.
    if (input.label != oldLabel) {
        // other is a copy; its changed map is written back only when something in it was renamed.
        for (ParameterInput other : inputs) {
            if (other.source != InputSource::Calculation)
                continue;
            bool renamed = false;
            for (auto it = other.calculation.inputs.begin(); it != other.calculation.inputs.end(); ++it) {
                if (sameName(it.value(), oldLabel)) {
                    it.value() = input.label;
                    renamed = true;
                }
            }
            if (renamed)
                writeInput(db, other);
        }
    }
    transaction.commit();
}

// Only site inputs take a typed figure. The figure's finiteness and the unit are checked before
// anything is written, and the date becomes today.
void setSiteFigure(Database& db, int inputId, const Figure& figure)
{
    WriteTransaction transaction(db.connection());
    ParameterInput input = inputById(db, inputId);
    // At this point the source is Selection or Calculation, so the message says "value rows" for a
    // selection and "a calculation" otherwise.
    if (input.source != InputSource::Site)
        throw InputRefused(QStringLiteral("Only a site value can be typed; %1 is taken from %2.")
                               .arg(input.label, inputSourceName(input.source) == QLatin1String("selection")
                                                     ? QStringLiteral("value rows")
                                                     : QStringLiteral("a calculation")));
    if (!std::isfinite(figure.value))
        throw InputRefused(QStringLiteral("%1 must be a finite number.").arg(input.label));
    input.value = figure.value;
    input.unit = siteUnit(figure.unit);
    input.takenOn = today();
    writeInput(db, input);
    transaction.commit();
}

// Refuses the removal while any calculation of the set names the input's label; otherwise deletes
// the input and renumbers the rest from 1 without gaps.
void removeParameterInput(Database& db, int inputId)
{
    WriteTransaction transaction(db.connection());
    const ParameterInput input = inputById(db, inputId);
    QList<ParameterInput> inputs = parameterInputs(db, input.setId);
    for (const ParameterInput& other : inputs) {
        if (other.source != InputSource::Calculation)
            continue;
        for (const QString& taken : other.calculation.inputs) {
            if (sameName(taken, input.label))
                throw InputRefused(
                    QStringLiteral("%1 is taken by the calculation %2.").arg(input.label, other.label));
        }
    }
    ExecuteSql(db, QStringLiteral("DELETE FROM ParameterInput WHERE ParameterInputID = ?"), {inputId});
    // inputs still holds the removed input. Skipping it while counting renumbers the others:
    // positions 1, 2, 3, 4 with the second removed become 1, 2, 3. Only rows whose position
    // changes are updated.
    int position = 0;
    for (const ParameterInput& other : inputs) {
        if (other.id == inputId)
            continue;
        ++position;
        if (other.position != position)
            ExecuteSql(db,
                       QStringLiteral("UPDATE ParameterInput SET Position = ? WHERE ParameterInputID = ?"),
                       {position, other.id});
    }
    transaction.commit();
}

// Moves the input within the set's order, then renumbers every input 1..n and writes only the
// positions that changed.
void moveParameterInput(Database& db, int inputId, int position)
{
    WriteTransaction transaction(db.connection());
    const ParameterInput input = inputById(db, inputId);
    QList<ParameterInput> inputs = parameterInputs(db, input.setId);
    const qsizetype from = std::find_if(inputs.begin(), inputs.end(),
                                        [inputId](const ParameterInput& i) { return i.id == inputId; }) -
                           inputs.begin();
    // The 1-based target is clamped into the list, so 0 or a negative value means first and
    // anything beyond the end means last; with four inputs, position 10 gives index 3.
    const qsizetype to = std::clamp<qsizetype>(position - 1, 0, inputs.size() - 1);
    // QList::move shifts the items in between: moving index 0 to 2 turns A, B, C, D into B, C, A,
    // D, which then take positions 1 to 4.
    inputs.move(from, to);
    // Every index is compared with its 1-based number, so any gaps or repeated positions already
    // stored are also closed up here.
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        if (inputs.at(i).position != i + 1)
            ExecuteSql(db,
                       QStringLiteral("UPDATE ParameterInput SET Position = ? WHERE ParameterInputID = ?"),
                       {int(i + 1), inputs.at(i).id});
    }
    transaction.commit();
}

} // namespace strativa
