// convert, units and average: the calculations of the windows' conversion and average boxes.
#include "CliSupport.h"
#include "Commands.h"
#include "Error.h"
#include "ItemSelection.h"
#include "TableOutput.h"
#include "calc/UnitConversion.h"
#include "calc/UnitInput.h"
#include "calc/WordChoice.h"
#include "data/Averages.h"
#include "data/Database.h"
#include "data/ParameterTables.h"
#include "data/QueryHelpers.h"
#include "data/ValueMakeup.h"
#include "data/ValueRows.h"

#include <QRegularExpression>

#include <cmath>

namespace strativa::cli {

namespace {

// The two units of a conversion as typed, each in its canonical text. Another letter case or a
// common spelling is taken for the unit it names; a text that may mean several units is read
// within the quantity of the other unit when that one is clear ("M" beside "ft" is the metre).
// An unknown or unclear text throws UsageError with the units it could have been.
void resolveConversionUnits(QString& from, QString& to)
{
    UnitMatch matches[2] = {matchUnit(from, knownUnits()), matchUnit(to, knownUnits())};
    const QString typed[2] = {from, to};
    for (int i = 0; i < 2; ++i) {
        const UnitMatch& other = matches[1 - i];
        if (matches[i].kind == UnitMatch::Ambiguous && other.found()) {
            const UnitMatch within = matchUnit(typed[i], unitsConvertibleWith(other.unit));
            if (within.kind != UnitMatch::Unknown)
                matches[i] = within;
        }
    }
    for (int i = 0; i < 2; ++i) {
        const UnitMatch& match = matches[i];
        if (match.kind == UnitMatch::Ambiguous)
            throw UsageError(QStringLiteral("Ambiguous unit '%1': it may mean %2")
                                 .arg(typed[i], wordChoice(match.candidates)));
        if (!match.found()) {
            const UnitMatch& other = matches[1 - i];
            // The units of the other side's quantity are few; every unit would fill a screen.
            if (!other.found())
                throw UsageError(QStringLiteral("Unknown unit '%1'; '%2 units' lists the units.")
                                     .arg(typed[i], programName()));
            throw UsageError(QStringLiteral("Unknown unit '%1' (one of: %2)")
                                 .arg(typed[i], unitsConvertibleWith(other.unit).join(QStringLiteral(", "))));
        }
    }
    from = matches[0].unit;
    to = matches[1].unit;
}

// The unit a window offers for a field although no conversion knows it ("cp"), as the window
// writes it; empty when text is no such unit.
QString windowOnlyUnit(const QString& text)
{
    const QStringList known = knownUnits();
    for (const ParameterKind kind : parameterKinds()) {
        for (const ValueField& field : parameterTable(kind).fields) {
            for (const QString& unit : field.units) {
                if (!known.contains(unit) && unit.compare(text.trimmed(), Qt::CaseInsensitive) == 0)
                    return unit;
            }
        }
    }
    return {};
}

} // namespace

int runConvert(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("convert"), QStringLiteral("VALUE FROM TO"),
        QStringLiteral("Converts VALUE from the unit FROM into the unit TO and prints the result in the "
                       "general form (up to 15 significant digits). VALUE is written with a dot.\n"
                       "FROM and TO may be written in another letter case or a common spelling "
                       "(m/day, yr, µg/L) when that names one unit; 'strativa-cli units' lists them."));
    line.addPositional(QStringLiteral("VALUE"),
                       QStringLiteral("The number to convert, for example 1.5 or -2E-3."));
    line.addPositional(QStringLiteral("FROM"), QStringLiteral("Its unit, for example m/s."));
    line.addPositional(QStringLiteral("TO"), QStringLiteral("The unit wanted, for example ft/s."));

    // A negative value would read as an option, so the arguments are taken as given; only the
    // help options and a leading "--" are recognised.
    QStringList values;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && (argument == QLatin1String("--help") || argument == QLatin1String("-h") ||
                              argument == QLatin1String("-?"))) {
            writeOut(line.helpText());
            return ExitOk;
        }
        values << argument;
    }
    if (values.size() != 3)
        throw UsageError(
            QStringLiteral("convert: needs VALUE FROM TO, got %1 argument(s)").arg(values.size()));
    const QString& value = values.at(0);
    QString from = values.at(1);
    QString to = values.at(2);

    try {
        // An empty text would convert to 0; a script passing one has lost its value.
        readNumber(value.isEmpty() ? QStringLiteral(" ") : value);
    } catch (const Error&) {
        // Written as a number but too large or too small for one: said as the importer says it.
        static const QRegularExpression numeral(
            QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
        if (numeral.match(value).hasMatch())
            throw UsageError(QStringLiteral("'%1' is beyond the range of numbers that can be stored (from "
                                            "about 2.2e-308 to 1.8e308 in size, or 0).")
                                 .arg(value));
        throw UsageError(QStringLiteral("'%1' is not a number.").arg(value));
    }
    // Equal texts are checked too: a unit that does not exist converts into nothing, itself
    // included. A unit a window offers outside the conversions ("cp") converts into itself.
    const QString windowUnit = from.compare(to, Qt::CaseInsensitive) == 0 ? windowOnlyUnit(from) : QString();
    if (windowUnit.isEmpty())
        resolveConversionUnits(from, to);
    else
        from = to = windowUnit;
    const double result = ConvertUnit(value, from, to);
    // The conversion box shows 0 for pairs it does not know; a script needs to hear about them.
    double factor = 0;
    if (from != to && !conversionFactor(from, to, &factor)) {
        throw UsageError(QStringLiteral("%1 cannot be converted into %2: they measure different quantities.")
                             .arg(from, to));
    }
    if (!std::isfinite(result))
        throw UsageError(QStringLiteral("%1 %2 in %3 is beyond the range of numbers (about ±1.8E308).")
                             .arg(value, from, to));
    writeOut(formatGeneral(result) + QLatin1Char('\n'));
    return ExitOk;
}

int runUnits(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("units"), QString(),
        QStringLiteral("Lists the units the conversions know, quantity by quantity: the quantity, a colon "
                       "and its units separated by commas; a line longer than 79 characters goes on in "
                       "lines indented by two blanks."));
    if (!line.parse(arguments))
        return ExitOk;
    // A quantity with many units goes on over lines indented by two, so the list fits a terminal.
    for (const Quantity& quantity : quantities())
        writeOut(fitLines(quantity.name + QStringLiteral(": ") + quantity.units.join(QStringLiteral(", "))) +
                 QLatin1Char('\n'));
    return ExitOk;
}

int runAverage(const QStringList& arguments)
{
    CommandLine line(
        QStringLiteral("average"),
        QStringLiteral("--db LOCATION --table TABLE [item options] --mean MEAN [--unit UNIT] [--json | "
                       "--format FORMAT]"),
        QStringLiteral("Prints the mean of the value rows a parameter window lists for one item, each "
                       "value first converted into UNIT, in the general form.\n"
                       "Rows whose unit cannot be converted are left out (and counted); rows without "
                       "a value are ignored.\n") +
            itemOptionsHelp());
    line.addDatabaseOption();
    addItemOptions(line, true);
    line.addValueOption(QStringLiteral("mean"), QStringLiteral("MEAN"),
                        QStringLiteral("arithmetic, geometric or logarithmic."));
    line.addValueOption(QStringLiteral("unit"), QStringLiteral("UNIT"),
                        QStringLiteral("The unit of the mean, as listed or in another spelling of it "
                                       "(m/day, yr); by default the first unit the window offers."));
    line.addFormatOptions(
        {QStringLiteral("text"), QStringLiteral("json")},
        QStringLiteral("text (the mean alone, the default) or json."),
        QStringLiteral("Print a JSON object with the mean, the unit and the numbers of rows "
                       "used and left out. A mean of no rows is null there."));
    addValueFilterOptions(line);
    if (!line.parse(arguments))
        return ExitOk;

    FieldRequest request = fieldRequestOf(line);
    ItemSelection& selection = request.items.selection;
    const QString method =
        pickChoice(line.required(QStringLiteral("mean")),
                   {QStringLiteral("arithmetic"), QStringLiteral("geometric"), QStringLiteral("logarithmic")},
                   QStringLiteral("mean"));
    auto& [items, name, units, unit] = request;
    const bool json = line.format() == QLatin1String("json");

    Database db(QStringLiteral("strativa-cli"));
    openItems(db, items);

    // The window's own value query, from which its average box cuts the WHERE part. Its rows are
    // not read here: the mean streams them from the row source, so memory stays flat however many
    // rows an item has.
    const QString listed = selection.listedWhere();
    const ValueField& field = *selection.field;
    // A value reported below or above a limit is no number to average: left out and counted.
    const QString where = uncensoredWhere(db, *selection.table, listed);
    const QString censored = censoredNotice(valueMakeupOf(db, *selection.table, field.valueColumn, listed));
    auto* average = method == QLatin1String("arithmetic")  ? &AverageArithmetic
                    : method == QLatin1String("geometric") ? &AverageGeometric
                                                           : &AverageLogarithmic;
    AverageResult result = average(db, field.valueColumn, selection.table->table, units.unitColumn,
                                   units.unitColumn.isEmpty() ? QString() : unit, where);
    if (result.used < 0) {
        // The engine's own mean reports no count: count the rows with a value it averaged.
        result.used = int(engineCount(db, field.valueColumn, selection.table->table, where));
    }

    if (json) {
        writeOut(QStringLiteral("{\"mean\": %1, \"unit\": %2, \"used\": %3, \"leftOut\": %4}\n")
                     .arg(result.used > 0 ? jsonValue(result.mean) : QStringLiteral("null"),
                          unit.isEmpty() ? QStringLiteral("null") : jsonString(unit))
                     .arg(result.used)
                     .arg(result.leftOut));
        return ExitOk;
    }
    if (result.used == 0) {
        throw UsageError(
            result.leftOut > 0
                ? QStringLiteral("No %1 value of %2 can be converted into %3 (%4 row(s) left out).")
                      .arg(name, selection.description, unit)
                      .arg(result.leftOut)
                : QStringLiteral("%1 has no %2 value to average.").arg(selection.description, name));
    }
    writeOut(formatGeneral(result.mean) + QLatin1Char('\n'));
    if (!censored.isEmpty())
        writeErr(censored + QStringLiteral(".\n"));
    if (result.leftOut > 0)
        writeErr(QStringLiteral("%1 row(s) left out: unit not convertible into %2.\n")
                     .arg(result.leftOut)
                     .arg(unit));
    return ExitOk;
}

} // namespace strativa::cli
