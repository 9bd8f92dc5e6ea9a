/*
 * Describes six literature parameter tables (soil properties, adsorption, dispersivity, half-life,
 * drinking water standard and chemical properties) as ParameterTable values. Each value records
 * where every column is read, exported, placed in the import file and shown in the grid, the units
 * its value fields take, and the query lines that list its items and read their value rows. Each
 * builder writes its table by hand from small column helpers; deriveFromColumns then turns the
 * column list into export statements, ordered file and grid columns, and a value row query
 * function. parameterTable builds and derives each table once, on first use, and the unit lists
 * are also built once.
 */
#include "ParameterTables.h"

#include "Database.h"
#include "Error.h"
#include "calc/UnitConversion.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>
#include <optional>

namespace strativa {

namespace {

// Turns integer keys into query text, so only digits and a sign reach the statement.
QString id(int value)
{
    return QString::number(value);
}

// A window's unit list: the units it has always offered, then the units added to their quantity
// beyond the published conversion table, so a unit defined for a quantity reaches every list of it.
QStringList withAddedUnits(QStringList units, const char* quantity)
{
    units << addedUnits(QString::fromLatin1(quantity));
    return units;
}

// A soil property code goes into the query text, so only the known codes are accepted.
bool isSoilCode(const QString& code);

// The item list of a window: the catalogue entries that have at least one row in the parameter
// table, each once. The catalogue is walked by name and each entry probes the table's item index,
// so the engine never joins and sorts every value row only to drop the duplicates again (on a
// large table over a network that was most of the time it took to open a window). The id comes
// under the item column's name, as the value rows name it.
QStringList itemsWithRows(const QString& catalogue, const QString& nameColumn, const QString& codeColumn,
                          const QString& table, const QString& itemColumn, const QString& condition = {},
                          const QString& extraColumn = {}, bool orderByName = true)
{
    // Builds up to four lines. For example, chemicalsWithRows("HalfLife", "ChemicalId") gives
    // SELECT CHEMICAL.Cod_Chemical AS ChemicalId, CHEMICAL.Chemical, then FROM CHEMICAL, then
    // WHERE EXISTS (SELECT 1 FROM HalfLife WHERE HalfLife.ChemicalId = CHEMICAL.Cod_Chemical),
    // then ORDER BY CHEMICAL.Chemical. The condition is appended inside the EXISTS, so it must
    // start with " AND ". An extra column follows the name column after a comma.
    QStringList lines{QStringLiteral("SELECT %1.%2 AS %3, %1.%4%5")
                          .arg(catalogue, codeColumn, itemColumn, nameColumn,
                               extraColumn.isEmpty() ? QString() : QStringLiteral(", ") + extraColumn),
                      QStringLiteral("FROM %1").arg(catalogue),
                      QStringLiteral("WHERE EXISTS (SELECT 1 FROM %1 WHERE %1.%2 = %3.%4%5)")
                          .arg(table, itemColumn, catalogue, codeColumn, condition)};
    // Without this line, the rows come in whatever order the engine returns.
    if (orderByName)
        lines << QStringLiteral("ORDER BY %1.%2").arg(catalogue, nameColumn);
    return lines;
}

// Items from the MATERIAL catalogue; the condition and the extra column are passed through
// unchanged.
QStringList materialsWithRows(const QString& table, const QString& itemColumn, const QString& condition = {},
                              const QString& extraColumn = {})
{
    return itemsWithRows(QStringLiteral("MATERIAL"), QStringLiteral("Material"),
                         QStringLiteral("Cod_Material"), table, itemColumn, condition, extraColumn);
}

// Items from the CHEMICAL catalogue, with no condition and no extra column.
QStringList chemicalsWithRows(const QString& table, const QString& itemColumn, bool orderByName = true)
{
    return itemsWithRows(QStringLiteral("CHEMICAL"), QStringLiteral("Chemical"),
                         QStringLiteral("Cod_Chemical"), table, itemColumn, {}, {}, orderByName);
}

// The columns of the literature CSV files.
CsvColumn itemColumn(const char* name, ItemKind kind, const char* column)
{
    // Item columns are always required and carry the catalogue kind that checks them.
    CsvColumn c{QString::fromLatin1(name), CsvColumn::Kind::Item, QString::fromLatin1(column), true};
    c.itemKind = kind;
    return c;
}

// Whether a number is required is chosen per column; most chemical property numbers may be left
// blank.
CsvColumn numberColumn(const char* name, const char* column, bool required)
{
    return {QString::fromLatin1(name), CsvColumn::Kind::Number, QString::fromLatin1(column), required};
}

// Optional unless required is passed.
CsvColumn textColumn(const char* name, const char* column, bool required = false)
{
    return {QString::fromLatin1(name), CsvColumn::Kind::Text, QString::fromLatin1(column), required};
}

// A unit that is required, or (with numberColumn) required when that number is given.
CsvColumn unitColumn(const char* name, const char* column, const char* quantity, const QStringList& units,
                     const char* numberColumn = nullptr)
{
    // Required exactly when no number column is named. QString::fromLatin1 turns a null name into
    // an empty text, so numberColumn stays empty for units that are always required.
    CsvColumn c{QString::fromLatin1(name), CsvColumn::Kind::Unit, QString::fromLatin1(column), !numberColumn};
    c.quantity = QString::fromLatin1(quantity);
    c.units = units;
    c.numberColumn = QString::fromLatin1(numberColumn);
    return c;
}

CsvColumn referenceColumn(const char* column)
{
    // Every reference column is named ref_key in the file and is required.
    return {QStringLiteral("ref_key"), CsvColumn::Kind::Reference, QString::fromLatin1(column), true};
}

CsvColumn commentColumn(const char* name = "comment")
{
    // Optional free text kept in Comments; the chemical properties file names it "comments".
    return textColumn(name, "Comments");
}

CsvColumn qualifiedNumberColumn(const char* name, const char* column)
{
    // A required number with qualified set. The main value column of each table that has one uses
    // it; the dispersivity file's distance is a plain required number.
    CsvColumn c = numberColumn(name, column, true);
    c.qualified = true;
    return c;
}

// The literature file's word columns: checked against a vocabulary, or free text.
CsvColumn wordColumn(const char* name, const char* column, const QStringList& words)
{
    // Word columns are optional, and their allowed words are the vocabulary passed in.
    CsvColumn c{QString::fromLatin1(name), CsvColumn::Kind::Word, QString::fromLatin1(column), false};
    c.words = words;
    return c;
}

using Role = TableColumn::Role;

// A column read in the value rows as readAs (nullptr: not read) and exported as exportAs (nullptr:
// not exported).
TableColumn column(const QString& name, const char* readAs, const char* exportAs, Role role = Role::Stored)
{
    // A null readAs or exportAs becomes an empty text, which selectList skips, so the column is
    // left out of that select list.
    TableColumn c;
    c.name = name;
    c.role = role;
    c.readAs = QString::fromLatin1(readAs);
    c.exportAs = QString::fromLatin1(exportAs);
    return c;
}

TableColumn joined(const char* name, const char* readAs, const char* exportAs)
{
    // Joined columns keep their qualified name, e.g. "REFERENCE.Reference", because sourceOf uses
    // a joined column's name as written.
    return column(QString::fromLatin1(name), readAs, exportAs, Role::Joined);
}

TableColumn inFile(TableColumn c, int position, CsvColumn csv)
{
    // File positions start at 1. byPosition skips a column whose position is not above zero, so
    // such a column stays out of the file.
    c.csv = std::move(csv);
    c.csvPosition = position;
    return c;
}

TableColumn inGrid(TableColumn c, int position, const QString& heading, int width,
                   const char* designHeading = nullptr)
{
    // Places the column in the grid at position, with the heading and width given. A null
    // designHeading becomes an empty text in gridDesignHeading.
    c.gridPosition = position;
    c.gridHeading = heading;
    c.gridWidth = width;
    c.gridDesignHeading = QString::fromUtf8(designHeading);
    return c;
}

// Kind, qualifier, origin and condition of a value table: read in the value rows, in the file
// after its other columns (from position on), in the grid after its other columns (from
// gridPosition on), exported only on request.
QList<TableColumn> valueFieldColumns(int position, int gridPosition)
{
    // The four columns take consecutive places. halfLife passes (6, 4), so Kind is file column 6
    // and grid column 4, and Condition is file column 9 and grid column 7. Kind, Qualifier and
    // Origin are checked against their vocabularies; Condition is free text.
    return {inGrid(inFile(column("Kind", "Kind", "Kind", Role::ValueField), position,
                          wordColumn("kind", "Kind", valueKinds())),
                   gridPosition, "Kind", 70),
            inGrid(inFile(column("Qualifier", "Qualifier", "Qualifier", Role::ValueField), position + 1,
                          wordColumn("qualifier", "Qualifier", valueQualifiers())),
                   gridPosition + 1, "Qualifier", 60),
            inGrid(inFile(column("Origin", "Origin", "Origin", Role::ValueField), position + 2,
                          wordColumn("origin", "Origin", valueOrigins())),
                   gridPosition + 2, "Origin", 70),
            inGrid(inFile(column("Condition", "Condition", "Condition", Role::ValueField), position + 3,
                          textColumn("condition", "Condition")),
                   gridPosition + 3, "Condition", 100)};
}

ParameterTable soilProperties()
{
    // The soil table keeps several properties in one table, told apart by its Parameter column.
    // Its single value field is unlabelled and reads BestEstimate as Valor.
    ParameterTable t;
    t.kind = ParameterKind::SoilProperties;
    t.title = "Soil Properties";
    t.table = "SoilParameter";
    t.rowIdColumn = "SoilParameterID";
    t.itemIdColumn = "MaterialId";
    t.itemKinds = {ItemKind::Material};
    t.fields = {{{}, "BestEstimate", "Valor", "Unit", "Unit", {}}};
    t.referenceType = "SP";
    t.referenceColumn = "ReferenceID";
    // Porosity and specific yield have no unit list; conductivity and storage take their lists
    // from soilUnits.
    t.propertyCodes = {{"HC", "hydraulic conductivity", soilUnits("HC")},
                       {"PO", "porosity", {}},
                       {"SY", "specific yield", {}},
                       {"SS", "specific storage", soilUnits("SS")}};
    // parameterCodes repeats the property codes. isSoilCode checks a code against this list before
    // the code is put into query text.
    for (const PropertyCode& code : t.propertyCodes)
        t.parameterCodes << code.code;
    t.objectName = "frmSoilParameter";
    t.layoutSection = "SOIL_PARAMETER";
    t.designWidth = 682;
    t.toolButtonName = "btnSoilParameter";
    t.toolHint = "Soil Properties";
    t.menuItemName = "mnuSoilProperties";
    t.menuText = "Soil Properties";
    t.exportName = "SoilParameter2";
    t.csvFile = "soil_properties.csv";
    // The Parameter column is of kind Code, checked as a soil parameter. Its unit column is of
    // kind CodeUnit and is tied to the value column, unlike the fixed-list unit columns of the
    // other tables.
    CsvColumn code{"parameter", CsvColumn::Kind::Code, "Parameter", true};
    code.quantity = "soil parameter";
    CsvColumn unit{"unit", CsvColumn::Kind::CodeUnit, "Unit", true};
    unit.numberColumn = "value";
    // The list order is not the file order, because byPosition sorts by number. The file reads
    // material, parameter, value, unit, reference and comment, then the value fields from 7; the
    // grid shows value, unit and reference, then the value fields from 4.
    t.columns = {
        column("SoilParameterID", "SoilParameterID", "SoilParameterID"),
        inFile(column("MaterialId", "MaterialId", "MaterialId"), 1,
               itemColumn("material", ItemKind::Material, "MaterialId")),
        joined("MATERIAL.Material", nullptr, "Material"),
        inFile(column("Parameter", "Parameter", "Parameter"), 2, code),
        inGrid(inFile(column("BestEstimate", "Valor", "Value"), 3,
                      qualifiedNumberColumn("value", "BestEstimate")),
               1, "Value", 81),
        inGrid(inFile(column("Unit", "Unit", "Unit"), 4, unit), 2, "Unit", 66),
        inFile(column("Comments", "Comments", "Comments"), 6, commentColumn()),
        inFile(column("ReferenceID", "ReferenceID", "ReferenceID"), 5, referenceColumn("ReferenceID")),
        inGrid(joined("REFERENCE.Reference", "Reference", "Reference"), 3, "Reference", 265),
        joined("REFERENCE.Type", "Type", nullptr)};
    t.columns << valueFieldColumns(7, 4);
    t.conditionColumn = "Condition";
    t.valueRowFrom =
        "FROM REFERENCE INNER JOIN SoilParameter ON REFERENCE.ReferenceID = SoilParameter.ReferenceID";
    // The material always narrows the rows. The property narrows them only when the key's code is
    // known: "HC" adds AND SoilParameter.Parameter = 'HC', while an empty code leaves every
    // property of the material.
    t.valueRowWhere = [](const ValueRowKey& key) {
        QStringList lines{"WHERE SoilParameter.MaterialId = " + id(key.itemId)};
        if (isSoilCode(key.parameterCode))
            lines << QStringLiteral(" AND SoilParameter.Parameter = '%1'").arg(key.parameterCode);
        return lines;
    };
    t.exportFrom = "FROM MATERIAL INNER JOIN (REFERENCE INNER JOIN SoilParameter ON "
                   "REFERENCE.ReferenceID = SoilParameter.ReferenceID) ON "
                   "MATERIAL.Cod_Material = SoilParameter.MaterialId";
    // With a known code, the list holds only the materials that have rows of that property. Each
    // row carries the code as a constant Parameter column, so both branches return the same three
    // columns.
    t.itemQueryLines = [](const QString& code) {
        if (isSoilCode(code)) {
            return materialsWithRows(QStringLiteral("SoilParameter"), QStringLiteral("MaterialId"),
                                     QStringLiteral(" AND SoilParameter.Parameter = '%1'").arg(code),
                                     QStringLiteral("'%1' AS Parameter").arg(code));
        }
        // Without a property every material comes once per property it has rows of.
        QStringList lines{
            "SELECT DISTINCT  SoilParameter.MaterialId,  MATERIAL.Material,  SoilParameter.Parameter "
            "FROM MATERIAL INNER JOIN SoilParameter  ON MATERIAL.Cod_Material = SoilParameter.MaterialId "};
        lines << " ORDER BY MATERIAL.Material ";
        return lines;
    };
    return t;
}

ParameterTable adsorption()
{
    ParameterTable t;
    // Adsorption rows belong to a material and a chemical at once; the material is the first item
    // and the chemical the second.
    t.kind = ParameterKind::Adsorption;
    t.title = "Adsorption";
    t.table = "Adsorption";
    t.rowIdColumn = "AdsorptionId";
    t.itemIdColumn = "MaterialId";
    t.secondItemIdColumn = "ChemicalId";
    t.itemKinds = {ItemKind::Material, ItemKind::Chemical};
    // The fixed units plus any added under the distribution coefficient quantity; the value field
    // and the unit column share this list.
    t.units = withAddedUnits({"ml/g", "L/kg"}, "Adsorption (distribution coefficient)");
    t.fields = {{{}, "BestEstimate", "BestEstimate", "BestEstimateUnit", "BestEstimateUnit", t.units}};
    t.referenceType = "AD";
    t.referenceColumn = "ReferenceId";
    t.objectName = "frmAdsorption";
    t.layoutSection = "ADSORPTION";
    t.designWidth = 682;
    t.toolButtonName = "btnAdsorption";
    t.toolHint = "Adsorption";
    t.menuItemName = "mnuAdsorption";
    t.menuText = "Adsorption";
    t.exportName = "Adsorption2";
    t.csvFile = "adsorption.csv";
    t.columns = {
        column("AdsorptionId", "AdsorptionId", "AdsorptionId"),
        inFile(column("ChemicalId", "ChemicalId", "ChemicalId"), 1,
               itemColumn("chemical", ItemKind::Chemical, "ChemicalId")),
        joined("CHEMICAL.Chemical", nullptr, "Chemical"),
        inFile(column("MaterialId", "MaterialId", "MaterialId"), 2,
               itemColumn("material", ItemKind::Material, "MaterialId")),
        joined("MATERIAL.Material", nullptr, "Material"),
        inGrid(inFile(column("BestEstimate", "BestEstimate", "Value"), 3,
                      qualifiedNumberColumn("value", "BestEstimate")),
               1, "Value", 81),
        inGrid(inFile(column("BestEstimateUnit", "BestEstimateUnit", "Unit"), 4,
                      unitColumn("unit", "BestEstimateUnit", "the distribution coefficient", t.units)),
               2, "Unit", 66),
        inFile(column("ReferenceId", "ReferenceId", "ReferenceId"), 5, referenceColumn("ReferenceId")),
        inGrid(joined("REFERENCE.Reference", "Reference", "Reference"), 3, "Reference", 266),
        inFile(column("Comments", "Comments", "Comments"), 6, commentColumn())};
    t.columns << valueFieldColumns(7, 4);
    t.conditionColumn = "Condition";
    t.valueRowFrom = "FROM REFERENCE INNER JOIN Adsorption ON REFERENCE.ReferenceID = Adsorption.ReferenceId";
    // Both ids must match, and the key's secondItemId supplies the chemical.
    t.valueRowWhere = [](const ValueRowKey& key) {
        return QStringList{"WHERE Adsorption.MaterialId = " + id(key.itemId),
                           " AND Adsorption.ChemicalId = " + id(key.secondItemId)};
    };
    t.exportFrom = "FROM CHEMICAL INNER JOIN (REFERENCE INNER JOIN (MATERIAL INNER JOIN "
                   "Adsorption ON MATERIAL.Cod_Material = Adsorption.MaterialId) ON "
                   "REFERENCE.ReferenceID = Adsorption.ReferenceId) ON CHEMICAL.Cod_Chemical = "
                   "Adsorption.ChemicalId";
    // The chemical list. The material list depends on the chemical chosen in it, so the window
    // builds that one from adsorptionMaterialLines().
    t.itemQueryLines = [](const QString&) {
        // Ignores the code argument, since adsorption has no property codes.
        return chemicalsWithRows(QStringLiteral("Adsorption"), QStringLiteral("ChemicalId"));
    };
    return t;
}

ParameterTable dispersivity()
{
    ParameterTable t;
    t.kind = ParameterKind::Dispersivity;
    t.title = "Dispersivity";
    t.table = "Dispersity";
    t.rowIdColumn = "DispersityID";
    t.itemIdColumn = "MaterialId";
    t.itemKinds = {ItemKind::Material};
    // Both fields are lengths and share one list.
    t.units = lengthUnits();
    // Two labelled fields, Dispersivity and Distance, each with its own value column, unit column
    // and read names.
    t.fields = {
        {"Dispersivity", "DispersityBestEstimate", "DispValue", "DispersityBestEstimateUnit", "DispUnit",
         t.units},
        {"Distance", "DistanceBestEstimate", "DistValue", "DistanceBestEstimateUnit", "DistUnit", t.units}};
    t.referenceType = "DI";
    t.referenceColumn = "ReferenceID";
    t.objectName = "frmDispersivity";
    t.layoutSection = "DISPERSIVITY";
    t.designWidth = 712;
    t.toolButtonName = "btnDispersivity";
    t.toolHint = "Dispersivity";
    t.menuItemName = "mnuDispersivity";
    t.menuText = "Dispersivity";
    t.exportName = "Dispersivity2";
    t.csvFile = "dispersivity.csv";
    // The file puts distance (2, 3) before dispersivity (4, 5) and the reference at 6. The grid
    // puts dispersivity and its unit first, then distance and its unit, then the reference at 5.
    // The value fields follow at file 8 and grid 6.
    t.columns = {
        column("DispersityID", "DispersityID", "DispersityID"),
        inFile(column("MaterialId", "MaterialId", "MaterialId"), 1,
               itemColumn("material", ItemKind::Material, "MaterialId")),
        joined("MATERIAL.Material", nullptr, "Material"),
        inFile(column("ReferenceID", "ReferenceID", "ReferenceID"), 6, referenceColumn("ReferenceID")),
        inGrid(joined("REFERENCE.Reference", "Reference", "Reference"), 5, "Reference", 207),
        inGrid(inFile(column("DistanceBestEstimate", "DistValue", "Distance"), 2,
                      numberColumn("distance", "DistanceBestEstimate", true)),
               3, "Distance", 66),
        inGrid(inFile(column("DistanceBestEstimateUnit", "DistUnit", "DistanceUnit"), 3,
                      unitColumn("distance_unit", "DistanceBestEstimateUnit", "length", t.units)),
               4, "Unit Dist.", 66),
        inGrid(inFile(column("DispersityBestEstimate", "DispValue", "Dispersivity"), 4,
                      qualifiedNumberColumn("dispersivity", "DispersityBestEstimate")),
               1, "Dispersivity", 90),
        inGrid(inFile(column("DispersityBestEstimateUnit", "DispUnit", "DispersivityUnit"), 5,
                      unitColumn("dispersivity_unit", "DispersityBestEstimateUnit", "length", t.units)),
               2, "Unit Disp.", 66),
        inFile(column("Comments", "Comments", "Comments"), 7, commentColumn())};
    t.columns << valueFieldColumns(8, 6);
    t.conditionColumn = "Condition";
    t.valueRowFrom = "FROM REFERENCE INNER JOIN Dispersity ON REFERENCE.ReferenceID = Dispersity.ReferenceID";
    t.valueRowWhere = [](const ValueRowKey& key) {
        // Only the material selects the rows; both fields come from the same rows.
        return QStringList{"WHERE Dispersity.MaterialId = " + id(key.itemId)};
    };
    t.exportFrom = "FROM REFERENCE INNER JOIN (MATERIAL INNER JOIN Dispersity ON "
                   "MATERIAL.Cod_Material = Dispersity.MaterialId) ON REFERENCE.ReferenceID = "
                   "Dispersity.ReferenceID";
    t.itemQueryLines = [](const QString&) {
        return materialsWithRows(QStringLiteral("Dispersity"), QStringLiteral("MaterialId"));
    };
    return t;
}

ParameterTable halfLife()
{
    ParameterTable t;
    t.kind = ParameterKind::HalfLife;
    t.title = "Half-Life";
    t.table = "HalfLife";
    t.rowIdColumn = "HalfLifeID";
    t.itemIdColumn = "ChemicalId";
    t.itemKinds = {ItemKind::Chemical};
    // The four fixed time units plus any added under Time.
    t.units = withAddedUnits({"Days", "Month", "Years", "Decade"}, "Time");
    t.fields = {{{},
                 "BestEstimateParameterValue",
                 "BestEstimateParameterValue",
                 "BestEstimateUnit",
                 "BestEstimateUnit",
                 t.units}};
    t.referenceType = "HL";
    t.referenceColumn = "ReferenceID";
    t.objectName = "frmHalfLife";
    t.layoutSection = "HALF_LIFE";
    t.designWidth = 676;
    t.toolButtonName = "btnHalfLife";
    t.toolHint = "Half-Life";
    t.menuItemName = "mnuHalfLife";
    t.menuText = "Half-Life";
    t.exportName = "HalfLife2";
    t.csvFile = "half_life.csv";
    t.columns = {
        column("HalfLifeID", "HalfLifeID", "HalfLifeID"),
        inFile(column("ChemicalId", "ChemicalId", "ChemicalId"), 1,
               itemColumn("chemical", ItemKind::Chemical, "ChemicalId")),
        joined("CHEMICAL.Chemical", nullptr, "Chemical"),
        inGrid(inFile(column("BestEstimateParameterValue", "BestEstimateParameterValue", "Value"), 2,
                      qualifiedNumberColumn("value", "BestEstimateParameterValue")),
               1, "Value", 81),
        inGrid(inFile(column("BestEstimateUnit", "BestEstimateUnit", "Unit"), 3,
                      unitColumn("unit", "BestEstimateUnit", "time", t.units)),
               2, "Unit", 66),
        inFile(column("ReferenceID", "ReferenceID", "ReferenceID"), 4, referenceColumn("ReferenceID")),
        inGrid(joined("REFERENCE.Reference", "Reference", "Reference"), 3, "Reference", 266),
        inFile(column("Comments", "Comments", "Comments"), 5, commentColumn())};
    t.columns << valueFieldColumns(6, 4);
    t.conditionColumn = "Condition";
    t.valueRowFrom = "FROM REFERENCE INNER JOIN HalfLife ON REFERENCE.ReferenceID = HalfLife.ReferenceID";
    t.valueRowWhere = [](const ValueRowKey& key) {
        // The chemical alone selects the rows.
        return QStringList{"WHERE HalfLife.ChemicalId = " + id(key.itemId)};
    };
    t.exportFrom =
        "FROM CHEMICAL INNER JOIN (REFERENCE INNER JOIN HalfLife ON "
        "REFERENCE.ReferenceID = HalfLife.ReferenceID) ON CHEMICAL.Cod_Chemical = HalfLife.ChemicalId";
    t.itemQueryLines = [](const QString&) {
        return chemicalsWithRows(QStringLiteral("HalfLife"), QStringLiteral("ChemicalId"));
    };
    return t;
}

ParameterTable drinkingWater()
{
    ParameterTable t;
    t.kind = ParameterKind::DrinkingWater;
    t.title = "Drinking Water Standard";
    t.table = "DrinkingWaterStandard";
    t.rowIdColumn = "DrinkingWaterStandardID";
    // This table's item key column is spelled ChemicalID, and every query of the table uses that
    // spelling.
    t.itemIdColumn = "ChemicalID";
    t.itemKinds = {ItemKind::Chemical};
    // The shared concentration list serves both the value field and the file's unit column.
    t.units = concentrationUnits();
    t.fields = {{{},
                 "MaximumContaminantLevelStandard",
                 "MaximumContaminantLevelStandard",
                 "MaximumContaminantLevelUnit",
                 "MaximumContaminantLevelUnit",
                 t.units}};
    t.referenceType = "DW";
    t.referenceColumn = "ReferenceID";
    t.objectName = "frmDrinkingWaterStandard";
    t.layoutSection = "DRINKING_WATER";
    t.designWidth = 676;
    t.toolButtonName = "btnDrinkingWater";
    t.toolHint = "Drinking Water Standard";
    t.menuItemName = "mnuDrinkingWater";
    t.menuText = "Drinking Water Standard";
    t.exportName = "DrinkingWaterStandard2";
    t.csvFile = "drinking_water.csv";
    // The standard type is an optional text column shown as Type. Comments is read and filled from
    // the file but not exported, because its export name is null.
    t.columns = {
        column("DrinkingWaterStandardID", "DrinkingWaterStandardID", "DrinkingWaterStandardID"),
        inFile(column("ChemicalID", "ChemicalID", "ChemicalID"), 1,
               itemColumn("chemical", ItemKind::Chemical, "ChemicalID")),
        joined("CHEMICAL.Chemical", nullptr, "Chemical"),
        inFile(column("ReferenceID", "ReferenceID", "ReferenceID"), 5, referenceColumn("ReferenceID")),
        inGrid(joined("REFERENCE.Reference", "Reference", "Reference"), 4, "Reference", 222),
        inGrid(inFile(column("MaximumContaminantLevelStandard", "MaximumContaminantLevelStandard",
                             "MaximumContaminantLevelStandard"),
                      2, qualifiedNumberColumn("value", "MaximumContaminantLevelStandard")),
               1, "Value", 70),
        inGrid(inFile(column("MaximumContaminantLevelStandardType", "MaximumContaminantLevelStandardType",
                             "MaximumContaminantLevelStandardType"),
                      3, textColumn("standard_type", "MaximumContaminantLevelStandardType")),
               3, "Type", 63),
        inGrid(inFile(column("MaximumContaminantLevelUnit", "MaximumContaminantLevelUnit",
                             "MaximumContaminantLevelUnit"),
                      4, unitColumn("unit", "MaximumContaminantLevelUnit", "concentration", t.units)),
               2, "Unit", 65),
        inFile(column("Comments", "Comments", nullptr), 6, commentColumn())};
    t.columns << valueFieldColumns(7, 5);
    // A standard's filter chooses among its standard types.
    t.conditionColumn = "MaximumContaminantLevelStandardType";
    t.valueRowFrom = "FROM REFERENCE INNER JOIN DrinkingWaterStandard ON "
                     "REFERENCE.ReferenceID = DrinkingWaterStandard.ReferenceID";
    t.valueRowWhere = [](const ValueRowKey& key) {
        return QStringList{"WHERE DrinkingWaterStandard.ChemicalID = " + id(key.itemId)};
    };
    t.exportFrom = "FROM CHEMICAL INNER JOIN (REFERENCE INNER JOIN DrinkingWaterStandard ON "
                   "REFERENCE.ReferenceID = DrinkingWaterStandard.ReferenceID) ON "
                   "CHEMICAL.Cod_Chemical = DrinkingWaterStandard.ChemicalID";
    t.itemQueryLines = [](const QString&) {
        return chemicalsWithRows(QStringLiteral("DrinkingWaterStandard"), QStringLiteral("ChemicalID"));
    };
    return t;
}

ParameterTable chemicalProperties()
{
    // Each chemical row holds several measured values, and each one is a labelled field.
    ParameterTable t;
    t.kind = ParameterKind::ChemicalProperties;
    t.title = "Chemical Properties";
    t.table = "PriorityPollutants";
    t.rowIdColumn = "EPAPriorityPollutantsID";
    t.itemIdColumn = "ChemicalId";
    t.itemKinds = {ItemKind::Chemical};
    // Fields without a unit column have one fixed unit in their list: cp, I, mmHg and atm m3/mol.
    // Density and solubility have unit columns with their own lists.
    t.fields = {
        {"Kinematic Viscosity", "KinematicViscosity", "KinematicViscosity", {}, {}, {"cp"}},
        {"Density", "DensityEstimate", "DensityEstimate", "DensityUnit", "DensityUnit", densityUnits()},
        {"Solubility", "SolubilityEstimate", "SolubilityEstimate", "SolubilityUnit", "SolubilityUnit",
         solubilityUnits()},
        {"Log Kow", "LogKowEstimate", "LogKowEstimate", {}, {}, {"I"}},
        {"Vapour Pressure", "VapourPressureEstimate", "VapourPressureEstimate", {}, {}, {"mmHg"}},
        {"Henry's Coefficient",
         "HenrysCoefficientEstimate",
         "HenrysCoefficientEstimate",
         {},
         {},
         {"atm m3/mol"}}};
    // No referenceColumn is set: references reach this table only through EPA_REF in the export
    // join and through the file's ref_keys column.
    t.referenceType = "PP";
    t.objectName = "frmEPAPriorityPollutants";
    t.layoutSection = "EPA";
    t.designWidth = 781;
    t.toolButtonName = "btnEPA";
    t.toolHint = "Chemical Properties";
    t.menuItemName = "mnuChemicalProperties";
    t.menuText = "Chemical Properties";
    t.exportName = "EPAPriorityPoluttants1";
    t.csvFile = "chemical_properties.csv";
    // Only this table's export renames its key, as ChemicalPropertiesID. It also exports
    // ReferenceID and Reference from the joined tables without reading them in the value rows. The
    // last file column, ref_keys at 13, is file-only; selectList skips it, so it is never read or
    // exported. Density and solubility units are required only when their number is given.
    t.columns = {
        column("EPAPriorityPollutantsID", "EPAPriorityPollutantsID", "ChemicalPropertiesID"),
        joined("EPA_REF.ReferenceID", nullptr, "ReferenceID"),
        joined("REFERENCE.Reference", nullptr, "Reference"),
        inFile(column("ChemicalId", "ChemicalId", "ChemicalId"), 1,
               itemColumn("chemical", ItemKind::Chemical, "ChemicalId")),
        joined("CHEMICAL.Chemical", nullptr, "Chemical"),
        inGrid(inFile(column("CAS", "CAS", "CAS"), 2, textColumn("cas", "CAS", true)), 1, "CAS", 55),
        inGrid(inFile(column("ChemicalType", "ChemicalType", "ChemicalType"), 3,
                      textColumn("chemical_type", "ChemicalType")),
               2, "ChemicalType", 73),
        inGrid(inFile(column("KinematicViscosity", "KinematicViscosity", "KinematicViscosity(cp)"), 4,
                      numberColumn("kinematic_viscosity_cp", "KinematicViscosity", false)),
               3, "Viscosity(cp)", 66),
        inGrid(inFile(column("DensityEstimate", "DensityEstimate", "Density"), 5,
                      numberColumn("density", "DensityEstimate", false)),
               7, "Density", 45),
        inGrid(inFile(column("DensityUnit", "DensityUnit", "DensityUnit"), 6,
                      unitColumn("density_unit", "DensityUnit", "density", densityUnits(), "density")),
               8, "Density Unit", 65),
        inGrid(inFile(column("SolubilityEstimate", "SolubilityEstimate", "Solubility"), 7,
                      numberColumn("solubility", "SolubilityEstimate", false)),
               9, "Solubility", 51),
        inGrid(inFile(column("SolubilityUnit", "SolubilityUnit", "SolubilityUnit"), 8,
                      unitColumn("solubility_unit", "SolubilityUnit", "solubility", solubilityUnits(),
                                 "solubility")),
               10, "Solubility Unit", 73),
        inGrid(inFile(column("VapourPressureEstimate", "VapourPressureEstimate", "VapourPressure(mmHg)"), 10,
                      numberColumn("vapour_pressure_mmhg", "VapourPressureEstimate", false)),
               5, "Vapour Pressure(mmHg)", 121),
        inGrid(inFile(column("LogKowEstimate", "LogKowEstimate", "LogKow(i)"), 9,
                      numberColumn("log_kow", "LogKowEstimate", false)),
               6, "Log Kow (l)", 60, "Log Kow(l)"),
        inGrid(inFile(column("HenrysCoefficientEstimate", "HenrysCoefficientEstimate",
                             "HenrysCoefficient(atmm3/mol)"),
                      11, numberColumn("henrys_atm_m3_per_mol", "HenrysCoefficientEstimate", false)),
               4, "Henry`s Coeff.(atm m3/moll)", 136, "Henry's Coeff.(atm m3/mol)"),
        inFile(column("Comments", "Comments", "Comments"), 12, commentColumn("comments")),
        inFile(column({}, nullptr, nullptr, Role::FileOnly), 13,
               {"ref_keys", CsvColumn::Kind::References, {}, true})};
    t.valueRowFrom = "FROM PriorityPollutants";
    // The chemical alone selects the rows, which are read from the table without a reference join.
    t.valueRowWhere = [](const ValueRowKey& key) {
        return QStringList{"WHERE PriorityPollutants.ChemicalId = " + id(key.itemId)};
    };
    t.exportFrom =
        "FROM (CHEMICAL INNER JOIN PriorityPollutants ON "
        "CHEMICAL.Cod_Chemical = PriorityPollutants.ChemicalId) INNER JOIN (REFERENCE INNER JOIN EPA_REF "
        "ON REFERENCE.ReferenceID = EPA_REF.ReferenceID) ON "
        "PriorityPollutants.EPAPriorityPollutantsID = EPA_REF.EPAPriorityPollutantsID "
        // A server keeps no row order: each row's links follow the row, as a file lists them.
        "ORDER BY PriorityPollutants.EPAPriorityPollutantsID, EPA_REF.ReferenceID";
    // This list has always come in the engine's order, not by name.
    t.itemQueryLines = [](const QString&) {
        // orderByName is false, so the query ends after the WHERE EXISTS line.
        return chemicalsWithRows(QStringLiteral("PriorityPollutants"), QStringLiteral("ChemicalId"), false);
    };
    return t;
}

bool isSoilCode(const QString& code)
{
    // Looks the code up in the derived soil table, and the match is exact, so "hc" is not a soil
    // code. soilProperties only stores the lambdas that call this function, so building that table
    // does not call it.
    return parameterTable(ParameterKind::SoilProperties).parameterCodes.contains(code);
}

// "NAME" or "\"Name(unit)\"": a heading that is no plain name is quoted the standard way.
QString alias(const QString& name)
{
    // Letters, digits and underscores pass bare; any other character, such as a bracket or a
    // space, quotes the whole name. "Value" stays as it is, while KinematicViscosity(cp) comes
    // back wrapped in double quotes.
    for (const QChar c : name) {
        if (!c.isLetterOrNumber() && c != QLatin1Char('_'))
            return QLatin1Char('"') + name + QLatin1Char('"');
    }
    return name;
}

// A column as a select list names it: its own table's columns with the table's name.
QString sourceOf(const ParameterTable& table, const TableColumn& column)
{
    // The stored Unit column of the soil table reads as SoilParameter.Unit, while a joined
    // REFERENCE.Reference is used as it stands.
    return column.role == TableColumn::Role::Joined ? column.name
                                                    : table.table + QLatin1Char('.') + column.name;
}

// The select list of the columns that pass; a value field the database lacks reads as null.
// alwaysAlias: every column under an explicit name (SQLite titles a key read from inside a
// bracketed join "ReferenceID:1" otherwise).
QString selectList(const ParameterTable& table, bool valueFieldsStored, bool alwaysAlias,
                   const std::function<QString(const TableColumn&)>& nameOf)
{
    // nameOf chooses the read or the export name. An empty name leaves the column out, and so does
    // the file-only role.
    QStringList items;
    for (const TableColumn& column : table.columns) {
        const QString name = nameOf(column);
        if (name.isEmpty() || column.role == TableColumn::Role::FileOnly)
            continue;
        // In a database without value field columns, each value field is read as NULL under its
        // name, so readers find the column either way.
        const bool missing = column.role == TableColumn::Role::ValueField && !valueFieldsStored;
        const QString source = missing ? QStringLiteral("NULL") : sourceOf(table, column);
        // The bare source is used when it already carries the wanted name: SoilParameter.Unit read
        // as Unit stays plain, while SoilParameter.BestEstimate read as Valor becomes
        // SoilParameter.BestEstimate AS Valor.
        if (!missing && !alwaysAlias && source.section(QLatin1Char('.'), -1) == name)
            items << source;
        else
            items << source + QStringLiteral(" AS ") + alias(name);
    }
    return items.join(QStringLiteral(", "));
}

} // namespace

// Export aliases every column to its export name. Value fields are included only with
// withValueFields, and they read as NULL when the database lacks them.
QString exportSqlOf(const ParameterTable& table, bool withValueFields, bool valueFieldsStored,
                    const ValueFilter& filter)
{
    const QString list = selectList(table, valueFieldsStored, true, [withValueFields](const TableColumn& c) {
        return c.role == TableColumn::Role::ValueField && !withValueFields ? QString() : c.exportAs;
    });
    QString sql = QStringLiteral("SELECT ") + list + QLatin1Char(' ') + table.exportFrom;
    // The filter applies only to tables with value fields. No exportFrom here has a WHERE clause,
    // so WHERE 1 = 1 gives the filter's condition text a clause to follow.
    if (table.hasValueFields() && !filter.isEmpty())
        sql += QStringLiteral(" WHERE 1 = 1") +
               valueFilterCondition(table.table, table.conditionColumn, filter, valueFieldsStored);
    return sql;
}

namespace {

// The first line of a value row query, with the value fields read or read as null.
QString valueRowSelect(const ParameterTable& table, bool valueFieldsStored)
{
    // Value rows use the read names and add an alias only where a name differs.
    return QStringLiteral("SELECT ") +
           selectList(table, valueFieldsStored, false, [](const TableColumn& c) { return c.readAs; });
}

// select: the first line as valueRowSelect writes it for the key.
QStringList valueRowLinesOf(const ParameterTable& table, const QString& select, const ValueRowKey& key)
{
    // The select line, the FROM clause and the table's WHERE lines for the key, then the filter's
    // condition when the table has value fields and the key carries a filter.
    QStringList lines{select, table.valueRowFrom};
    lines << table.valueRowWhere(key);
    if (table.hasValueFields() && !key.filter.isEmpty())
        lines << valueFilterCondition(table.table, table.conditionColumn, key.filter, key.valueFieldsStored);
    return lines;
}

// The columns of a list in the order of their position numbers (each given once).
QList<const TableColumn*> byPosition(const ParameterTable& table, int TableColumn::*position)
{
    // Pointers into table.columns, valid only while the table is not changed; deriveFromColumns
    // uses them at once.
    QList<const TableColumn*> placed;
    for (const TableColumn& column : table.columns) {
        if (column.*position > 0)
            placed << &column;
    }
    // stable_sort keeps the list order between columns that share a position number.
    std::stable_sort(placed.begin(), placed.end(), [position](const TableColumn* a, const TableColumn* b) {
        return a->*position < b->*position;
    });
    return placed;
}

} // namespace

void deriveFromColumns(ParameterTable& table)
{
    // The export statement without value fields, and a second one with them when the table has
    // any; otherwise both texts are the same.
    table.exportSql = exportSqlOf(table, false);
    table.exportSqlWithValueFields = table.hasValueFields() ? exportSqlOf(table, true) : table.exportSql;
    // Cleared first, so deriving a table again does not append its columns twice.
    table.csvColumns.clear();
    for (const TableColumn* column : byPosition(table, &TableColumn::csvPosition))
        table.csvColumns << column->csv;
    table.gridColumns.clear();
    for (const TableColumn* column : byPosition(table, &TableColumn::gridPosition)) {
        // The grid sorts a joined column by its qualified name and an own column by its bare name,
        // e.g. "REFERENCE.Reference" and "BestEstimate".
        const QString sortKey = column->role == TableColumn::Role::Joined
                                    ? column->name
                                    : column->name.section(QLatin1Char('.'), -1);
        // The last member marks the value field columns of the grid.
        table.gridColumns << GridColumn{
            column->readAs, column->gridHeading,       column->gridWidth,
            sortKey,        column->gridDesignHeading, column->role == TableColumn::Role::ValueField};
    }
    // The lines read the descriptor as it is now: a copy changed later derives its own.
    // The select list is the same for every item: written once here, not on every move.
    table.valueRowLines = [snapshot = std::make_shared<const ParameterTable>(table),
                           withFields = valueRowSelect(table, true),
                           withoutFields = valueRowSelect(table, false)](const ValueRowKey& key) {
        return valueRowLinesOf(*snapshot, key.valueFieldsStored ? withFields : withoutFields, key);
    };
}

bool valueFieldsStored(Database& db, const ParameterTable& table)
{
    // Counts value fields as stored only when the table has value fields and the database's table
    // has a Kind column.
    return table.hasValueFields() && !db.columnName(table.table, QStringLiteral("Kind")).isEmpty();
}

const ItemCatalogue& catalogueOf(ItemKind kind)
{
    // Any kind other than Material is taken as Chemical.
    static const ItemCatalogue material{"Material", "MATERIAL", "Material", "Cod_Material"};
    static const ItemCatalogue chemical{"Chemical", "CHEMICAL", "Chemical", "Cod_Chemical"};
    return kind == ItemKind::Material ? material : chemical;
}

const ValueField& ParameterTable::field(const QString& label) const
{
    // Returns the first field with that label. Single-field tables have an empty label, so
    // field({}) finds their field. A missing label raises Error, not InputRefused.
    for (const ValueField& f : fields) {
        if (f.label == label)
            return f;
    }
    throw Error(QStringLiteral("The table %1 has no field %2.").arg(table, label));
}

const QList<ParameterKind>& parameterKinds()
{
    // writtenTables and parameterTable index their tables by the kind's number, so this list and
    // the written list must both follow the enumeration's order.
    static const QList<ParameterKind> kinds{ParameterKind::SoilProperties, ParameterKind::Adsorption,
                                            ParameterKind::Dispersivity,   ParameterKind::HalfLife,
                                            ParameterKind::DrinkingWater,  ParameterKind::ChemicalProperties};
    return kinds;
}

const ParameterTable* parameterTableOfReferenceType(const QString& code)
{
    // Scans in kind order and derives every table it reaches. Returns the first table with that
    // reference type, or null when none has it; "PP", for example, gives chemical properties.
    for (ParameterKind kind : parameterKinds()) {
        if (parameterTable(kind).referenceType == code)
            return &parameterTable(kind);
    }
    return nullptr;
}

namespace {

// The tables as written here, before deriveFromColumns.
const QList<ParameterTable>& writtenTables()
{
    // Built once, on first use. parameterTable copies from this list, so these tables stay
    // underived, and titles and table names can be read here without deriving.
    static const QList<ParameterTable> list{soilProperties(), adsorption(),    dispersivity(),
                                            halfLife(),       drinkingWater(), chemicalProperties()};
    return list;
}

} // namespace

const ParameterTable& parameterTable(ParameterKind kind)
{
    // One once_flag and one slot per kind, so each table is derived at most once, on first use,
    // even when several threads ask at the same time. The returned reference points into the
    // static slot and stays valid for the rest of the program.
    static constexpr std::size_t kKinds = 6;
    static std::array<std::once_flag, kKinds> derived;
    static std::array<std::optional<ParameterTable>, kKinds> tables;
    // derived.at(i) throws std::out_of_range for a number beyond the six kinds, before tables is
    // read.
    const auto i = std::size_t(kind);
    std::call_once(derived.at(i), [i] {
        // The copy is derived, so the written table stays as it was.
        ParameterTable table = writtenTables().at(qsizetype(i));
        deriveFromColumns(table);
        tables[i] = std::move(table);
    });
    return *tables[i];
}

QString parameterTableTitle(ParameterKind kind)
{
    // Reads the written table, so asking for a title runs no derivation.
    return writtenTables().at(int(kind)).title;
}

QString parameterTableName(ParameterKind kind)
{
    return writtenTables().at(int(kind)).table;
}

QStringList adsorptionMaterialLines(int chemicalId)
{
    // The materials that have adsorption rows for one chemical: chemical 12 adds " AND
    // Adsorption.ChemicalId = 12" inside the EXISTS subquery. The list is ordered by material
    // name.
    return materialsWithRows(QStringLiteral("Adsorption"), QStringLiteral("MaterialId"),
                             " AND Adsorption.ChemicalId = " + id(chemicalId));
}

const QStringList& lengthUnits()
{
    // Built once; dispersivity and distance both use these units.
    static const QStringList units = withAddedUnits({"mm", "cm", "m", "in", "ft"}, "Length");
    return units;
}

const QStringList& concentrationUnits()
{
    // Built once, with any added Concentration units after the fixed ones.
    static const QStringList units =
        withAddedUnits({"g/L", "g/m3", "g/gal", "mg/L", "mg/m3", "mg/gal", "lb/L", "lb/m3", "lb/gal", "ppb",
                        "ppm", "ppt", "ug/L", "ug/m3", "ug/gal"},
                       "Concentration");
    return units;
}

const QStringList& densityUnits()
{
    static const QStringList units = withAddedUnits({"g/cm3", "g/m3", "mm/m3", "kg/m3"}, "Density");
    return units;
}

const QStringList& solubilityUnits()
{
    // The concentration units without ppt, plus the same added Concentration units.
    static const QStringList units =
        withAddedUnits({"g/L", "g/m3", "g/gal", "mg/L", "mg/m3", "mg/gal", "lb/L", "lb/m3", "lb/gal", "ppb",
                        "ppm", "ug/L", "ug/m3", "ug/gal"},
                       "Concentration");
    return units;
}

const QStringList& soilUnits(const QString& parameterCode)
{
    // The hydraulic conductivity and inverse-length lists, each built once.
    static const QStringList conductivity =
        withAddedUnits({"m/s", "ft/s", "U.S.gal/day/ft2"}, "Hydraulic conductivity");
    static const QStringList storage =
        withAddedUnits({"1/mm", "1/cm", "1/m", "1/in", "1/ft"}, "Inverse length");
    static const QStringList none;
    // HC gets the conductivity units and SS the inverse lengths; any other code, such as PO, gets
    // the empty list.
    if (parameterCode == QLatin1String("HC"))
        return conductivity;
    if (parameterCode == QLatin1String("SS"))
        return storage;
    return none;
}

} // namespace strativa
