#include "ParameterTables.h"

#include "Error.h"
#include "calc/UnitConversion.h"

namespace strativa {

namespace {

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
    QStringList lines{QStringLiteral("SELECT %1.%2 AS %3, %1.%4%5")
                          .arg(catalogue, codeColumn, itemColumn, nameColumn,
                               extraColumn.isEmpty() ? QString() : QStringLiteral(", ") + extraColumn),
                      QStringLiteral("FROM %1").arg(catalogue),
                      QStringLiteral("WHERE EXISTS (SELECT 1 FROM %1 WHERE %1.%2 = %3.%4%5)")
                          .arg(table, itemColumn, catalogue, codeColumn, condition)};
    if (orderByName)
        lines << QStringLiteral("ORDER BY %1.%2").arg(catalogue, nameColumn);
    return lines;
}

QStringList materialsWithRows(const QString& table, const QString& itemColumn, const QString& condition = {},
                              const QString& extraColumn = {})
{
    return itemsWithRows(QStringLiteral("MATERIAL"), QStringLiteral("Material"),
                         QStringLiteral("Cod_Material"), table, itemColumn, condition, extraColumn);
}

QStringList chemicalsWithRows(const QString& table, const QString& itemColumn, bool orderByName = true)
{
    return itemsWithRows(QStringLiteral("CHEMICAL"), QStringLiteral("Chemical"),
                         QStringLiteral("Cod_Chemical"), table, itemColumn, {}, {}, orderByName);
}

// The columns of the literature CSV files.
CsvColumn itemColumn(const char* name, ItemKind kind, const char* column)
{
    CsvColumn c{QString::fromLatin1(name), CsvColumn::Kind::Item, QString::fromLatin1(column), true};
    c.itemKind = kind;
    return c;
}

CsvColumn numberColumn(const char* name, const char* column, bool required)
{
    return {QString::fromLatin1(name), CsvColumn::Kind::Number, QString::fromLatin1(column), required};
}

CsvColumn textColumn(const char* name, const char* column, bool required = false)
{
    return {QString::fromLatin1(name), CsvColumn::Kind::Text, QString::fromLatin1(column), required};
}

// A unit that is required, or (with numberColumn) required when that number is given.
CsvColumn unitColumn(const char* name, const char* column, const char* quantity, const QStringList& units,
                     const char* numberColumn = nullptr)
{
    CsvColumn c{QString::fromLatin1(name), CsvColumn::Kind::Unit, QString::fromLatin1(column), !numberColumn};
    c.quantity = QString::fromLatin1(quantity);
    c.units = units;
    c.numberColumn = QString::fromLatin1(numberColumn);
    return c;
}

CsvColumn referenceColumn(const char* column)
{
    return {QStringLiteral("ref_key"), CsvColumn::Kind::Reference, QString::fromLatin1(column), true};
}

CsvColumn commentColumn(const char* name = "comment")
{
    return textColumn(name, "Comments");
}

ParameterTable soilProperties()
{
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
    t.propertyCodes = {{"HC", "hydraulic conductivity", soilUnits("HC")},
                       {"PO", "porosity", {}},
                       {"SY", "specific yield", {}},
                       {"SS", "specific storage", soilUnits("SS")}};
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
    t.exportSql = QStringLiteral(
        "SELECT  SoilParameter.SoilParameterID,  SoilParameter.MaterialId,  MATERIAL.Material,  "
        "SoilParameter.Parameter,  SoilParameter.BestEstimate AS Value,  SoilParameter.Unit,  "
        "SoilParameter.Comments,  SoilParameter.ReferenceID AS ReferenceID,  REFERENCE.Reference AS "
        "Reference "
        "FROM MATERIAL INNER JOIN   (REFERENCE INNER JOIN SoilParameter ON    "
        "REFERENCE.ReferenceID = SoilParameter.ReferenceID) ON    "
        "MATERIAL.Cod_Material = SoilParameter.MaterialId ");
    t.csvFile = "soil_properties.csv";
    CsvColumn code{"parameter", CsvColumn::Kind::Code, "Parameter", true};
    code.quantity = "soil parameter";
    CsvColumn unit{"unit", CsvColumn::Kind::CodeUnit, "Unit", true};
    unit.numberColumn = "value";
    t.csvColumns = {itemColumn("material", ItemKind::Material, "MaterialId"),
                    code,
                    numberColumn("value", "BestEstimate", true),
                    unit,
                    referenceColumn("ReferenceID"),
                    commentColumn()};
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
    t.valueRowLines = [](const ValueRowKey& key) {
        QStringList lines{"SELECT ",
                          " SoilParameter.SoilParameterID, ",
                          " SoilParameter.MaterialId, ",
                          " SoilParameter.ReferenceID, ",
                          " SoilParameter.Parameter, ",
                          " SoilParameter.BestEstimate AS Valor, ",
                          " SoilParameter.Comments, ",
                          " SoilParameter.Unit, ",
                          " REFERENCE.Reference AS Reference, ",
                          " REFERENCE.Type ",
                          " FROM REFERENCE INNER JOIN SoilParameter ",
                          " ON REFERENCE.ReferenceID = SoilParameter.ReferenceID ",
                          " WHERE ",
                          " SoilParameter.MaterialId =" + id(key.itemId)};
        if (isSoilCode(key.parameterCode))
            lines << QStringLiteral(" AND SoilParameter.Parameter ='%1'").arg(key.parameterCode);
        return lines;
    };
    return t;
}

ParameterTable adsorption()
{
    ParameterTable t;
    t.kind = ParameterKind::Adsorption;
    t.title = "Adsorption";
    t.table = "Adsorption";
    t.rowIdColumn = "AdsorptionId";
    t.itemIdColumn = "MaterialId";
    t.secondItemIdColumn = "ChemicalId";
    t.itemKinds = {ItemKind::Material, ItemKind::Chemical};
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
    t.exportSql = QStringLiteral(
        "SELECT  Adsorption.AdsorptionId,  Adsorption.ChemicalId,  CHEMICAL.Chemical,  "
        "Adsorption.MaterialId,  MATERIAL.Material,  Adsorption.BestEstimate AS Value,  "
        "Adsorption.BestEstimateUnit AS Unit,  Adsorption.ReferenceId AS ReferenceId,  "
        "REFERENCE.Reference AS Reference,  "
        "Adsorption.Comments  FROM CHEMICAL INNER JOIN   (REFERENCE INNER JOIN (MATERIAL INNER JOIN "
        "Adsorption ON    MATERIAL.Cod_Material = Adsorption.MaterialId) ON    "
        "REFERENCE.ReferenceID = Adsorption.ReferenceId) ON    CHEMICAL.Cod_Chemical = "
        "Adsorption.ChemicalId ");
    t.csvFile = "adsorption.csv";
    t.csvColumns = {itemColumn("chemical", ItemKind::Chemical, "ChemicalId"),
                    itemColumn("material", ItemKind::Material, "MaterialId"),
                    numberColumn("value", "BestEstimate", true),
                    unitColumn("unit", "BestEstimateUnit", "the distribution coefficient", t.units),
                    referenceColumn("ReferenceId"),
                    commentColumn()};
    // The chemical list. The material list depends on the chemical chosen in it, so the window
    // builds that one from adsorptionMaterialLines().
    t.itemQueryLines = [](const QString&) {
        return chemicalsWithRows(QStringLiteral("Adsorption"), QStringLiteral("ChemicalId"));
    };
    t.valueRowLines = [](const ValueRowKey& key) {
        return QStringList{"SELECT ",
                           "Adsorption.AdsorptionId, ",
                           "Adsorption.ChemicalId, ",
                           "Adsorption.MaterialId, ",
                           "Adsorption.ReferenceId, ",
                           "REFERENCE.Reference AS Reference, ",
                           "Adsorption.BestEstimate, ",
                           "Adsorption.Comments, ",
                           "Adsorption.BestEstimateUnit ",
                           "FROM REFERENCE INNER JOIN Adsorption ON ",
                           "REFERENCE.ReferenceID = Adsorption.ReferenceId ",
                           "WHERE Adsorption.MaterialId = " + id(key.itemId),
                           " AND Adsorption.ChemicalId = " + id(key.secondItemId)};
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
    t.units = lengthUnits();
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
    t.exportSql = QStringLiteral(
        "SELECT  Dispersity.DispersityID,  Dispersity.MaterialId,  MATERIAL.Material,  "
        "Dispersity.ReferenceID,  REFERENCE.Reference AS Reference,  "
        "Dispersity.DistanceBestEstimate AS Distance,  Dispersity.DistanceBestEstimateUnit AS DistanceUnit,  "
        "Dispersity.DispersityBestEstimate AS Dispersivity,  "
        "Dispersity.DispersityBestEstimateUnit AS DispersivityUnit,  Dispersity.Comments  "
        "FROM REFERENCE INNER JOIN    (MATERIAL INNER JOIN Dispersity ON    "
        "MATERIAL.Cod_Material = Dispersity.MaterialId) ON    REFERENCE.ReferenceID = "
        "Dispersity.ReferenceID ");
    t.csvFile = "dispersivity.csv";
    t.csvColumns = {itemColumn("material", ItemKind::Material, "MaterialId"),
                    numberColumn("distance", "DistanceBestEstimate", true),
                    unitColumn("distance_unit", "DistanceBestEstimateUnit", "length", t.units),
                    numberColumn("dispersivity", "DispersityBestEstimate", true),
                    unitColumn("dispersivity_unit", "DispersityBestEstimateUnit", "length", t.units),
                    referenceColumn("ReferenceID"),
                    commentColumn()};
    t.itemQueryLines = [](const QString&) {
        return materialsWithRows(QStringLiteral("Dispersity"), QStringLiteral("MaterialId"));
    };
    t.valueRowLines = [](const ValueRowKey& key) {
        return QStringList{"SELECT ",
                           "Dispersity.DispersityID, ",
                           "Dispersity.MaterialId, ",
                           "Dispersity.ReferenceID, ",
                           "REFERENCE.Reference AS Reference, ",
                           "Dispersity.DistanceBestEstimate AS DistValue, ",
                           "Dispersity.DistanceBestEstimateUnit AS DistUnit, ",
                           "Dispersity.DispersityBestEstimate AS DispValue, ",
                           "Dispersity.DispersityBestEstimateUnit AS DispUnit, ",
                           "Dispersity.Comments ",
                           "FROM REFERENCE INNER JOIN Dispersity ON ",
                           "REFERENCE.ReferenceID = Dispersity.ReferenceID ",
                           "WHERE Dispersity.MaterialId = " + id(key.itemId)};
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
    t.exportSql = QStringLiteral(
        "SELECT  HalfLife.HalfLifeID,  HalfLife.ChemicalId,  CHEMICAL.Chemical,  "
        "HalfLife.BestEstimateParameterValue AS Value,  HalfLife.BestEstimateUnit AS Unit,  "
        "HalfLife.ReferenceID AS ReferenceID,  REFERENCE.Reference AS Reference,  HalfLife.Comments  "
        "FROM CHEMICAL INNER JOIN   (REFERENCE INNER JOIN HalfLife ON    "
        "REFERENCE.ReferenceID = HalfLife.ReferenceID) ON    CHEMICAL.Cod_Chemical = HalfLife.ChemicalId ");
    t.csvFile = "half_life.csv";
    t.csvColumns = {itemColumn("chemical", ItemKind::Chemical, "ChemicalId"),
                    numberColumn("value", "BestEstimateParameterValue", true),
                    unitColumn("unit", "BestEstimateUnit", "time", t.units), referenceColumn("ReferenceID"),
                    commentColumn()};
    t.itemQueryLines = [](const QString&) {
        return chemicalsWithRows(QStringLiteral("HalfLife"), QStringLiteral("ChemicalId"));
    };
    t.valueRowLines = [](const ValueRowKey& key) {
        return QStringList{"SELECT ",
                           "HalfLife.HalfLifeID, ",
                           "HalfLife.ChemicalId, ",
                           "HalfLife.ReferenceID, ",
                           "REFERENCE.Reference AS Reference, ",
                           "HalfLife.BestEstimateParameterValue, ",
                           "HalfLife.Comments, ",
                           "HalfLife.BestEstimateUnit ",
                           "FROM REFERENCE INNER JOIN HalfLife ON ",
                           "REFERENCE.ReferenceID = HalfLife.ReferenceID ",
                           "WHERE HalfLife.ChemicalId = " + id(key.itemId)};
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
    t.itemIdColumn = "ChemicalID";
    t.itemKinds = {ItemKind::Chemical};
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
    t.exportSql = QStringLiteral(
        "SELECT  DrinkingWaterStandard.DrinkingWaterStandardID,  DrinkingWaterStandard.ChemicalID,  "
        "CHEMICAL.Chemical,  DrinkingWaterStandard.ReferenceID AS ReferenceID,  REFERENCE.Reference AS "
        "Reference,  "
        "DrinkingWaterStandard.MaximumContaminantLevelStandard,  "
        "DrinkingWaterStandard.MaximumContaminantLevelStandardType,  "
        "DrinkingWaterStandard.MaximumContaminantLevelUnit  FROM CHEMICAL INNER JOIN (   "
        "REFERENCE INNER JOIN DrinkingWaterStandard ON   "
        "REFERENCE.ReferenceID = DrinkingWaterStandard.ReferenceID) ON   "
        "CHEMICAL.Cod_Chemical = DrinkingWaterStandard.ChemicalID ");
    t.csvFile = "drinking_water.csv";
    t.csvColumns = {itemColumn("chemical", ItemKind::Chemical, "ChemicalID"),
                    numberColumn("value", "MaximumContaminantLevelStandard", true),
                    textColumn("standard_type", "MaximumContaminantLevelStandardType"),
                    unitColumn("unit", "MaximumContaminantLevelUnit", "concentration", t.units),
                    referenceColumn("ReferenceID"),
                    commentColumn()};
    t.itemQueryLines = [](const QString&) {
        return chemicalsWithRows(QStringLiteral("DrinkingWaterStandard"), QStringLiteral("ChemicalID"));
    };
    t.valueRowLines = [](const ValueRowKey& key) {
        return QStringList{"SELECT ",
                           "DrinkingWaterStandard.ChemicalID, ",
                           "DrinkingWaterStandard.DrinkingWaterStandardID, ",
                           "DrinkingWaterStandard.Comments, ",
                           "DrinkingWaterStandard.ReferenceID, ",
                           "REFERENCE.Reference AS Reference, ",
                           "DrinkingWaterStandard.MaximumContaminantLevelStandard, ",
                           "DrinkingWaterStandard.MaximumContaminantLevelStandardType, ",
                           "DrinkingWaterStandard.MaximumContaminantLevelUnit ",
                           "FROM REFERENCE INNER JOIN DrinkingWaterStandard ON ",
                           "REFERENCE.ReferenceID = DrinkingWaterStandard.ReferenceID ",
                           "WHERE DrinkingWaterStandard.ChemicalID = " + id(key.itemId)};
    };
    return t;
}

ParameterTable chemicalProperties()
{
    ParameterTable t;
    t.kind = ParameterKind::ChemicalProperties;
    t.title = "Chemical Properties";
    t.table = "PriorityPollutants";
    t.rowIdColumn = "EPAPriorityPollutantsID";
    t.itemIdColumn = "ChemicalId";
    t.itemKinds = {ItemKind::Chemical};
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
    t.referenceType = "PP";
    t.objectName = "frmEPAPriorityPollutants";
    t.layoutSection = "EPA";
    t.designWidth = 781;
    t.toolButtonName = "btnEPA";
    t.toolHint = "Chemical Properties";
    t.menuItemName = "mnuChemicalProperties";
    t.menuText = "Chemical Properties";
    t.exportName = "EPAPriorityPoluttants1";
    t.exportSql = QStringLiteral(
        "SELECT  PriorityPollutants.EPAPriorityPollutantsID AS ChemicalPropertiesID,  "
        "EPA_REF.ReferenceID AS ReferenceID,  "
        "REFERENCE.Reference AS Reference,  PriorityPollutants.ChemicalId,  CHEMICAL.Chemical,  "
        "PriorityPollutants.CAS,  PriorityPollutants.ChemicalType,  "
        "PriorityPollutants.KinematicViscosity AS \"KinematicViscosity(cp)\",  "
        "PriorityPollutants.DensityEstimate AS Density,  PriorityPollutants.DensityUnit,  "
        "PriorityPollutants.SolubilityEstimate AS Solubility,  PriorityPollutants.SolubilityUnit,  "
        "PriorityPollutants.VapourPressureEstimate AS \"VapourPressure(mmHg)\",  "
        "PriorityPollutants.LogKowEstimate AS \"LogKow(i)\",  "
        "PriorityPollutants.HenrysCoefficientEstimate AS \"HenrysCoefficient(atmm3/mol)\",  "
        "PriorityPollutants.Comments  FROM (CHEMICAL INNER JOIN PriorityPollutants ON "
        "CHEMICAL.Cod_Chemical = PriorityPollutants.ChemicalId)    INNER JOIN (REFERENCE INNER JOIN EPA_REF "
        "ON "
        "REFERENCE.ReferenceID = EPA_REF.ReferenceID) ON    "
        "PriorityPollutants.EPAPriorityPollutantsID = EPA_REF.EPAPriorityPollutantsID "
        // A server keeps no row order: each row's links follow the row, as a file lists them.
        "ORDER BY PriorityPollutants.EPAPriorityPollutantsID, EPA_REF.ReferenceID");
    t.csvFile = "chemical_properties.csv";
    t.csvColumns = {
        itemColumn("chemical", ItemKind::Chemical, "ChemicalId"),
        textColumn("cas", "CAS", true),
        textColumn("chemical_type", "ChemicalType"),
        numberColumn("kinematic_viscosity_cp", "KinematicViscosity", false),
        numberColumn("density", "DensityEstimate", false),
        unitColumn("density_unit", "DensityUnit", "density", densityUnits(), "density"),
        numberColumn("solubility", "SolubilityEstimate", false),
        unitColumn("solubility_unit", "SolubilityUnit", "solubility", solubilityUnits(), "solubility"),
        numberColumn("log_kow", "LogKowEstimate", false),
        numberColumn("vapour_pressure_mmhg", "VapourPressureEstimate", false),
        numberColumn("henrys_atm_m3_per_mol", "HenrysCoefficientEstimate", false),
        commentColumn("comments"),
        {"ref_keys", CsvColumn::Kind::References, {}, true}};
    // This list has always come in the engine's order, not by name.
    t.itemQueryLines = [](const QString&) {
        return chemicalsWithRows(QStringLiteral("PriorityPollutants"), QStringLiteral("ChemicalId"), false);
    };
    t.valueRowLines = [](const ValueRowKey& key) {
        return QStringList{"SELECT ",
                           "PriorityPollutants.EPAPriorityPollutantsID, ",
                           "PriorityPollutants.ChemicalId, ",
                           "PriorityPollutants.Comments, ",
                           "PriorityPollutants.CAS, ",
                           "PriorityPollutants.ChemicalType, ",
                           "PriorityPollutants.KinematicViscosity, ",
                           "PriorityPollutants.DensityEstimate, ",
                           "PriorityPollutants.SolubilityEstimate, ",
                           "PriorityPollutants.LogKowEstimate, ",
                           "PriorityPollutants.VapourPressureEstimate, ",
                           "PriorityPollutants.HenrysCoefficientEstimate, ",
                           "PriorityPollutants.DensityUnit, ",
                           "PriorityPollutants.SolubilityUnit ",
                           "FROM PriorityPollutants ",
                           "WHERE PriorityPollutants.ChemicalId = " + id(key.itemId)};
    };
    return t;
}

bool isSoilCode(const QString& code)
{
    return parameterTable(ParameterKind::SoilProperties).parameterCodes.contains(code);
}

} // namespace

const ItemCatalogue& catalogueOf(ItemKind kind)
{
    static const ItemCatalogue material{"Material", "MATERIAL", "Material", "Cod_Material"};
    static const ItemCatalogue chemical{"Chemical", "CHEMICAL", "Chemical", "Cod_Chemical"};
    return kind == ItemKind::Material ? material : chemical;
}

const ValueField& ParameterTable::field(const QString& label) const
{
    for (const ValueField& f : fields) {
        if (f.label == label)
            return f;
    }
    throw Error(QStringLiteral("The table %1 has no field %2.").arg(table, label));
}

const QList<ParameterKind>& parameterKinds()
{
    static const QList<ParameterKind> kinds{ParameterKind::SoilProperties, ParameterKind::Adsorption,
                                            ParameterKind::Dispersivity,   ParameterKind::HalfLife,
                                            ParameterKind::DrinkingWater,  ParameterKind::ChemicalProperties};
    return kinds;
}

const ParameterTable* parameterTableOfReferenceType(const QString& code)
{
    for (ParameterKind kind : parameterKinds()) {
        if (parameterTable(kind).referenceType == code)
            return &parameterTable(kind);
    }
    return nullptr;
}

const ParameterTable& parameterTable(ParameterKind kind)
{
    static const QList<ParameterTable> tables{soilProperties(), adsorption(),    dispersivity(),
                                              halfLife(),       drinkingWater(), chemicalProperties()};
    return tables.at(int(kind));
}

QStringList adsorptionMaterialLines(int chemicalId)
{
    return materialsWithRows(QStringLiteral("Adsorption"), QStringLiteral("MaterialId"),
                             " AND Adsorption.ChemicalId = " + id(chemicalId));
}

const QStringList& lengthUnits()
{
    static const QStringList units = withAddedUnits({"mm", "cm", "m", "in", "ft"}, "Length");
    return units;
}

const QStringList& concentrationUnits()
{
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
    static const QStringList units =
        withAddedUnits({"g/L", "g/m3", "g/gal", "mg/L", "mg/m3", "mg/gal", "lb/L", "lb/m3", "lb/gal", "ppb",
                        "ppm", "ug/L", "ug/m3", "ug/gal"},
                       "Concentration");
    return units;
}

const QStringList& soilUnits(const QString& parameterCode)
{
    static const QStringList conductivity =
        withAddedUnits({"m/s", "ft/s", "U.S.gal/day/ft2"}, "Hydraulic conductivity");
    static const QStringList storage =
        withAddedUnits({"1/mm", "1/cm", "1/m", "1/in", "1/ft"}, "Inverse length");
    static const QStringList none;
    if (parameterCode == QLatin1String("HC"))
        return conductivity;
    if (parameterCode == QLatin1String("SS"))
        return storage;
    return none;
}

} // namespace strativa
