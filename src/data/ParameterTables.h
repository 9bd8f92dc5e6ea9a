#pragma once

#include "ValueKinds.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace strativa {

class Database;

// The six parameter kinds, each described once: table and key names, the value/unit column pairs,
// the units offered, the query texts that list the items of a table and the value rows of one
// item, the window that shows the kind (objectName, section in "gwconfig.ini", design width,
// toolbar button and View menu item), its spreadsheet export and its literature CSV file. The
// windows, the main window, the export, the importer and the command-line tool read these rather
// than repeating them, so a further kind is one more descriptor and its window class (which the
// main window's factory and toolbar picture name by kind).
// Every table and column name here is a schema name; query texts hold only fixed text and
// integer ids.

enum class ParameterKind {
    SoilProperties,
    Adsorption,
    Dispersivity,
    HalfLife,
    DrinkingWater,
    ChemicalProperties
};

enum class ItemKind { Material, Chemical };

// The catalogue behind an item kind.
struct ItemCatalogue {
    QString kindName;   // "Material" / "Chemical"
    QString table;      // MATERIAL / CHEMICAL
    QString nameColumn; // Material / Chemical
    QString codeColumn; // Cod_Material / Cod_Chemical
};
const ItemCatalogue& catalogueOf(ItemKind kind);

// One quantity of a row: a number column and, where the quantity has units, its unit column.
// The alias is the name the value query reads the column under (the base name when none).
struct ValueField {
    QString label;       // "Dispersivity", "Density", ...; empty for the single field of a table
    QString valueColumn; // base column in the parameter table
    QString valueAlias;
    QString unitColumn; // empty: dimensionless or fixed unit
    QString unitAlias;
    QStringList units; // the units offered for this field
};

// What selects the value rows: the item id (Adsorption: the material id, with the chemical id in
// secondItemId) and, for soil properties, the property code ("HC", "PO", "SY", "SS").
// valueFieldsStored false: the database lacks the value fields (a version-1 file opened read-only),
// which the rows then read as null; hasValueFields() tells. filter: the kinds, origins and
// conditions the rows are limited to.
struct ValueRowKey {
    int itemId = 0;
    int secondItemId = 0;
    QString parameterCode;
    bool valueFieldsStored = true;
    ValueFilter filter = {};
};

// A property stored in a table's Parameter column (soil properties): its code, its name as
// messages write it, and its units (none: a fraction between 0 and 1).
struct PropertyCode {
    QString code; // "HC"
    QString name; // "hydraulic conductivity"
    QStringList units;
};

// One column of a kind's literature CSV file. The importer checks a row's cells in the order of
// the columns; a header lists the required columns first, then the optional ones.
struct CsvColumn {
    enum class Kind {
        Item,       // a material or chemical by name (itemKind), stored as its key
        Text,       // stored as written; an empty cell as null
        Number,     // a number with a point as decimal separator; an empty cell as null
        Unit,       // one of units (another spelling of one is taken for it); an empty cell as null
        Code,       // one of the table's property codes, stored in upper case
        CodeUnit,   // the unit of the row's property code; none for a fraction, whose number
                    // (numberColumn) must then lie between 0 and 1
        Reference,  // a ref_key of references.csv with the table's reference type
        References, // ref_keys separated by ";", linked to the row through EPA_REF
        Word,       // one of words (letter case ignored, stored as the list spells it); no words:
                    // free text; an empty cell as null
    };
    QString name; // the header, lower case
    Kind kind = Kind::Text;
    QString column; // the schema column the cell is stored in (References: none)
    bool required = false;
    ItemKind itemKind = ItemKind::Material; // Item
    // Unit: what the units measure, as messages name it ("length"); Code: what a code names
    // ("soil parameter").
    QString quantity;
    QStringList units; // Unit
    // Unit that is not required: the number column whose value requires it. CodeUnit: the
    // number column a fraction must keep between 0 and 1.
    QString numberColumn;
    // Number: the value may start with a qualifier ("<0.5"), stored in the Qualifier column.
    bool qualified = false;
    QStringList words; // Word
};

// One column of a window's value grid: the value-row field shown, its heading, design width and
// the expression the rows are sorted by when its heading is clicked.
struct GridColumn {
    QString field;
    QString heading;
    int width = 80;
    QString sortKey;
    // The heading before the first click, where it differs from the sort heading above.
    QString designHeading;
    // Kind, qualifier, origin or condition: shown after the window's own columns, which alone
    // set the grid's width (these are scrolled to).
    bool valueField = false;
};

// One column of a value table, described once: where it comes from and how the value-row query,
// the export, the literature file and the window's grid show it. A table lists its columns in
// the order of its export (and of its value rows); the file and the grid place theirs by number.
struct TableColumn {
    enum class Role {
        Stored,     // a column of the table
        Joined,     // a column of a joined table (an item's name, a citation): read and exported
        FileOnly,   // only in the literature file (the reference keys of linked references)
        ValueField, // kind, qualifier, origin, condition: null where the database lacks them,
                    // exported only when asked for
    };
    QString name; // the stored name; Joined: with its table ("REFERENCE.Reference")
    Role role = Role::Stored;
    QString readAs;   // its name in the value rows; empty: not read
    QString exportAs; // its heading in the export; empty: not exported
    CsvColumn csv;    // csv.name empty: not in the file
    int csvPosition = 0;
    QString gridHeading; // empty: not in the grid
    int gridWidth = 0;
    int gridPosition = 0;
    QString gridDesignHeading;
};

struct ParameterTable {
    ParameterKind kind;
    QString title;        // "Half-Life"
    QString table;        // HalfLife
    QString rowIdColumn;  // HalfLifeID
    QString itemIdColumn; // ChemicalId (Adsorption: MaterialId; the chemical is secondItemIdColumn)
    QList<ItemKind> itemKinds;
    QString secondItemIdColumn;
    QList<ValueField> fields;   // the first is the field a window averages by default
    QString referenceType;      // "HL"
    QString referenceColumn;    // ReferenceID; empty: the references are linked through EPA_REF
    QStringList units;          // the units of the window's lists
    QStringList parameterCodes; // soil properties only: the codes of propertyCodes
    QList<PropertyCode> propertyCodes;
    // The item list (id column, name column), ordered by name. parameterCode as in ValueRowKey.
    std::function<QStringList(const QString& parameterCode)> itemQueryLines;

    // The columns, and what the queries join: the value rows read the columns with readAs from
    // valueRowFrom, limited by the lines of valueRowWhere; the export reads those with exportAs
    // from exportFrom. deriveFromColumns() makes the queries, the file's and the grid's columns.
    QList<TableColumn> columns;
    QString valueRowFrom;
    std::function<QStringList(const ValueRowKey& key)> valueRowWhere;
    QString exportFrom;
    // The column a filter's conditions are matched in (empty: the table has no value fields).
    QString conditionColumn;

    // The value rows of one item, without a sort line.
    std::function<QStringList(const ValueRowKey& key)> valueRowLines;
    // The window's value grid.
    QList<GridColumn> gridColumns;

    // The window (its caption is the title): objectName, its section in "gwconfig.ini" and the
    // width recorded there, the toolbar button that opens it and the View menu item.
    QString objectName;    // "frmHalfLife"
    QString layoutSection; // "HALF_LIFE"
    int designWidth = 0;
    QString toolButtonName; // "btnHalfLife"
    QString toolHint;       // "Half-Life"
    QString menuItemName;   // "mnuHalfLife"
    QString menuText;       // "Half-Life"

    // The spreadsheet export (its caption is the title): the menu item's objectName and the
    // query, which lists the rows with their item names and citation texts. Joined rows list only
    // value rows whose item and reference both exist. Aliases with parentheses or slashes are
    // quoted the standard way, which every engine we run on accepts. A key that also appears
    // inside a bracketed join is named explicitly: SQLite otherwise titles the second of two
    // same-named columns there "ReferenceID:1".
    QString exportName; // "HalfLife2"
    QString exportSql;
    // The same with the value fields appended (the export's "with value fields" option).
    QString exportSqlWithValueFields;

    // The literature CSV file of the kind and its columns.
    QString csvFile; // "half_life.csv"
    QList<CsvColumn> csvColumns;

    const ValueField& field(const QString& label) const;
    bool hasValueFields() const { return !conditionColumn.isEmpty(); }
    const ItemCatalogue& catalogue() const { return catalogueOf(itemKinds.first()); }
};

// A kind's table, its derived parts worked out on first use, so a command that needs one table
// does not pay for all six.
const ParameterTable& parameterTable(ParameterKind kind);
// A kind's window title and stored table name, without working out the rest of the table.
QString parameterTableTitle(ParameterKind kind);
QString parameterTableName(ParameterKind kind);
// Fills valueRowLines, exportSql, exportSqlWithValueFields, csvColumns and gridColumns from the
// table's columns.
void deriveFromColumns(ParameterTable& table);
// The export query of table, with the value fields appended when asked for (read as null where
// the database lacks them), limited to the rows of filter.
QString exportSqlOf(const ParameterTable& table, bool withValueFields, bool valueFieldsStored = true,
                    const ValueFilter& filter = {});
// Whether the database's table has the value fields (a version-1 file opened read-only has not).
bool valueFieldsStored(Database& db, const ParameterTable& table);
// Every kind, in the order of the toolbar, the menus, the exports and the reference types.
const QList<ParameterKind>& parameterKinds();
// The kind whose references carry this type code ("HL"), or nullptr.
const ParameterTable* parameterTableOfReferenceType(const QString& code);

// The material list of the Adsorption window: the materials with adsorption rows of one chemical
// (0: none), ordered by name; columns MaterialId and Material.
QStringList adsorptionMaterialLines(int chemicalId);

// The unit lists shared by several tables and fields.
const QStringList& lengthUnits();
const QStringList& concentrationUnits();
const QStringList& densityUnits();
const QStringList& solubilityUnits();
// The units a soil property is kept in: hydraulic conductivity ("HC") and specific storage ("SS");
// porosity and specific yield are fractions without units (an empty list).
const QStringList& soilUnits(const QString& parameterCode);

} // namespace strativa
