/*
 * Re-evaluates the inputs of a parameter set on the database as it is now. evaluateSelection
 * checks a selection's table, field and unit, reads the matching rows, converts their values into
 * the target unit, and collects row and reference keys. It then has the averages or statistics
 * routines compute the figure over the same WHERE clause. evaluateCalculation has the calculation
 * report unknown names itself, then feeds it the figures of the inputs it names. checkParameterSet
 * first checks every selection, then the calculations depth-first through their inputs, so each
 * calculation reads today's figures from the shared current list. updateParameterSet runs that
 * check inside a write transaction and stores the new figures.
 */
#include "ParameterSetCheck.h"

#include "Averages.h"
#include "Database.h"
#include "Error.h"
#include "FieldUnits.h"
#include "QueryHelpers.h"
#include "ValueMakeup.h"
#include "WriteTransaction.h"
#include "calc/ModelInputs.h"
#include "calc/UnitConversion.h"
#include "calc/UnitInput.h"
#include "calc/ValuePairs.h"

#include <QDate>
#include <QJsonArray>
#include <QSet>
#include <QSqlQuery>

#include <algorithm>
#include <cmath>
#include <functional>

namespace strativa {

namespace {

// Looks up the name among the tables of every parameter kind, in any letter case; an unknown name
// throws InputRefused.
const ParameterTable& tableNamed(const QString& name)
{
    for (ParameterKind kind : parameterKinds()) {
        const ParameterTable& table = parameterTable(kind);
        if (table.table.compare(name, Qt::CaseInsensitive) == 0)
            return table;
    }
    throw InputRefused(QStringLiteral("There is no parameter table \"%1\".").arg(name));
}

QString itemText(const SelectionDefinition& s)
{
    // A missing name falls back to "item <id>", and a second item comes first: item 12 with no
    // name, and a second item named "Sand", gives "Sand on item 12".
    QString text = s.itemName.isEmpty() ? QStringLiteral("item %1").arg(s.key.itemId) : s.itemName;
    if (s.key.secondItemId != 0)
        text = (s.secondItemName.isEmpty() ? QStringLiteral("item %1").arg(s.key.secondItemId)
                                           : s.secondItemName) +
               QStringLiteral(" on ") + text;
    return text;
}

// Two absent figures are equal and one absent figure differs from any present one. Otherwise the
// figures may differ by 1e-12 of the larger magnitude: 1.0 and 1.0 + 5e-13 match, while 1.0 and
// 1.0 + 2e-12 do not.
bool sameFigure(const std::optional<double>& a, const std::optional<double>& b)
{
    if (!a || !b)
        return a.has_value() == b.has_value();
    if (*a == *b)
        return true;
    // Two reads of the same rows may add them in another order.
    return std::fabs(*a - *b) <= 1e-12 * std::max(std::fabs(*a), std::fabs(*b));
}

// Ascending order with duplicates dropped, so a stored reference list compares as a set with a new
// one.
QList<int> sortedUnique(QList<int> keys)
{
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return keys;
}

} // namespace

ValueFilter valueFilterOfJson(const QJsonObject& filters)
{
    // A missing key or a value that is not an array gives an empty list, which takes every row; an
    // element that is not a string becomes an empty string.
    const auto words = [&filters](const char* name) {
        QStringList list;
        for (const QJsonValue& v : filters.value(QLatin1String(name)).toArray())
            list << v.toString();
        return list;
    };
    return {words("kinds"), words("origins"), words("conditions")};
}

// Empty lists are left out; reading the object back gives them as empty again, so the filter
// survives a round trip.
QJsonObject jsonOfValueFilter(const ValueFilter& filter)
{
    QJsonObject o;
    if (!filter.kinds.isEmpty())
        o.insert(QStringLiteral("kinds"), QJsonArray::fromStringList(filter.kinds));
    if (!filter.origins.isEmpty())
        o.insert(QStringLiteral("origins"), QJsonArray::fromStringList(filter.origins));
    if (!filter.conditions.isEmpty())
        o.insert(QStringLiteral("conditions"), QJsonArray::fromStringList(filter.conditions));
    return o;
}

SelectionResult evaluateSelection(Database& db, const SelectionDefinition& s)
{
    const ParameterTable& table = tableNamed(s.table);
    // With no field named, the table's first field is used.
    const ValueField& field = s.field.isEmpty() ? table.fields.first() : table.field(s.field);
    // In a table with property codes, the selection's parameter code must be one of the table's
    // parameter codes, which the message lists.
    if (!table.propertyCodes.isEmpty() && !table.parameterCodes.contains(s.key.parameterCode))
        throw InputRefused(QStringLiteral("A selection of %1 needs a property code (%2).")
                               .arg(table.title, table.parameterCodes.join(QStringLiteral(", "))));
    ValueRowKey key = s.key;
    key.filter = valueFilterOfJson(s.filters);
    // Only tables whose rows carry a kind, origin or condition accept a filter.
    if (!key.filter.isEmpty() && !table.hasValueFields())
        throw InputRefused(QStringLiteral("The rows of %1 have no kind, origin or condition to filter by.")
                               .arg(table.title));
    const FieldUnits units = fieldUnitsOf(table, field, s.key.parameterCode);
    const QString fieldName = field.label.isEmpty() ? table.title : field.label;
    QString target = s.unit;
    // Without a unit column the values share one fixed unit. The target must then be empty or that
    // unit, and it is cleared so no conversion runs later. With a unit column a target is
    // required, and it must be a stored unit or one that some stored unit converts into.
    if (units.unitColumn.isEmpty()) {
        if (!target.isEmpty() && target != units.fixedUnit)
            throw InputRefused(
                QStringLiteral("The values of %1 are kept in %2, not in \"%3\".")
                    .arg(fieldName, units.fixedUnit.isEmpty() ? QStringLiteral("no unit") : units.fixedUnit,
                         target));
        target.clear();
    } else {
        if (target.isEmpty())
            throw InputRefused(QStringLiteral("A selection of %1 needs a unit.").arg(fieldName));
        bool convertible = units.units.contains(target);
        for (const QString& unit : units.units)
            convertible = convertible || unitsConvertibleWith(unit).contains(target);
        if (!convertible)
            throw InputRefused(
                QStringLiteral("The values of %1 cannot be converted into \"%2\".").arg(fieldName, target));
    }

    // The rows a mean is made of: those the filter lists, without the values below or above a limit
    // (a chosen row is taken as it is).
    QString where = WhereClauseOf(table.valueRowLines(key).join(QLatin1Char('\n')));
    // Censored rows are removed for every statistic except Row, which takes the chosen row as it
    // is.
    if (s.statistic != SelectionStatistic::Row)
        where = uncensoredWhere(db, table, where);
    const QString valueColumn = db.requireColumn(table.table, field.valueColumn);
    const QString rowColumn = db.requireColumn(table.table, table.rowIdColumn);
    const QString unitColumn =
        units.unitColumn.isEmpty() ? QString() : db.requireColumn(table.table, units.unitColumn);
    const QString referenceColumn =
        table.referenceColumn.isEmpty() ? QString() : db.requireColumn(table.table, table.referenceColumn);
    const QString tableName = db.requireTable(table.table);

    // The rows the figure is made of: those with a value that converts into the target unit.
    QString sql = QStringLiteral("SELECT %1, %2, %3, %4 FROM %5 ")
                      .arg(rowColumn, valueColumn, unitColumn.isEmpty() ? QStringLiteral("NULL") : unitColumn,
                           referenceColumn.isEmpty() ? QStringLiteral("NULL") : referenceColumn, tableName) +
                  where;
    PairConverter converter(target);
    QList<int> rows;
    QList<int> references;
    std::optional<double> rowValue;
    bool rowListed = false;
    QSqlQuery q = RunQuery(db, sql);
    // Rows without a value are skipped. A unit that cannot be converted turns the value into NaN;
    // a NULL unit reaches the converter as a null pointer. The UTF-8 bytes of the unit stay alive
    // through the convert call.
    while (q.next()) {
        if (q.value(1).isNull())
            continue;
        const double value = q.value(1).toDouble();
        double converted = value;
        if (!unitColumn.isEmpty()) {
            const QByteArray unit = q.value(2).toString().toUtf8();
            if (!converter.convert(value, q.value(2).isNull() ? nullptr : unit.constData(),
                                   std::size_t(unit.size()), &converted))
                converted = std::nan("");
        }
        const int rowId = q.value(0).toInt();
        // For Row, only the chosen row is kept, and it must convert or the selection is refused.
        // For the other statistics, rows that do not convert are left out of the row and reference
        // keys.
        if (s.statistic == SelectionStatistic::Row) {
            if (rowId != s.rowId)
                continue;
            rowListed = true;
            if (std::isnan(converted))
                throw InputRefused(QStringLiteral("The unit of the row %1 cannot be converted into \"%2\".")
                                       .arg(s.rowId)
                                       .arg(target));
            rowValue = converted;
        } else if (std::isnan(converted)) {
            continue;
        }
        rows << rowId;
        if (!referenceColumn.isEmpty() && !q.value(3).isNull())
            references << q.value(3).toInt();
    }
    // Releases the result set before the next queries run on the same connection.
    q.finish();
    if (s.statistic == SelectionStatistic::Row && !rowListed)
        throw InputRefused(
            QStringLiteral("The row %1 is no longer listed for %2.").arg(s.rowId).arg(itemText(s)));

    // Without a reference column, references come from EPA_REF by row id. An empty row list skips
    // the query, which would otherwise send an empty IN list.
    if (referenceColumn.isEmpty() && !rows.isEmpty()) {
        // Rows of this table are linked to their references.
        QStringList ids;
        for (int row : rows)
            ids << QString::number(row);
        QSqlQuery links = RunQuery(
            db, QStringLiteral("SELECT ReferenceID FROM EPA_REF WHERE EPAPriorityPollutantsID IN (%1)")
                    .arg(ids.join(QStringLiteral(", "))));
        while (links.next())
            references << links.value(0).toInt();
    }

    SelectionResult result;
    // The fixed unit is reported when there is no unit column, because the target was cleared
    // above.
    result.unit = units.unitColumn.isEmpty() ? units.fixedUnit : target;
    result.rowKeys = sortedUnique(rows);
    result.referenceKeys = sortedUnique(references);
    // rowValue is set here: a missing chosen row threw above and a NaN value threw in the loop.
    if (s.statistic == SelectionStatistic::Row) {
        result.value = *rowValue;
        result.rowCount = 1;
        return result;
    }
    // The figure is computed again by the averages or statistics routines over the same WHERE
    // clause, not from the rows read above, though a count of -1 falls back to their number.
    const QString& table_ = table.table;
    switch (s.statistic) {
    case SelectionStatistic::Arithmetic:
    case SelectionStatistic::Geometric:
    case SelectionStatistic::Logarithmic: {
        const auto average = s.statistic == SelectionStatistic::Arithmetic  ? &AverageArithmetic
                             : s.statistic == SelectionStatistic::Geometric ? &AverageGeometric
                                                                            : &AverageLogarithmic;
        const AverageResult a = average(db, field.valueColumn, table_, units.unitColumn, target, where);
        result.value = a.mean;
        // The engine's own mean of values without units does not count them: the rows read do.
        result.rowCount = a.used < 0 ? int(result.rowKeys.size()) : a.used;
        result.leftOut = a.leftOut;
        break;
    }
    // Median and Minimum take their statistic; any other statistic takes the maximum.
    default: {
        const Statistics st = StatisticsOf(db, field.valueColumn, table_, units.unitColumn, target, where);
        result.value = s.statistic == SelectionStatistic::Median    ? st.median
                       : s.statistic == SelectionStatistic::Minimum ? st.min
                                                                    : st.max;
        result.rowCount = st.used;
        result.leftOut = st.leftOut;
        break;
    }
    }
    // No usable row refuses the selection, naming the item and, when there is one, the unit.
    if (result.rowCount == 0)
        throw InputRefused(QStringLiteral("%1 has no value for %2%3.")
                               .arg(table.title, itemText(s),
                                    target.isEmpty() ? QString() : QStringLiteral(" in \"%1\"").arg(target)));
    return result;
}

// Names are checked in a set order: the calculation first, then each input name it is given, then
// every input it needs. An unknown calculation or input name is passed to calculate, with no
// figures or with an empty Figure, so the calculation's own message is the one refused.
Figure evaluateCalculation(const CalculationDefinition& calculation, const QList<ParameterInput>& inputs)
{
    // The calculation's own messages for an unknown calculation or input name, before any label.
    const QList<Calculation>& known = calculations();
    const auto entry = std::find_if(known.begin(), known.end(),
                                    [&](const Calculation& c) { return c.name == calculation.calculation; });
    try {
        if (entry == known.end())
            calculate(calculation.calculation, {});
    } catch (const Error& e) {
        throw InputRefused(e.message());
    }
    QStringList names;
    for (const CalculationInput& input : entry->inputs)
        names << input.name;
    for (auto it = calculation.inputs.cbegin(); it != calculation.inputs.cend(); ++it) {
        try {
            if (!names.contains(it.key()))
                calculate(calculation.calculation, {{it.key(), Figure{}}});
        } catch (const Error& e) {
            throw InputRefused(e.message());
        }
    }
    for (const QString& name : names) {
        if (!calculation.inputs.contains(name))
            throw InputRefused(
                QStringLiteral("%1: the input %2 is missing.").arg(calculation.calculation, name));
    }
    // Each input name maps to a label in the set, found with findParameterInput; the label must
    // exist and carry a figure.
    QMap<QString, Figure> figures;
    for (auto it = calculation.inputs.cbegin(); it != calculation.inputs.cend(); ++it) {
        const std::optional<ParameterInput> input = findParameterInput(inputs, it.value());
        if (!input)
            throw InputRefused(QStringLiteral("%1: there is no input \"%2\" in the set.")
                                   .arg(calculation.calculation, it.value()));
        if (!input->value)
            throw InputRefused(
                QStringLiteral("%1: %2 has no figure.").arg(calculation.calculation, input->label));
        figures.insert(it.key(), input->figure());
    }
    // Any failure of the calculation itself is rethrown as InputRefused.
    try {
        return calculate(calculation.calculation, figures);
    } catch (const Error& e) {
        throw InputRefused(e.message());
    }
}

// Every check starts with the stored figure copied into the new one, so inputs that are neither
// selections nor calculations stay unchanged and never stale. current starts as the stored inputs
// and gains each new selection figure. A selection that fails records a problem, clears its new
// figure, count, references and rows, and leaves its stored figure in current.
QList<InputCheck> checkParameterSet(Database& db, int setId)
{
    QList<ParameterInput> inputs = parameterInputs(db, setId);
    QList<InputCheck> checks;
    // The figures of today: the selections' new ones, then the calculations' from those.
    QList<ParameterInput> current = inputs;
    for (qsizetype i = 0; i < inputs.size(); ++i) {
        const ParameterInput& input = inputs.at(i);
        InputCheck c;
        c.inputId = input.id;
        c.label = input.label;
        c.source = input.source;
        c.oldValue = input.value;
        c.newValue = input.value;
        c.unit = input.unit;
        c.oldCount = input.rowCount;
        c.newCount = input.rowCount;
        c.oldReferences = input.referenceKeys;
        c.newReferences = input.referenceKeys;
        c.newRows = input.rowKeys;
        if (input.source == InputSource::Selection) {
            try {
                const SelectionResult r = evaluateSelection(db, input.selection);
                c.newValue = r.value;
                c.unit = r.unit;
                c.newCount = r.rowCount;
                c.newReferences = r.referenceKeys;
                c.newRows = r.rowKeys;
                if (!sameFigure(c.oldValue, c.newValue) || r.unit != input.unit)
                    c.changes << QStringLiteral("figure");
                if (c.oldCount != c.newCount)
                    c.changes << QStringLiteral("n");
                // New reference keys are already sorted and unique, so the stored ones are brought
                // into the same form before comparing.
                if (sortedUnique(c.oldReferences) != c.newReferences)
                    c.changes << QStringLiteral("references");
                current[i].value = r.value;
                current[i].unit = r.unit;
            } catch (const Error& e) {
                c.problem = e.message();
                c.newValue.reset();
                c.newCount.reset();
                c.newReferences.clear();
                c.newRows.clear();
            }
            c.stale = !c.changes.isEmpty() || !c.problem.isEmpty();
        }
        checks << c;
    }

    // Calculations in the order they can be made: each after the inputs it takes.
    QSet<int> done;
    const std::function<void(qsizetype)> evaluate = [&](qsizetype i) {
        if (done.contains(int(i)))
            return;
        done.insert(int(i));
        const ParameterInput& input = inputs.at(i);
        if (input.source != InputSource::Calculation)
            return;
        InputCheck& c = checks[i];
        QStringList staleInputs;
        QStringList brokenInputs;
        // Labels match in any letter case. Each matching input is evaluated first, so current
        // holds its figure of today before the calculation runs.
        for (const QString& label : input.calculation.inputs) {
            for (qsizetype j = 0; j < inputs.size(); ++j) {
                if (inputs.at(j).label.compare(label, Qt::CaseInsensitive) != 0)
                    continue;
                evaluate(j);
                if (checks.at(j).stale)
                    staleInputs << inputs.at(j).label;
                if (!checks.at(j).problem.isEmpty())
                    brokenInputs << inputs.at(j).label;
            }
        }
        // A failing calculation records the problem and clears its new figure; its count and
        // references keep their stored values.
        try {
            const Figure figure = evaluateCalculation(input.calculation, current);
            c.newValue = figure.value;
            c.unit = figure.unit;
            current[i].value = figure.value;
            current[i].unit = figure.unit;
            if (!sameFigure(c.oldValue, c.newValue) || figure.unit != input.unit)
                c.changes << QStringLiteral("figure");
        } catch (const Error& e) {
            c.problem = e.message();
            c.newValue.reset();
        }
        // "inputs" is added when any input is stale, even if the calculation's own figure is
        // unchanged.
        if (!staleInputs.isEmpty())
            c.changes << QStringLiteral("inputs");
        // A broken input reports a problem only when the calculation still succeeded, since it
        // then used that input's stored figure. If a selection's rows are gone, a calculation over
        // it gets "<label> has no figure of today."
        if (c.problem.isEmpty() && !brokenInputs.isEmpty())
            c.problem =
                QStringLiteral("%1 has no figure of today.").arg(brokenInputs.join(QStringLiteral(", ")));
        c.stale = !c.changes.isEmpty() || !c.problem.isEmpty();
    };
    // Every index is visited in the set's order; inputs that are not calculations only get marked
    // done.
    for (qsizetype i = 0; i < inputs.size(); ++i)
        evaluate(i);
    return checks;
}

// The check runs inside the transaction, so its reads and the writes below share one transaction,
// and nothing is committed before every write has run.
QList<InputCheck> updateParameterSet(Database& db, int setId)
{
    WriteTransaction transaction(db.connection());
    const QList<InputCheck> checks = checkParameterSet(db, setId);
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    for (const InputCheck& c : checks) {
        // Inputs that are not stale, have a problem, or have no new figure keep what they have.
        if (!c.stale || !c.problem.isEmpty() || !c.newValue)
            continue;
        QStringList keys;
        for (int key : c.newRows)
            keys << QString::number(key);
        QStringList references;
        for (int key : c.newReferences)
            references << QString::number(key);
        // Empty units and empty key lists are stored as NULL; key lists are stored as comma-joined
        // text, and TakenOn takes the current date in ISO form.
        const auto nullText = QVariant(QMetaType(QMetaType::QString));
        if (c.source == InputSource::Selection) {
            ExecuteSql(
                db,
                QStringLiteral("UPDATE ParameterInput SET Value = ?, Unit = ?, TakenOn = ?, RowCount = ?, "
                               "RowKeys = ?, ReferenceKeys = ? WHERE ParameterInputID = ?"),
                {*c.newValue, c.unit.isEmpty() ? nullText : QVariant(c.unit), today,
                 c.newCount ? QVariant(*c.newCount) : QVariant(QMetaType(QMetaType::Int)),
                 keys.isEmpty() ? nullText : QVariant(keys.join(QLatin1Char(','))),
                 references.isEmpty() ? nullText : QVariant(references.join(QLatin1Char(','))), c.inputId});
        } else {
            // A calculation stores only its figure, unit and date; its count and keys are left as
            // they are.
            ExecuteSql(db,
                       QStringLiteral("UPDATE ParameterInput SET Value = ?, Unit = ?, TakenOn = ? "
                                      "WHERE ParameterInputID = ?"),
                       {*c.newValue, c.unit.isEmpty() ? nullText : QVariant(c.unit), today, c.inputId});
        }
    }
    transaction.commit();
    return checks;
}

} // namespace strativa
