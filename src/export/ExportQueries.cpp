#include "ExportQueries.h"

namespace strativa {

const QList<ExportQuery>& exportQueries()
{
    // Joined rows list only value rows whose item and reference both exist. Aliases with
    // parentheses or slashes are quoted the standard way, which every engine we run on accepts.
    // A key that also appears inside a bracketed join is named explicitly: SQLite otherwise
    // titles the second of two same-named columns there "ReferenceID:1".
    static const QList<ExportQuery> queries = {
        {QStringLiteral("Material Editor"), QStringLiteral("Material1"),
         QStringLiteral("Select * from Material Order by Material")},
        {QStringLiteral("Chemical Editor"), QStringLiteral("Chemical1"),
         QStringLiteral("Select * from Chemical Order by Chemical")},
        {QStringLiteral("Soil Properties"), QStringLiteral("SoilParameter2"),
         QStringLiteral(
             "SELECT  SoilParameter.SoilParameterID,  SoilParameter.MaterialId,  MATERIAL.Material,  "
             "SoilParameter.Parameter,  SoilParameter.BestEstimate AS Value,  SoilParameter.Unit,  "
             "SoilParameter.Comments,  SoilParameter.ReferenceID AS ReferenceID,  REFERENCE.Reference AS Reference "
             "FROM MATERIAL INNER JOIN   (REFERENCE INNER JOIN SoilParameter ON    "
             "REFERENCE.ReferenceID = SoilParameter.ReferenceID) ON    "
             "MATERIAL.Cod_Material = SoilParameter.MaterialId ")},
        {QStringLiteral("Adsorption"), QStringLiteral("Adsorption2"),
         QStringLiteral(
             "SELECT  Adsorption.AdsorptionId,  Adsorption.ChemicalId,  CHEMICAL.Chemical,  "
             "Adsorption.MaterialId,  MATERIAL.Material,  Adsorption.BestEstimate AS Value,  "
             "Adsorption.BestEstimateUnit AS Unit,  Adsorption.ReferenceId AS ReferenceId,  "
             "REFERENCE.Reference AS Reference,  "
             "Adsorption.Comments  FROM CHEMICAL INNER JOIN   (REFERENCE INNER JOIN (MATERIAL INNER JOIN "
             "Adsorption ON    MATERIAL.Cod_Material = Adsorption.MaterialId) ON    "
             "REFERENCE.ReferenceID = Adsorption.ReferenceId) ON    CHEMICAL.Cod_Chemical = Adsorption.ChemicalId ")},
        {QStringLiteral("Dispersivity"), QStringLiteral("Dispersivity2"),
         QStringLiteral(
             "SELECT  Dispersity.DispersityID,  Dispersity.MaterialId,  MATERIAL.Material,  "
             "Dispersity.ReferenceID,  REFERENCE.Reference AS Reference,  "
             "Dispersity.DistanceBestEstimate AS Distance,  Dispersity.DistanceBestEstimateUnit AS DistanceUnit,  "
             "Dispersity.DispersityBestEstimate AS Dispersivity,  "
             "Dispersity.DispersityBestEstimateUnit AS DispersivityUnit,  Dispersity.Comments  "
             "FROM REFERENCE INNER JOIN    (MATERIAL INNER JOIN Dispersity ON    "
             "MATERIAL.Cod_Material = Dispersity.MaterialId) ON    REFERENCE.ReferenceID = Dispersity.ReferenceID ")},
        {QStringLiteral("Half-Life"), QStringLiteral("HalfLife2"),
         QStringLiteral(
             "SELECT  HalfLife.HalfLifeID,  HalfLife.ChemicalId,  CHEMICAL.Chemical,  "
             "HalfLife.BestEstimateParameterValue AS Value,  HalfLife.BestEstimateUnit AS Unit,  "
             "HalfLife.ReferenceID AS ReferenceID,  REFERENCE.Reference AS Reference,  HalfLife.Comments  "
             "FROM CHEMICAL INNER JOIN   (REFERENCE INNER JOIN HalfLife ON    "
             "REFERENCE.ReferenceID = HalfLife.ReferenceID) ON    CHEMICAL.Cod_Chemical = HalfLife.ChemicalId ")},
        {QStringLiteral("Drinking Water Standard"), QStringLiteral("DrinkingWaterStandard2"),
         QStringLiteral(
             "SELECT  DrinkingWaterStandard.DrinkingWaterStandardID,  DrinkingWaterStandard.ChemicalID,  "
             "CHEMICAL.Chemical,  DrinkingWaterStandard.ReferenceID AS ReferenceID,  REFERENCE.Reference AS Reference,  "
             "DrinkingWaterStandard.MaximumContaminantLevelStandard,  "
             "DrinkingWaterStandard.MaximumContaminantLevelStandardType,  "
             "DrinkingWaterStandard.MaximumContaminantLevelUnit  FROM CHEMICAL INNER JOIN (   "
             "REFERENCE INNER JOIN DrinkingWaterStandard ON   "
             "REFERENCE.ReferenceID = DrinkingWaterStandard.ReferenceID) ON   "
             "CHEMICAL.Cod_Chemical = DrinkingWaterStandard.ChemicalID ")},
        {QStringLiteral("Chemical Properties"), QStringLiteral("EPAPriorityPoluttants1"),
         QStringLiteral(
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
             "CHEMICAL.Cod_Chemical = PriorityPollutants.ChemicalId)    INNER JOIN (REFERENCE INNER JOIN EPA_REF ON "
             "REFERENCE.ReferenceID = EPA_REF.ReferenceID) ON    "
             "PriorityPollutants.EPAPriorityPollutantsID = EPA_REF.EPAPriorityPollutantsID ")},
        {QStringLiteral("Reference"), QStringLiteral("Reference1"),
         QStringLiteral("SELECT  REFERENCE.ReferenceID,  REFERENCE.Reference AS Reference,  REFERENCE.Type  "
                        "FROM REFERENCE ORDER BY REFERENCE.ReferenceID")},
    };
    return queries;
}

const ExportQuery* findExportQuery(const QString& caption)
{
    for (const ExportQuery& query : exportQueries()) {
        if (query.caption.compare(caption.trimmed(), Qt::CaseInsensitive) == 0)
            return &query;
    }
    return nullptr;
}

} // namespace strativa
