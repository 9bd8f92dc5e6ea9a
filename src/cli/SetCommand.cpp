// set: parameter sets, the inputs of a transport model kept with where each came from.
#include "CliSupport.h"
#include "Commands.h"
#include "Error.h"
#include "ItemSelection.h"
#include "TableOutput.h"
#include "calc/ModelInputs.h"
#include "calc/NumberText.h"
#include "data/Database.h"
#include "data/ParameterSetCheck.h"
#include "data/ParameterSets.h"
#include "data/QueryHelpers.h"
#include "export/ParameterSetExport.h"

#include <QSqlQuery>

namespace strativa::cli {

namespace {

// A check that found stale inputs.
constexpr int ExitStale = 3;

// One entry in the table runSet checks a command line against: the subcommand's name, how many
// arguments must follow it, and which long options it accepts.
struct Subcommand {
    QString name;
    // A negative count means "three or more", which only calc uses; runSet checks that case on its
    // own.
    int positional; // arguments after the subcommand
    QStringList options;
};

// Built once on first call. runSet finds the entry by name and refuses any option that is set but
// missing from the entry's list. add accepts every item option and --value, so runSetCommand must
// refuse the item options when --value is given.
const QList<Subcommand>& subcommands()
{
    // The item options of a selection. unit is among them, so add accepts it for both selections
    // and site values.
    static const QStringList item{"table",     "chemical", "material", "parameter", "field",    "unit",
                                  "statistic", "row",      "kind",     "origin",    "condition"};
    static const QList<Subcommand> list{
        {"list", 0, {"json", "format"}},
        {"new", 1, {"comments"}},
        {"show", 1, {"json", "format"}},
        {"add", 2, item + QStringList{"value", "note"}},
        {"calc", -1, {"note"}},
        {"check", 1, {"json", "format"}},
        {"update", 1, {}},
        {"export", 1, {"json", "format", "bibliography"}},
        {"remove", 2, {}},
        {"rename", 2, {}},
        {"delete", 1, {}},
    };
    return list;
}

QString usageText()
{
    return QStringLiteral("SUBCOMMAND --db LOCATION [arguments] [options]");
}

QString descriptionText()
{
    // The calculation names come from calculations(), so the help always lists the names that calc
    // can be given.
    QStringList names;
    for (const Calculation& c : calculations())
        names << c.name;
    return QStringLiteral(
               "Keeps parameter sets: named lists of a model's inputs, each with its figure, unit and where "
               "it came "
               "from (value rows, a site value or a calculation from other inputs).\n\n"
               "Subcommands:\n"
               "list: the sets, with their number of inputs.\n"
               "new NAME: make an empty set (--comments TEXT).\n"
               "show NAME: the inputs with figure, unit, n, taken on and source.\n"
               "add NAME LABEL: add the statistic of one item's value rows (the options of stats, --unit, "
               "--statistic, --row), or with --value X a site value (--unit for a figure with units; none "
               "for a "
               "fraction such as foc, porosity or a gradient).\n"
               "calc NAME LABEL CALC INPUT=LABEL...: add a calculation over inputs of the set, e.g. 'set "
               "calc "
               "site Kd kd koc=Koc foc=foc'. Calculations: ") +
           names.join(QStringLiteral(", ")) +
           QStringLiteral(
               ".\n"
               "check NAME: re-evaluate every selection on today's data; list the inputs whose figure, n "
               "or references changed and the calculations that take them, old and new. Exit status 3 "
               "when an input is stale.\n"
               "update NAME: take the new figures of the stale inputs.\n"
               "export NAME: write the set to standard output, --format json, csv or md (a report table "
               "followed by the bibliography of its references; the default).\n"
               "remove NAME LABEL: remove an input (not while a calculation takes it).\n"
               "rename NAME NEWNAME: rename a set.\n"
               "delete NAME: delete a set and its inputs.\n\n") +
           itemOptionsHelp() + QLatin1Char('\n');
}

// Formats in the C locale, so a figure always has a dot as its decimal point. siteFigureOf parses
// --value the same way.
QString number(double value)
{
    return formatGeneral(value, QLocale::c());
}

// An absent figure shows as "-", so table cells are never empty.
QString optionalNumber(const std::optional<double>& value)
{
    return value ? number(*value) : QStringLiteral("-");
}

QString countText(const std::optional<int>& count)
{
    return count ? QString::number(*count) : QStringLiteral("-");
}

// Columns of text, each as wide as its widest cell, two blanks apart.
QString columns(const QList<QStringList>& rows)
{
    // The first pass finds each column's width over every row. Rows may be shorter than others: a
    // two-cell problem row from checkText widens only the first two columns.
    QList<qsizetype> widths;
    for (const QStringList& row : rows) {
        for (qsizetype i = 0; i < row.size(); ++i) {
            if (widths.size() <= i)
                widths << 0;
            widths[i] = std::max(widths[i], row.at(i).size());
        }
    }
    QString text;
    for (const QStringList& row : rows) {
        QString line;
        for (qsizetype i = 0; i < row.size(); ++i)
            line += i + 1 < row.size() ? row.at(i).leftJustified(widths.at(i) + 2) : row.at(i);
        // Padding leaves trailing blanks when the last cells of a row are empty, for example a
        // non-selection row in checkText. These blanks are cut off, and a row of blanks only
        // becomes an empty line.
        text += line.trimmed().isEmpty() ? QString()
                                         : line.section(QRegularExpression(QStringLiteral("\\s+$")), 0, 0);
        text += QLatin1Char('\n');
    }
    return text;
}

// Turns the item options of add into the stored definition of a selection input. resolveItems
// throws on options that name no item. Filters, unit and statistic are kept so that check can
// evaluate the selection again later.
SelectionDefinition selectionOf(Database& db, const CommandLine& line)
{
    const ItemOptions options = itemOptionsOf(line, true);
    ItemSelection selection = prepareSelection(options, true);
    resolveItems(db, options, selection);
    const ParameterTable& table = *selection.table;
    SelectionDefinition s;
    s.table = table.table;
    s.field = selection.field->label;
    s.key = selection.key;
    s.itemName = catalogueNameOf(db, table.itemKinds.at(0), s.key.itemId);
    // A second item id of 0 means the key has no second item. Only otherwise is the name looked
    // up, using the table's second item kind.
    if (s.key.secondItemId != 0)
        s.secondItemName = catalogueNameOf(db, table.itemKinds.at(1), s.key.secondItemId);
    const QString name = fieldNameOf(selection);
    const FieldUnits units = unitsOf(selection);
    // Only a field kept with a unit column gets a target unit: the one --unit asks for or, when
    // none is given, the default targetUnit picks.
    s.unit =
        units.unitColumn.isEmpty() ? QString() : targetUnit(units, line.value(QStringLiteral("unit")), name);
    // The result is discarded: s.unit stays empty, and the call is made only for its refusal.
    if (units.unitColumn.isEmpty() && line.isSet(QStringLiteral("unit")))
        targetUnit(units, line.value(QStringLiteral("unit")),
                   name); // refuses a unit the field is not kept in
    s.filters = jsonOfValueFilter(valueFilterOf(line, table));
    s.statistic = SelectionStatistic::Arithmetic;
    // pickChoice refuses a name outside selectionStatisticNames(), so the dereference needs every
    // name in that list to map to a statistic.
    if (line.isSet(QStringLiteral("statistic")))
        s.statistic =
            *selectionStatisticFromName(pickChoice(line.value(QStringLiteral("statistic")).trimmed(),
                                                   selectionStatisticNames(), QStringLiteral("statistic")));
    // Three cases. --row alone selects Row. --row with any other --statistic is refused.
    // --statistic row without --row is refused. For example, "--row 12" gives Row with row 12, and
    // "--row 12 --statistic median" throws.
    if (line.isSet(QStringLiteral("row"))) {
        bool ok = false;
        s.rowId = line.value(QStringLiteral("row")).trimmed().toInt(&ok);
        // A failed parse ("x") or a key of 0 or below ("0", "-3") is refused.
        if (!ok || s.rowId <= 0)
            throw UsageError(QStringLiteral("set: --row takes the key of a value row (see 'list')."));
        if (line.isSet(QStringLiteral("statistic")) && s.statistic != SelectionStatistic::Row)
            throw UsageError(QStringLiteral("set: --row goes with --statistic row only."));
        s.statistic = SelectionStatistic::Row;
    } else if (s.statistic == SelectionStatistic::Row) {
        throw UsageError(QStringLiteral("set: --statistic row needs --row ID."));
    }
    return s;
}

// Parsed in the C locale, so "0.35" is accepted and "0,35" is refused with the text quoted back.
// The unit is taken as written, with no check here.
Figure siteFigureOf(const CommandLine& line)
{
    const QString text = line.value(QStringLiteral("value")).trimmed();
    bool ok = false;
    const double value = QLocale::c().toDouble(text, &ok);
    if (!ok)
        throw UsageError(
            QStringLiteral("set: --value takes a number written with a dot, not '%1'.").arg(text));
    return Figure{value, line.value(QStringLiteral("unit"))};
}

// Keys joined by commas, for example {4, 9} gives "4,9", and "-" when there are none.
QString referencesText(const QList<int>& keys)
{
    QStringList parts;
    for (int key : keys)
        parts << QString::number(key);
    return parts.isEmpty() ? QStringLiteral("-") : parts.join(QLatin1Char(','));
}

// JSON output comes whole from parameterSetJson. The text form prints the set's name, its comments
// if any, a blank line, then one row per input.
int showSet(Database& db, const ParameterSet& set, bool json)
{
    if (json) {
        writeOut(parameterSetJson(db, set));
        return ExitOk;
    }
    QList<QStringList> rows{{QStringLiteral("label"), QStringLiteral("figure"), QStringLiteral("unit"),
                             QStringLiteral("n"), QStringLiteral("taken on"), QStringLiteral("source")}};
    for (const ParameterInput& input : parameterInputs(db, set.id)) {
        rows << QStringList{input.label,
                            optionalNumber(input.value),
                            input.unit.isEmpty() ? QStringLiteral("-") : input.unit,
                            countText(input.rowCount),
                            input.takenOn,
                            inputOrigin(input) +
                                (input.note.isEmpty() ? QString() : QStringLiteral(" - ") + input.note)};
    }
    QString text = QStringLiteral("%1\n").arg(set.name);
    if (!set.comments.isEmpty())
        text += set.comments + QLatin1Char('\n');
    writeOut(text + QLatin1Char('\n') + columns(rows));
    return ExitOk;
}

// Builds the JSON array by hand, one object per input. The figures are null when absent. n and the
// references are written only for selection inputs.
QString checkJson(const QList<InputCheck>& checks)
{
    QStringList entries;
    for (const InputCheck& c : checks) {
        QStringList members{QStringLiteral("\"label\": %1").arg(jsonString(c.label)),
                            QStringLiteral("\"stale\": %1").arg(c.stale ? "true" : "false")};
        QStringList changes;
        for (const QString& change : c.changes)
            changes << jsonString(change);
        members << QStringLiteral("\"changes\": [%1]").arg(changes.join(QStringLiteral(", ")));
        members << QStringLiteral("\"old\": %1")
                       .arg(c.oldValue ? jsonValue(*c.oldValue) : QStringLiteral("null"));
        members << QStringLiteral("\"new\": %1")
                       .arg(c.newValue ? jsonValue(*c.newValue) : QStringLiteral("null"));
        members << QStringLiteral("\"unit\": %1")
                       .arg(c.unit.isEmpty() ? QStringLiteral("null") : jsonString(c.unit));
        if (c.source == InputSource::Selection) {
            members << QStringLiteral("\"oldN\": %1").arg(c.oldCount ? QString::number(*c.oldCount) : "null");
            members << QStringLiteral("\"newN\": %1").arg(c.newCount ? QString::number(*c.newCount) : "null");
            // The "-" that referencesText writes for no keys is removed, so an empty list prints
            // as [] and {4, 9} prints as [4,9].
            members << QStringLiteral("\"oldReferences\": [%1]")
                           .arg(referencesText(c.oldReferences).replace("-", ""));
            members << QStringLiteral("\"newReferences\": [%1]")
                           .arg(referencesText(c.newReferences).replace("-", ""));
        }
        if (!c.problem.isEmpty())
            members << QStringLiteral("\"problem\": %1").arg(jsonString(c.problem));
        entries << QStringLiteral("  {") + members.join(QStringLiteral(", ")) + QLatin1Char('}');
    }
    // An empty check list prints as "[\n]\n", not with an empty line inside the brackets.
    return QStringLiteral("[\n") + entries.join(QStringLiteral(",\n")) +
           (entries.isEmpty() ? "]\n" : "\n]\n");
}

// Each row shows the old figure, with " -> new" added only when the input is stale; for example
// "12 -> 15". A problem goes on an extra row of its own, indented under the status column.
QString checkText(const QList<InputCheck>& checks)
{
    QList<QStringList> rows{{QStringLiteral("label"), QStringLiteral("status"), QStringLiteral("figure"),
                             QStringLiteral("n"), QStringLiteral("references")}};
    for (const InputCheck& c : checks) {
        const bool selection = c.source == InputSource::Selection;
        QString figure = optionalNumber(c.oldValue);
        // Only selection inputs have n and references; other inputs leave these cells empty.
        QString count = selection ? countText(c.oldCount) : QString();
        QString references = selection ? referencesText(c.oldReferences) : QString();
        if (c.stale) {
            figure += QStringLiteral(" -> ") + optionalNumber(c.newValue);
            if (selection) {
                count += QStringLiteral(" -> ") + countText(c.newCount);
                references += QStringLiteral(" -> ") + referencesText(c.newReferences);
            }
        }
        QString status = c.stale ? QStringLiteral("stale") : QStringLiteral("ok");
        if (!c.changes.isEmpty())
            status += QStringLiteral(" (%1)").arg(c.changes.join(QStringLiteral(", ")));
        rows << QStringList{c.label, status, figure, count, references};
        if (!c.problem.isEmpty())
            rows << QStringList{QString(), QStringLiteral("  ") + c.problem};
    }
    return columns(rows);
}

// Opens the database, then branches on the subcommand name, and every branch returns. list and new
// run before any set is looked up. All later branches first need an existing set named by the
// first argument.
int runSetCommand(const Subcommand& sub, const CommandLine& line, const QStringList& args)
{
    Database db(QStringLiteral("strativa-cli"));
    openDatabase(db, line.required(QStringLiteral("db")));
    // Turns an unknown set name into a UsageError, so later branches can rely on having a set.
    const auto setNamed = [&db](const QString& name) {
        const std::optional<ParameterSet> set = findParameterSet(db, name);
        if (!set)
            throw UsageError(QStringLiteral("There is no parameter set \"%1\".").arg(name));
        return *set;
    };
    const QString format = line.format();

    if (sub.name == QLatin1String("list")) {
        if (format == QLatin1String("json")) {
            QStringList entries;
            // The input count of each set comes from loading all of its inputs.
            for (const ParameterSet& set : parameterSets(db))
                entries << QStringLiteral("  {\"name\": %1, \"inputs\": %2}")
                               .arg(jsonString(set.name))
                               .arg(parameterInputs(db, set.id).size());
            writeOut(QStringLiteral("[\n") + entries.join(QStringLiteral(",\n")) +
                     (entries.isEmpty() ? "]\n" : "\n]\n"));
            return ExitOk;
        }
        QList<QStringList> rows{
            {QStringLiteral("name"), QStringLiteral("inputs"), QStringLiteral("comments")}};
        for (const ParameterSet& set : parameterSets(db))
            rows << QStringList{set.name, QString::number(parameterInputs(db, set.id).size()), set.comments};
        writeOut(columns(rows));
        return ExitOk;
    }
    if (sub.name == QLatin1String("new")) {
        createParameterSet(db, args.at(0), line.value(QStringLiteral("comments")));
        return ExitOk;
    }
    const ParameterSet set = setNamed(args.at(0));
    if (sub.name == QLatin1String("show"))
        return showSet(db, set, format == QLatin1String("json"));
    if (sub.name == QLatin1String("add")) {
        const QString note = line.value(QStringLiteral("note"));
        // With --value the input is a site value, and any item or statistic option is refused.
        // --unit and --note remain allowed.
        if (line.isSet(QStringLiteral("value"))) {
            for (const char* option : {"table", "chemical", "material", "parameter", "field", "statistic",
                                       "row", "kind", "origin", "condition"}) {
                if (line.isSet(QLatin1String(option)))
                    throw UsageError(QStringLiteral("set: a site value (--value) takes no --%1.")
                                         .arg(QLatin1String(option)));
            }
            addSiteInput(db, set.id, args.at(1), siteFigureOf(line), note);
        } else {
            // Without --value, a selection needs at least --table; selectionOf checks the rest of
            // the item options.
            if (!line.isSet(QStringLiteral("table")))
                throw UsageError(QStringLiteral("set: add needs --table and its item options, or --value."));
            addSelectionInput(db, set.id, args.at(1), selectionOf(db, line), note);
        }
        return ExitOk;
    }
    if (sub.name == QLatin1String("calc")) {
        CalculationDefinition c;
        c.calculation = args.at(2);
        // The arguments after the calculation name are INPUT=LABEL pairs. A missing '=' (index -1)
        // or a leading one ("=Koc") gives index 0 or less, and a trailing one ("koc=") leaves
        // nothing after it; all three are refused. "koc=Koc" splits at index 3 into "koc" and
        // "Koc".
        for (const QString& pair : args.mid(3)) {
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            if (equals <= 0 || equals + 1 >= pair.size())
                throw UsageError(
                    QStringLiteral("set: calc takes its inputs as INPUT=LABEL, not '%1'.").arg(pair));
            c.inputs.insert(pair.left(equals).trimmed(), pair.mid(equals + 1).trimmed());
        }
        addCalculationInput(db, set.id, args.at(1), c, line.value(QStringLiteral("note")));
        return ExitOk;
    }
    if (sub.name == QLatin1String("check")) {
        const QList<InputCheck> checks = checkParameterSet(db, set.id);
        writeOut(format == QLatin1String("json") ? checkJson(checks) : checkText(checks));
        // Exit status 3 tells scripts that at least one input is stale, even though the report was
        // written.
        return anyStale(checks) ? ExitStale : ExitOk;
    }
    if (sub.name == QLatin1String("update")) {
        // A stale input with no problem and a new figure counts as taken and is printed old ->
        // new. Any other stale input is listed as kept, together with its problem.
        const QList<InputCheck> checks = updateParameterSet(db, set.id);
        QStringList kept;
        int taken = 0;
        for (const InputCheck& c : checks) {
            if (!c.stale)
                continue;
            if (c.problem.isEmpty() && c.newValue) {
                ++taken;
                writeOut(QStringLiteral("%1: %2 -> %3\n")
                             .arg(c.label, optionalNumber(c.oldValue), number(*c.newValue)));
            } else {
                kept << QStringLiteral("%1 (%2)").arg(c.label, c.problem);
            }
        }
        // When any input is kept, the kept inputs go to standard error and the status is 3, as for
        // check.
        if (!kept.isEmpty()) {
            writeErr(QStringLiteral("%1: kept as they were: %2\n")
                         .arg(programName(), kept.join(QStringLiteral("; "))));
            return ExitStale;
        }
        // The "current" message is printed only when nothing was taken and nothing was kept.
        if (taken == 0)
            writeOut(QStringLiteral("Every input is current.\n"));
        return ExitOk;
    }
    if (sub.name == QLatin1String("export")) {
        if (format == QLatin1String("json")) {
            writeOut(parameterSetJson(db, set));
        } else if (format == QLatin1String("csv")) {
            writeOut(parameterSetCsv(db, set));
        } else {
            BibliographyFormat bibliography = BibliographyFormat::Citations;
            if (line.isSet(QStringLiteral("bibliography"))) {
                const QString chosen =
                    pickChoice(line.value(QStringLiteral("bibliography")).trimmed(),
                               {QStringLiteral("citations"), QStringLiteral("bibtex"), QStringLiteral("ris")},
                               QStringLiteral("bibliography"));
                // pickChoice has already limited the choice to these three, so citations is the
                // only remaining case.
                bibliography = chosen == QLatin1String("bibtex") ? BibliographyFormat::BibTeX
                               : chosen == QLatin1String("ris")  ? BibliographyFormat::Ris
                                                                 : BibliographyFormat::Citations;
            }
            writeOut(parameterSetMarkdown(db, set, bibliography));
        }
        return ExitOk;
    }
    if (sub.name == QLatin1String("remove")) {
        const std::optional<ParameterInput> input =
            findParameterInput(parameterInputs(db, set.id), args.at(1));
        if (!input)
            throw UsageError(
                QStringLiteral("The parameter set \"%1\" has no input \"%2\".").arg(set.name, args.at(1)));
        removeParameterInput(db, input->id);
        return ExitOk;
    }
    if (sub.name == QLatin1String("rename")) {
        renameParameterSet(db, set.id, args.at(1));
        return ExitOk;
    }
    // Only delete reaches this line: runSet lets through only names from the table, and every
    // other name returns above.
    deleteParameterSet(db, set.id);
    return ExitOk;
}

} // namespace

// Declares the options, parses, and checks the subcommand, the number of its arguments, its
// options and the format before anything opens the database.
int runSet(const QStringList& arguments)
{
    CommandLine line(QStringLiteral("set"), usageText(), descriptionText());
    line.addDatabaseOption();
    addItemOptions(line, true);
    addValueFilterOptions(line);
    line.addValueOption(
        QStringLiteral("unit"), QStringLiteral("UNIT"),
        QStringLiteral("add: the unit of the figure (of a selection: by default the first unit "
                       "the window offers; of a site value: none for a dimensionless figure)."));
    line.addValueOption(QStringLiteral("statistic"), QStringLiteral("S"),
                        QStringLiteral("add: how the rows are combined: ") +
                            selectionStatisticNames().join(QStringLiteral(", ")) +
                            QStringLiteral(" (default arithmetic; row takes one row, --row)."));
    line.addValueOption(QStringLiteral("row"), QStringLiteral("ID"),
                        QStringLiteral("add: the key of the one row taken (as 'list' shows it)."));
    line.addValueOption(QStringLiteral("value"), QStringLiteral("X"),
                        QStringLiteral("add: a site value, written with a dot."));
    line.addValueOption(QStringLiteral("note"), QStringLiteral("TEXT"),
                        QStringLiteral("add, calc: a note kept with the input."));
    line.addValueOption(QStringLiteral("comments"), QStringLiteral("TEXT"),
                        QStringLiteral("new: comments kept with the set."));
    line.addFormatOptions(
        {QStringLiteral("text"), QStringLiteral("json"), QStringLiteral("csv"), QStringLiteral("md")},
        QStringLiteral("list, show, check: text (the default) or json; export: json, csv or md "
                       "(the default)."),
        QStringLiteral("The same as --format json."));
    line.addValueOption(
        QStringLiteral("bibliography"), QStringLiteral("STYLE"),
        QStringLiteral("export --format md: the references as citations (the default), bibtex "
                       "or ris."));
    line.addPositional(QStringLiteral("SUBCOMMAND"),
                       QStringLiteral("list, new, show, add, calc, check, update, "
                                      "export, remove, rename or delete."));
    // When parse returns false, the command ends with ExitOk and no subcommand runs.
    if (!line.parse(arguments, 64))
        return ExitOk;

    const QStringList positional = line.positional();
    if (positional.isEmpty())
        throw UsageError(
            QStringLiteral("set: which subcommand? '%1 set --help' lists them.").arg(programName()));
    const Subcommand* sub = nullptr;
    // The last entry with a matching name wins; the names in the table are distinct.
    for (const Subcommand& candidate : subcommands()) {
        if (candidate.name == positional.first())
            sub = &candidate;
    }
    if (!sub)
        throw UsageError(QStringLiteral("set: unknown subcommand '%1'; '%2 set --help' lists them.")
                             .arg(positional.first(), programName()));
    const QStringList args = positional.mid(1);
    // For example, "set show" with no name is refused as "set show takes 1 argument(s), not 0".
    if (sub->positional >= 0 && args.size() != sub->positional)
        throw UsageError(QStringLiteral("set %1 takes %2 argument(s), not %3.")
                             .arg(sub->name)
                             .arg(sub->positional)
                             .arg(args.size()));
    // calc needs NAME, LABEL and CALC; the INPUT=LABEL pairs after them are not counted here.
    if (sub->positional < 0 && args.size() < 3)
        throw UsageError(QStringLiteral("set calc takes NAME LABEL CALC INPUT=LABEL..."));
    static const QStringList general{QStringLiteral("db")};
    static const QStringList allOptions{"table",    "chemical",  "material", "parameter",    "field",
                                        "unit",     "statistic", "row",      "value",        "note",
                                        "comments", "json",      "format",   "bibliography", "kind",
                                        "origin",   "condition"};
    // Any option of this list that is set but not in the subcommand's entry is refused. --db is
    // not in the list, so every subcommand accepts it.
    for (const QString& option : allOptions) {
        if (line.isSet(option) && !sub->options.contains(option))
            throw UsageError(QStringLiteral("set %1 takes no --%2.").arg(sub->name, option));
    }
    const QString format = line.format();
    const bool exporting = sub->name == QLatin1String("export");
    // export refuses only an explicit --format text, since the default text means md there. Every
    // other subcommand refuses csv and md.
    if (exporting ? format == QLatin1String("text") && line.isSet(QStringLiteral("format"))
                  : format == QLatin1String("csv") || format == QLatin1String("md"))
        throw UsageError(QStringLiteral("set %1 writes no %2.").arg(sub->name, format));
    // Together with the option table, this leaves --bibliography only for export with md or the
    // default format.
    if (line.isSet(QStringLiteral("bibliography")) && format != QLatin1String("md") &&
        format != QLatin1String("text"))
        throw UsageError(QStringLiteral("set export: --bibliography goes with --format md."));
    // A refusal from the data layer is reported like a usage error.
    try {
        return runSetCommand(*sub, line, args);
    } catch (const InputRefused& e) {
        throw UsageError(e.message());
    }
}

} // namespace strativa::cli
