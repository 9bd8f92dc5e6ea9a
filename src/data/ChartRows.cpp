/*
 * Reads the rows the charts plot, one query per function, copying each row into a plain struct or
 * map. Each function checks the query's last error only after the loop, so a failure met while
 * rows are still being fetched throws Error with the engine's message instead of returning a short
 * list. Columns a database may lack are asked for as NULL literals, chosen through
 * valueFieldsStored, so the column positions read below stay the same either way. The functions
 * share no state and may be called in any order.
 */
#include "ChartRows.h"

#include "Database.h"
#include "EngineError.h"
#include "Error.h"
#include "ParameterTables.h"
#include "QueryHelpers.h"

#include <QSqlQuery>

namespace strativa {

QList<MaterialValue> soilPropertyValues(Database& db, const QString& code)
{
    // The code is checked before any query runs, so an unknown one such as "XX" throws without
    // touching the database.
    static const QStringList codes{"HC", "PO", "SY", "SS"};
    if (!codes.contains(code))
        throw Error(QStringLiteral("Unknown soil property '%1'.").arg(code));
    // A version-1 file opened read-only has no value fields: its rows read as having none.
    const QString valueFields =
        valueFieldsStored(db, parameterTable(ParameterKind::SoilProperties))
            ? QStringLiteral("SoilParameter.Kind, SoilParameter.Qualifier, SoilParameter.Condition")
            : QStringLiteral("NULL, NULL, NULL");
    // The inner join drops parameter rows whose material is not in MATERIAL. The left join keeps
    // rows without a citation: their reference reads as "" and a null ReferenceID reads as 0
    // through toInt.
    QSqlQuery query = RunQuery(
        db,
        QStringLiteral("SELECT SoilParameter.MaterialId, MATERIAL.Material, SoilParameter.BestEstimate, "
                       "SoilParameter.Unit, SoilParameter.ReferenceID, REFERENCE.Reference, %1 FROM "
                       "(MATERIAL INNER JOIN SoilParameter ON MATERIAL.Cod_Material = "
                       "SoilParameter.MaterialId) LEFT JOIN REFERENCE ON REFERENCE.ReferenceID = "
                       "SoilParameter.ReferenceID WHERE "
                       "SoilParameter.Parameter = ? AND SoilParameter.BestEstimate IS NOT NULL "
                       "ORDER BY MATERIAL.Material, SoilParameter.SoilParameterID")
            .arg(valueFields),
        {code});
    QList<MaterialValue> rows;
    // Columns 6 to 8 are trimmed, so a stored " < " becomes "<", and a NULL column reads as "".
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toDouble(),
                     query.value(3).toString(), query.value(4).toInt(), query.value(5).toString(),
                     query.value(6).toString().trimmed(), query.value(7).toString().trimmed(),
                     query.value(8).toString().trimmed()});
    // next() returning false can mean the end of the rows or a failure, and only lastError tells
    // the two apart.
    if (query.lastError().isValid())
        throw Error(engineMessage(query.lastError()));
    return rows;
}

QList<DispersivityRow> dispersivityRows(Database& db)
{
    // Only the qualifier may be missing. When it is not stored, the NULL column trims to "", which
    // the struct treats as no qualifier.
    const QString qualifier = valueFieldsStored(db, parameterTable(ParameterKind::Dispersivity))
                                  ? QStringLiteral("Dispersity.Qualifier")
                                  : QStringLiteral("NULL");
    QSqlQuery query = RunQuery(
        db, QStringLiteral(
                "SELECT Dispersity.MaterialId, MATERIAL.Material, Dispersity.DispersityBestEstimate, "
                "Dispersity.DispersityBestEstimateUnit, Dispersity.DistanceBestEstimate, "
                "Dispersity.DistanceBestEstimateUnit, REFERENCE.Reference, %1 FROM (Dispersity INNER JOIN "
                "MATERIAL ON MATERIAL.Cod_Material = Dispersity.MaterialId) LEFT JOIN REFERENCE ON "
                "REFERENCE.ReferenceID = Dispersity.ReferenceID WHERE "
                "Dispersity.DispersityBestEstimate IS NOT NULL AND Dispersity.DistanceBestEstimate IS "
                "NOT NULL ORDER BY MATERIAL.Material")
                .arg(qualifier));
    QList<DispersivityRow> rows;
    // The reference is copied untrimmed, unlike the qualifier.
    while (query.next())
        rows.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toDouble(),
                     query.value(3).toString(), query.value(4).toDouble(), query.value(5).toString(),
                     query.value(6).toString(), query.value(7).toString().trimmed()});
    if (query.lastError().isValid())
        throw Error(engineMessage(query.lastError()));
    return rows;
}

QHash<int, QStringList> linkedReferences(Database& db)
{
    QSqlQuery query =
        RunQuery(db, QStringLiteral("SELECT EPA_REF.EPAPriorityPollutantsID, REFERENCE.Reference FROM "
                                    "REFERENCE INNER JOIN EPA_REF ON REFERENCE.ReferenceID = "
                                    "EPA_REF.ReferenceID ORDER BY EPA_REF.EPAPriorityPollutantsID, "
                                    "EPA_REF.ReferenceID"));
    QHash<int, QStringList> links;
    // operator[] creates the list on a row key's first citation, so keys without linked references
    // never appear in the hash. Each list follows ReferenceID order, from the ORDER BY.
    while (query.next())
        links[query.value(0).toInt()] << query.value(1).toString();
    if (query.lastError().isValid())
        throw Error(engineMessage(query.lastError()));
    return links;
}

} // namespace strativa
