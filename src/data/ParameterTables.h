#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace strativa {

// The six parameter tables as the windows and the command-line tool both see them: table and
// key names, the value/unit column pairs, the units offered, and the query texts that list the
// items of a table and the value rows of one item. Every name here is a schema name; query texts
// hold only fixed text and integer ids.

enum class ParameterKind { SoilProperties, Adsorption, Dispersivity, HalfLife, DrinkingWater, ChemicalProperties };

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
    QString unitColumn;  // empty: dimensionless or fixed unit
    QString unitAlias;
    QStringList units;   // the units offered for this field
};

// What selects the value rows: the item id (Adsorption: the material id, with the chemical id in
// secondItemId) and, for soil properties, the property code ("HC", "PO", "SY", "SS").
struct ValueRowKey {
    int itemId = 0;
    int secondItemId = 0;
    QString parameterCode;
};

struct ParameterTable {
    ParameterKind kind;
    QString title;         // "Half-Life"
    QString table;         // HalfLife
    QString rowIdColumn;   // HalfLifeID
    QString itemIdColumn;  // ChemicalId (Adsorption: MaterialId; the chemical is secondItemIdColumn)
    QList<ItemKind> itemKinds;
    QString secondItemIdColumn;
    QList<ValueField> fields; // the first is the field a window averages by default
    QString referenceType;    // "HL"
    QStringList units;        // the units of the window's lists
    QStringList parameterCodes; // soil properties only
    // The item list (id column, name column), ordered by name. parameterCode as in ValueRowKey.
    std::function<QStringList(const QString& parameterCode)> itemQueryLines;
    // The value rows of one item, without a sort line.
    std::function<QStringList(const ValueRowKey& key)> valueRowLines;

    const ValueField& field(const QString& label) const;
    const ItemCatalogue& catalogue() const { return catalogueOf(itemKinds.first()); }
};

const ParameterTable& parameterTable(ParameterKind kind);
const QList<ParameterKind>& parameterKinds();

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
