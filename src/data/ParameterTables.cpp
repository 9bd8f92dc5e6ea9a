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

// A soil property code goes into the query text, so only the four known codes are accepted.
bool isSoilCode(const QString& code)
{
    static const QStringList codes{"HC", "PO", "SY", "SS"};
    return codes.contains(code);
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
    t.parameterCodes = {"HC", "PO", "SY", "SS"};
    t.itemQueryLines = [](const QString& code) {
        QStringList lines{"SELECT DISTINCT  SoilParameter.MaterialId,  MATERIAL.Material,  SoilParameter.Parameter "
                          "FROM MATERIAL INNER JOIN SoilParameter  ON MATERIAL.Cod_Material = SoilParameter.MaterialId "};
        lines << (isSoilCode(code) ? QStringLiteral(" WHERE Parameter = '%1'").arg(code) : QString());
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
    // The chemical list. The material list depends on the chemical chosen in it, so the window
    // builds that one from adsorptionMaterialLines().
    t.itemQueryLines = [](const QString&) {
        return QStringList{"SELECT DISTINCT",
                           "Adsorption.ChemicalId, ",
                           "CHEMICAL.Chemical",
                           "FROM CHEMICAL INNER JOIN Adsorption ON ",
                           "CHEMICAL.Cod_Chemical = Adsorption.ChemicalId",
                           "ORDER BY CHEMICAL.Chemical"};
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
    t.fields = {{"Dispersivity", "DispersityBestEstimate", "DispValue", "DispersityBestEstimateUnit", "DispUnit", t.units},
                {"Distance", "DistanceBestEstimate", "DistValue", "DistanceBestEstimateUnit", "DistUnit", t.units}};
    t.referenceType = "DI";
    t.itemQueryLines = [](const QString&) {
        return QStringList{"SELECT DISTINCT ",
                           "Dispersity.MaterialId, ",
                           "MATERIAL.Material",
                           "FROM MATERIAL INNER JOIN Dispersity ",
                           "ON MATERIAL.Cod_Material = Dispersity.MaterialId",
                           "ORDER BY MATERIAL.Material"};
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
    t.fields = {{{}, "BestEstimateParameterValue", "BestEstimateParameterValue", "BestEstimateUnit",
                 "BestEstimateUnit", t.units}};
    t.referenceType = "HL";
    t.itemQueryLines = [](const QString&) {
        return QStringList{"SELECT DISTINCT",
                           "HalfLife.ChemicalId, ",
                           "CHEMICAL.Chemical",
                           "FROM CHEMICAL INNER JOIN HalfLife ON ",
                           "CHEMICAL.Cod_Chemical = HalfLife.ChemicalId",
                           "ORDER BY CHEMICAL.Chemical"};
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
    t.fields = {{{}, "MaximumContaminantLevelStandard", "MaximumContaminantLevelStandard", "MaximumContaminantLevelUnit",
                 "MaximumContaminantLevelUnit", t.units}};
    t.referenceType = "DW";
    t.itemQueryLines = [](const QString&) {
        return QStringList{"SELECT DISTINCT",
                           "DrinkingWaterStandard.ChemicalID, ",
                           "CHEMICAL.Chemical",
                           "FROM CHEMICAL INNER JOIN DrinkingWaterStandard ON ",
                           "CHEMICAL.Cod_Chemical = DrinkingWaterStandard.ChemicalID",
                           "ORDER BY CHEMICAL.Chemical",
                           ""};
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
    t.fields = {{"Kinematic Viscosity", "KinematicViscosity", "KinematicViscosity", {}, {}, {"cp"}},
                {"Density", "DensityEstimate", "DensityEstimate", "DensityUnit", "DensityUnit", densityUnits()},
                {"Solubility", "SolubilityEstimate", "SolubilityEstimate", "SolubilityUnit", "SolubilityUnit",
                 solubilityUnits()},
                {"Log Kow", "LogKowEstimate", "LogKowEstimate", {}, {}, {"I"}},
                {"Vapour Pressure", "VapourPressureEstimate", "VapourPressureEstimate", {}, {}, {"mmHg"}},
                {"Henry's Coefficient", "HenrysCoefficientEstimate", "HenrysCoefficientEstimate", {}, {}, {"atm m3/mol"}}};
    t.referenceType = "PP";
    t.itemQueryLines = [](const QString&) {
        return QStringList{"SELECT DISTINCT",
                           "PriorityPollutants.ChemicalId, ",
                           "CHEMICAL.Chemical",
                           "FROM CHEMICAL INNER JOIN PriorityPollutants ON ",
                           " CHEMICAL.Cod_Chemical = PriorityPollutants.ChemicalId"};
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

const ParameterTable& parameterTable(ParameterKind kind)
{
    static const QList<ParameterTable> tables{soilProperties(), adsorption(),    dispersivity(),
                                              halfLife(),       drinkingWater(), chemicalProperties()};
    return tables.at(int(kind));
}

QStringList adsorptionMaterialLines(int chemicalId)
{
    return {"SELECT DISTINCT",
            "Adsorption.MaterialId, ",
            "MATERIAL.Material ",
            "FROM MATERIAL INNER JOIN Adsorption ON ",
            "MATERIAL.Cod_Material = Adsorption.MaterialId ",
            "WHERE Adsorption.ChemicalId = " + id(chemicalId),
            "ORDER BY MATERIAL.Material"};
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
