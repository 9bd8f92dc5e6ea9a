/*
 * Reads the item options of a command line (table, chemical, material, soil parameter, field and
 * value filters), checks them against what the chosen parameter table takes, and builds an
 * ItemSelection. The checks come first and need no database: itemRequestOf runs prepareSelection
 * and valueFilterOf. Then openItems opens the database and resolveItems turns the typed names into
 * ids and fills the key that valueQueryLines passes to the table. fieldRequestOf goes on from
 * there for commands that work on one field, adding its display name, its units and the unit to
 * report in.
 */
#include "ItemSelection.h"

#include "CliSupport.h"
#include "NameLookup.h"
#include "calc/UnitConversion.h"
#include "calc/UnitInput.h"
#include "calc/WordChoice.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"

#include <QHash>

namespace strativa::cli {

namespace {

// Command-line names of the fields of tables with more than one.
struct FieldName {
    QString option;
    QString label;
};
const QList<FieldName>& fieldNames()
{
    // An option is offered for a table only when its label equals one of the table's field labels
    // exactly.
    static const QList<FieldName> names{
        {"dispersivity", "Dispersivity"},      {"distance", "Distance"},
        {"viscosity", "Kinematic Viscosity"},  {"density", "Density"},
        {"solubility", "Solubility"},          {"logkow", "Log Kow"},
        {"vapourpressure", "Vapour Pressure"}, {"henry", "Henry's Coefficient"}};
    return names;
}

// Options come in fieldNames order, not the table's; Dispersivity gives dispersivity and distance.
QStringList fieldOptionsOf(const ParameterTable& table)
{
    QStringList options;
    for (const FieldName& name : fieldNames()) {
        for (const ValueField& field : table.fields) {
            if (field.label == name.label)
                options << name.option;
        }
    }
    return options;
}

// pickChoice matches the typed word against the table's options; the option it picks is mapped
// back to its label and to the table's field of that label.
const ValueField* fieldByOption(const ParameterTable& table, const QString& option)
{
    const QString chosen =
        pickChoice(option, fieldOptionsOf(table), QStringLiteral("field of %1").arg(table.table));
    for (const FieldName& name : fieldNames()) {
        if (name.option == chosen)
            return &table.field(name.label);
    }
    return nullptr;
}

bool takesChemical(const ParameterTable& table)
{
    return table.itemKinds.contains(ItemKind::Chemical);
}

bool takesMaterial(const ParameterTable& table)
{
    return table.itemKinds.contains(ItemKind::Material);
}

// Checks both ways: an option the table needs but was not given, and one it does not take but was
// given.
void requireOption(bool given, bool wanted, const QString& option, const QString& table)
{
    if (wanted && !given)
        throw UsageError(QStringLiteral("The table %1 needs --%2.").arg(table, option));
    if (!wanted && given)
        throw UsageError(QStringLiteral("The table %1 takes no --%2.").arg(table, option));
}

} // namespace

QStringList parameterTableNames()
{
    QStringList names;
    for (ParameterKind kind : parameterKinds())
        names << parameterTable(kind).table;
    return names;
}

QString itemOptionsHelp()
{
    return QStringLiteral("Tables and their options: Soil Properties (--material, --parameter), Adsorption "
                          "(--chemical, --material), Dispersivity (--material, --field), Half-Life and "
                          "Drinking Water Standard (--chemical), Chemical Properties (--chemical, --field).");
}

void addItemOptions(CommandLine& line, bool withField)
{
    line.addValueOption(QStringLiteral("table"), QStringLiteral("TABLE"),
                        QStringLiteral("The parameter table, by its window title (") +
                            parameterTableTitles().join(QStringLiteral(", ")) +
                            QStringLiteral(") or stored name, in any letter case."));
    line.addValueOption(
        QStringLiteral("chemical"), QStringLiteral("NAME"),
        QStringLiteral("The chemical, by name, synonym or CAS number (Adsorption, Half-Life, Drinking Water "
                       "Standard, Chemical Properties)."));
    line.addValueOption(QStringLiteral("material"), QStringLiteral("NAME"),
                        QStringLiteral("The material (Soil Properties, Adsorption, Dispersivity)."));
    line.addValueOption(QStringLiteral("parameter"), QStringLiteral("CODE"),
                        QStringLiteral("The soil property of Soil Properties: HC, PO, SY or SS."));
    if (withField) {
        line.addValueOption(
            QStringLiteral("field"), QStringLiteral("FIELD"),
            QStringLiteral("The field of Dispersivity (dispersivity, distance) or Chemical Properties "
                           "(viscosity, density, solubility, logkow, vapourpressure, henry)."));
    }
}

ItemOptions itemOptionsOf(const CommandLine& line, bool withField)
{
    ItemOptions options;
    // Names as typed, without the blanks a copied name brings along.
    options.table = line.required(QStringLiteral("table")).trimmed();
    options.chemical = line.value(QStringLiteral("chemical")).trimmed();
    options.material = line.value(QStringLiteral("material")).trimmed();
    options.parameter = line.value(QStringLiteral("parameter")).trimmed();
    if (withField)
        options.field = line.value(QStringLiteral("field")).trimmed();
    return options;
}

ItemSelection prepareSelection(const ItemOptions& options, bool needField, bool materialOptional)
{
    ItemSelection selection;
    selection.table = &requireParameterTable(options.table);
    const ParameterTable& table = *selection.table;

    requireOption(!options.chemical.isEmpty(), takesChemical(table), QStringLiteral("chemical"), table.table);
    // The caller may allow a missing material only for a table that takes both a chemical and a
    // material; then a missing --material passes the check.
    const bool materialOpen = materialOptional && takesChemical(table) && takesMaterial(table);
    requireOption(!options.material.isEmpty() || materialOpen, takesMaterial(table),
                  QStringLiteral("material"), table.table);
    // A table with parameter codes (Soil Properties) needs --parameter; every other table rejects
    // it.
    const bool soil = !table.parameterCodes.isEmpty();
    requireOption(!options.parameter.isEmpty(), soil, QStringLiteral("parameter"), table.table);
    if (soil)
        selection.parameterCode =
            pickChoice(options.parameter, table.parameterCodes, QStringLiteral("parameter"));

    // With several fields, --field is demanded only when needField is set; otherwise
    // selection.field stays unset unless --field was given, so later users of field must only be
    // reached with needField.
    if (table.fields.size() > 1) {
        if (needField && options.field.isEmpty())
            throw UsageError(QStringLiteral("The table %1 needs --field (one of: %2).")
                                 .arg(table.table, fieldOptionsOf(table).join(QStringLiteral(", "))));
        if (!options.field.isEmpty())
            selection.field = fieldByOption(table, options.field);
    } else {
        // A single-field table rejects --field and always uses its first field.
        requireOption(!options.field.isEmpty(), false, QStringLiteral("field"), table.table);
        selection.field = &table.fields.first();
    }
    return selection;
}

void resolveItems(Database& db, const ItemOptions& options, ItemSelection& selection)
{
    const ParameterTable& table = *selection.table;
    QStringList described;
    // ids follow itemKinds order: the first kind fills itemId and the second secondItemId, and any
    // further kinds are ignored.
    int ids[2] = {0, 0};
    for (int i = 0; i < table.itemKinds.size() && i < 2; ++i) {
        const ItemKind kind = table.itemKinds.at(i);
        const QString& name = kind == ItemKind::Chemical ? options.chemical : options.material;
        if (name.isEmpty())
            continue; // an item left open (every material of a chemical)
        ids[i] = itemIdByName(db, kind, name);
        // Each piece is the kind's name in lower case followed by the name as typed; the pieces
        // are joined with " and ".
        described << catalogueOf(kind).kindName.toLower() + QLatin1Char(' ') + name;
    }
    selection.key.itemId = ids[0];
    selection.key.secondItemId = ids[1];
    selection.key.parameterCode = selection.parameterCode;
    // Looked up in the database, so it can only be filled here and not in prepareSelection.
    selection.key.valueFieldsStored = valueFieldsStored(db, table);
    selection.description = described.join(QStringLiteral(" and "));
}

void addValueFilterOptions(CommandLine& line)
{
    line.addValueOption(QStringLiteral("kind"), QStringLiteral("KINDS"),
                        QStringLiteral("Only rows of these kinds, comma-separated: ") +
                            valueKinds().join(QStringLiteral(", ")) + QLatin1Char('.'));
    line.addValueOption(QStringLiteral("origin"), QStringLiteral("ORIGINS"),
                        QStringLiteral("Only rows of these origins, comma-separated: ") +
                            valueOrigins().join(QStringLiteral(", ")) + QLatin1Char('.'));
    line.addValueOption(QStringLiteral("condition"), QStringLiteral("CONDITIONS"),
                        QStringLiteral("Only rows of these conditions, comma-separated, in any letter case "
                                       "(Drinking Water Standard: its standard types)."));
}

namespace {

// The comma-separated words of an option; each must be one of allowed when that is given.
QStringList optionWords(const CommandLine& line, const QString& option, const QStringList& allowed)
{
    QStringList words;
    // An absent option gives no words, so its part of the filter is empty.
    if (!line.isSet(option))
        return words;
    for (const QString& part : line.value(option).split(QLatin1Char(','))) {
        const QString word = part.trimmed();
        // A leading, trailing or doubled comma, as in "a,,b", is rejected.
        if (word.isEmpty())
            throw UsageError(
                QStringLiteral("--%1: an empty word in the list; separate words with a single \",\".")
                    .arg(option));
        // With no allowed list (conditions), the words are kept as typed.
        if (allowed.isEmpty()) {
            words << word;
            continue;
        }
        // allowedWord returns the allowed spelling of the word; an empty result means no allowed
        // word matches.
        const QString known = allowedWord(word, allowed);
        if (known.isEmpty())
            throw UsageError(QStringLiteral("Unknown %1 '%2' (one of: %3)")
                                 .arg(option, word, allowed.join(QStringLiteral(", "))));
        words << known;
    }
    return words;
}

} // namespace

ValueFilter valueFilterOf(const CommandLine& line, const ParameterTable& table)
{
    ValueFilter filter;
    filter.kinds = optionWords(line, QStringLiteral("kind"), valueKinds());
    filter.origins = optionWords(line, QStringLiteral("origin"), valueOrigins());
    filter.conditions = optionWords(line, QStringLiteral("condition"), {});
    // Checked after parsing, so a command given no filter passes on any table.
    if (!filter.isEmpty() && !table.hasValueFields())
        throw UsageError(
            QStringLiteral("The table %1 has no kinds, origins or conditions.").arg(table.table));
    return filter;
}

QStringList ItemSelection::valueQueryLines() const
{
    return table->valueRowLines(key);
}

QString ItemSelection::listedWhere() const
{
    // The WHERE clause of the same query the rows are listed with.
    return WhereClauseOf(valueQueryLines().join(QLatin1Char('\n')));
}

ItemRequest itemRequestOf(const CommandLine& line, bool withField, bool materialOptional)
{
    ItemRequest request;
    request.dbPath = line.required(QStringLiteral("db"));
    request.options = itemOptionsOf(line, withField);
    // Field use is needed exactly when the command reads --field.
    request.selection = prepareSelection(request.options, withField, materialOptional);
    request.selection.key.filter = valueFilterOf(line, *request.selection.table);
    return request;
}

void openItems(Database& db, ItemRequest& request)
{
    openDatabase(db, request.dbPath);
    resolveItems(db, request.options, request.selection);
}

FieldUnits unitsOf(const ItemSelection& selection)
{
    return fieldUnitsOf(*selection.table, *selection.field, selection.parameterCode);
}

QString fieldNameOf(const ItemSelection& selection)
{
    static const QHash<QString, QString> soilNames{{"HC", "Hydraulic Conductivity"},
                                                   {"PO", "Porosity"},
                                                   {"SY", "Specific Yield"},
                                                   {"SS", "Specific Storage"}};
    // A code missing from soilNames gives an empty name.
    if (!selection.parameterCode.isEmpty())
        return soilNames.value(selection.parameterCode);
    // An unlabelled field is named by its table's title.
    return selection.field->label.isEmpty() ? selection.table->title : selection.field->label;
}

FieldRequest fieldRequestOf(const CommandLine& line)
{
    // Built with withField set, so selection.field is always set before the name and units are
    // read.
    FieldRequest request{itemRequestOf(line, true), {}, {}, {}};
    const ItemSelection& selection = request.items.selection;
    request.name = fieldNameOf(selection);
    request.units = unitsOf(selection);
    request.unit = targetUnit(request.units, line.value(QStringLiteral("unit")), request.name);
    return request;
}

QString targetUnit(const FieldUnits& units, const QString& requested, const QString& fieldName)
{
    // No unit column: the field has one fixed unit or none, and --unit may only repeat it.
    if (units.unitColumn.isEmpty()) {
        if (requested.isEmpty() || requested == units.fixedUnit)
            return units.fixedUnit;
        if (units.fixedUnit.isEmpty())
            throw UsageError(QStringLiteral("%1 has no unit; leave out --unit.").arg(fieldName));
        throw UsageError(QStringLiteral("%1 is kept in %2 only; it cannot be averaged in '%3'.")
                             .arg(fieldName, units.fixedUnit, requested));
    }
    if (requested.isEmpty())
        return units.units.value(0);
    // The window's units and the other units of their quantity, as written or in another spelling.
    QStringList allowed = units.units;
    // The allowed units are the window's own plus every unit convertible with the first, each only
    // once.
    for (const QString& unit : unitsConvertibleWith(units.units.value(0))) {
        if (!allowed.contains(unit))
            allowed << unit;
    }
    const UnitMatch match = matchUnit(requested, allowed);
    if (match.found())
        return match.unit;
    // An ambiguous match names its candidates, but the message still lists only the window's
    // units.
    if (match.kind == UnitMatch::Ambiguous)
        throw UsageError(QStringLiteral("Ambiguous unit '%1' for %2: it may mean %3 (one of: %4)")
                             .arg(requested, fieldName, wordChoice(match.candidates),
                                  units.units.join(QStringLiteral(", "))));
    throw UsageError(QStringLiteral("Unknown unit '%1' for %2 (one of: %3)")
                         .arg(requested, fieldName, units.units.join(QStringLiteral(", "))));
}

} // namespace strativa::cli
