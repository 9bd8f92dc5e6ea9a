// stats: the statistics line of a parameter window for scripts, with every figure at once.
#include "CliSupport.h"
#include "Commands.h"
#include "ItemSelection.h"
#include "TableOutput.h"
#include "calc/Statistics.h"
#include "calc/UnitConversion.h"
#include "data/Averages.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"
#include "data/ValueMakeup.h"

#include <optional>

namespace strativa::cli {

namespace {

// Missing figures show as "-", as the help promises.
QString number(const std::optional<double>& value)
{
    return value ? formatGeneral(*value) : QStringLiteral("-");
}

} // namespace

int runStats(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("stats"),
        QStringLiteral("--db LOCATION --table TABLE [item options] [--unit UNIT] [--json | --format FORMAT]"),
        QStringLiteral(
            "Prints the statistics of the value rows a parameter window lists for one item, each value first "
            "converted into UNIT: the number of values used and of rows left out (unit not convertible), "
            "minimum, median, maximum, arithmetic mean, sample standard deviation (n - 1), geometric mean "
            "and "
            "geometric standard deviation (exp of the sample SD of the natural logarithms), one per line in "
            "the general form. A figure that does not exist (the SD of one value, geometric figures of "
            "values "
            "of 0 or below) shows as -.\n") +
            itemOptionsHelp());
    line.addDatabaseOption();
    addItemOptions(line, true);
    line.addValueOption(
        QStringLiteral("unit"), QStringLiteral("UNIT"),
        QStringLiteral("The unit of the figures; by default the first unit the window offers."));
    line.addFormatOptions(
        {QStringLiteral("text"), QStringLiteral("json")},
        QStringLiteral("text (one figure a line, the default) or json."),
        QStringLiteral("Print one JSON object with the keys unit, used, leftOut, min, median, max, mean, "
                       "sd, geometricMean and geometricSd (a figure that does not exist is left out), kinds "
                       "(the rows used by kind; rows without a kind are not counted there) and censored "
                       "(rows with a value below or above a limit, which no figure takes in)."));
    addValueFilterOptions(line);
    if (!line.parse(arguments))
        return ExitOk;

    // fieldRequestOf resolves the item options and the unit before the database is opened below,
    // so bad options fail first.
    FieldRequest request = fieldRequestOf(line);
    ItemSelection& selection = request.items.selection;
    const ValueField& field = *selection.field;
    auto& [items, name, units, unit] = request;
    const bool json = line.format() == QLatin1String("json");

    Database db(QStringLiteral("strativa-cli"));
    openItems(db, items);

    const QString where = selection.listedWhere();
    // A value reported below or above a limit is no number to describe: left out and counted.
    const ValueMakeup makeup = valueMakeupOf(db, *selection.table, field.valueColumn, where);
    // The target unit is passed only for a field kept with a unit column. Rows whose unit cannot
    // be converted are counted in leftOut, not used.
    const Statistics s = StatisticsOf(db, field.valueColumn, selection.table->table, units.unitColumn,
                                      units.unitColumn.isEmpty() ? QString() : unit,
                                      uncensoredWhere(db, *selection.table, where));
    // min, median and max are set only when at least one value was used. The other figures are
    // already optional.
    const std::optional<double> min = s.used > 0 ? std::optional<double>(s.min) : std::nullopt;
    const std::optional<double> median = s.used > 0 ? std::optional<double>(s.median) : std::nullopt;
    const std::optional<double> max = s.used > 0 ? std::optional<double>(s.max) : std::nullopt;

    // The JSON object leaves out absent figures and writes an empty unit as null. No notices are
    // written in this mode.
    if (json) {
        QStringList members;
        members
            << QStringLiteral("\"unit\": %1").arg(unit.isEmpty() ? QStringLiteral("null") : jsonString(unit))
            << QStringLiteral("\"used\": %1").arg(s.used) << QStringLiteral("\"leftOut\": %1").arg(s.leftOut);
        const std::pair<const char*, std::optional<double>> figures[] = {{"min", min},
                                                                         {"median", median},
                                                                         {"max", max},
                                                                         {"mean", s.mean},
                                                                         {"sd", s.sd},
                                                                         {"geometricMean", s.geometricMean},
                                                                         {"geometricSd", s.geometricSd}};
        for (const auto& [key, value] : figures) {
            if (value)
                members << QStringLiteral("\"%1\": %2").arg(QLatin1String(key), jsonValue(*value));
        }
        QStringList kinds;
        // kinds maps each kind to its count of rows used; rows without a kind are not counted in
        // it.
        for (auto it = makeup.kinds.constBegin(); it != makeup.kinds.constEnd(); ++it)
            kinds << QStringLiteral("%1: %2").arg(jsonString(it.key())).arg(it.value());
        members << QStringLiteral("\"kinds\": {%1}").arg(kinds.join(QStringLiteral(", ")))
                << QStringLiteral("\"censored\": %1").arg(makeup.censored());
        writeOut(QLatin1Char('{') + members.join(QStringLiteral(", ")) + QStringLiteral("}\n"));
        return ExitOk;
    }
    // Both notices are computed once. The censored one is also needed on the error path below.
    const QString notices[] = {censoredNotice(makeup), mixingNotice(makeup)};
    // No usable value is an error. When rows were left out, the message names the unit that
    // failed, for example "... (3 row(s) left out)". Otherwise it says the item has no value.
    if (s.used == 0) {
        if (!notices[0].isEmpty())
            writeErr(notices[0] + QStringLiteral(".\n"));
        throw UsageError(
            s.leftOut > 0 ? QStringLiteral("No %1 value of %2 can be converted into %3 (%4 row(s) left out).")
                                .arg(name, selection.description, unit)
                                .arg(s.leftOut)
                          : QStringLiteral("%1 has no %2 value.").arg(selection.description, name));
    }
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("unit"), unit.isEmpty() ? QStringLiteral("-") : unit},
        {QStringLiteral("used"), QString::number(s.used)},
        {QStringLiteral("left out"), QString::number(s.leftOut)},
        {QStringLiteral("min"), number(min)},
        {QStringLiteral("median"), number(median)},
        {QStringLiteral("max"), number(max)},
        {QStringLiteral("mean"), number(s.mean)},
        {QStringLiteral("SD"), number(s.sd)},
        {QStringLiteral("geometric mean"), number(s.geometricMean)},
        {QStringLiteral("geometric SD"), number(s.geometricSd)}};
    QString text;
    for (const auto& [label, value] : rows)
        text += label.leftJustified(16) + value + QLatin1Char('\n');
    writeOut(text);
    // Notices go to standard error after the figures, each with its first letter capitalised and a
    // full stop added.
    for (const QString& notice : notices) {
        if (!notice.isEmpty())
            writeErr(notice.left(1).toUpper() + notice.mid(1) + QStringLiteral(".\n"));
    }
    // A reason why the geometric figures are missing, for example values of 0 or below, is
    // reported on standard error.
    if (!s.geometricProblem.isEmpty())
        writeErr(QStringLiteral("No geometric figures: %1\n").arg(s.geometricProblem));
    return ExitOk;
}

} // namespace strativa::cli
