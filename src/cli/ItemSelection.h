#pragma once

#include "data/FieldUnits.h"
#include "data/ParameterTables.h"

#include <QString>
#include <QStringList>

namespace strativa {
class Database;
}

namespace strativa::cli {

class CommandLine;

// The options that pick the value rows of one item, as given on the command line.
struct ItemOptions {
    QString table;    // a schema name: "HalfLife", "SoilParameter", ...
    QString chemical; // names, matched without regard to letter case
    QString material;
    QString parameter; // soil property code
    QString field;     // "dispersivity", "density", ...
};

// --table, --chemical, --material, --parameter and, withField, --field.
void addItemOptions(CommandLine& line, bool withField);
// "Tables and their options: ...", by window title, for the help of average and stats.
QString itemOptionsHelp();

ItemOptions itemOptionsOf(const CommandLine& line, bool withField);

// The rows a parameter window lists for one item, and the field its average box averages.
struct ItemSelection {
    const ParameterTable* table = nullptr;
    QString parameterCode;             // soil properties only
    const ValueField* field = nullptr; // the averaged field; the table's first when it has one
    ValueRowKey key;                   // filled by resolveItems()
    QString description;               // "chemical Benzene", for messages

    // The window's value query for the item, without a sort line.
    QStringList valueQueryLines() const;
    // Its WHERE part, which the average box cuts from it.
    QString listedWhere() const;
};

// Checks the table, the options it needs and the field, without the database. Unknown tables and
// fields, missing options and options the table does not take throw UsageError. With
// materialOptional, a table of chemicals and materials (Adsorption) may leave the material open.
ItemSelection prepareSelection(const ItemOptions& options, bool needField, bool materialOptional = false);

// Finds the named items in the catalogues; an unknown name throws UsageError.
void resolveItems(Database& db, const ItemOptions& options, ItemSelection& selection);

// What a command on one item's value rows (list, mean, stats) reads from its parsed line: the
// database of --db, the item options and their selection limited by --kind, --origin and
// --condition. Checked without the database (prepareSelection, valueFilterOf), so that a wrong
// option is told before the database is opened.
struct ItemRequest {
    QString dbPath;
    ItemOptions options;
    ItemSelection selection;
};
ItemRequest itemRequestOf(const CommandLine& line, bool withField, bool materialOptional = false);
// Opens the request's database in db and finds its items there (resolveItems).
void openItems(Database& db, ItemRequest& request);

// How the averaged field handles units.
FieldUnits unitsOf(const ItemSelection& selection);

// The name messages give the averaged or described field: a soil property's own name, else the
// field's label or the table's title.
QString fieldNameOf(const ItemSelection& selection);

// The rows of one value field of one item and the unit their figures are given in: --unit,
// checked against the field, or the field's first unit.
struct FieldRequest {
    ItemRequest items;
    QString name; // fieldNameOf
    FieldUnits units;
    QString unit;
};
FieldRequest fieldRequestOf(const CommandLine& line);

// The unit a mean is given in: requested, or the default when empty. A unit the field's values
// cannot be converted into throws UsageError.
QString targetUnit(const FieldUnits& units, const QString& requested, const QString& fieldName);

// --kind, --origin and --condition: the value fields a command's rows are limited to.
void addValueFilterOptions(CommandLine& line);
// The filter the options give (empty: every row). Kinds and origins are checked against their
// words (letter case ignored; an unknown one throws UsageError listing the allowed ones);
// conditions are taken as typed. A filter for a table without value fields throws UsageError.
ValueFilter valueFilterOf(const CommandLine& line, const ParameterTable& table);

// The six parameter tables by schema name, in menu order.
QStringList parameterTableNames();

} // namespace strativa::cli
