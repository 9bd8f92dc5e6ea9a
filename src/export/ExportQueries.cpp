#include "ExportQueries.h"

#include "data/ParameterTables.h"

namespace strativa {

const QList<ExportQuery>& exportQueries()
{
    // The catalogues first, then the parameter tables under their windows' titles (their queries
    // live in their descriptors), then the references.
    static const QList<ExportQuery> queries = [] {
        QList<ExportQuery> list{
            // Both catalogues by their two columns: columns added since (a CAS number, the
            // folded name key) are not part of these tables.
            {QStringLiteral("Material Editor"), QStringLiteral("Material1"),
             QStringLiteral("Select Cod_Material, Material from Material Order by Material")},
            {QStringLiteral("Chemical Editor"), QStringLiteral("Chemical1"),
             QStringLiteral("Select Cod_Chemical, Chemical from Chemical Order by Chemical")}};
        for (ParameterKind kind : parameterKinds()) {
            const ParameterTable& table = parameterTable(kind);
            list.append(
                {table.title, table.exportName, table.exportSql, table.hasValueFields() ? &table : nullptr});
        }
        list.append({QStringLiteral("Reference"), QStringLiteral("Reference1"),
                     QStringLiteral(
                         "SELECT  REFERENCE.ReferenceID,  REFERENCE.Reference AS Reference,  REFERENCE.Type  "
                         "FROM REFERENCE ORDER BY REFERENCE.ReferenceID")});
        // Every name a chemical goes by, the synonyms in the order entered, "; "-separated as
        // chemicals.csv reads them.
        list.append(
            {QStringLiteral("Chemicals"), QStringLiteral("Chemicals1"),
             QStringLiteral("SELECT CHEMICAL.Chemical, CHEMICAL.CAS, (SELECT string_agg(Entered.Synonym, "
                            "'; ') FROM (SELECT ChemicalSynonym.Synonym FROM ChemicalSynonym WHERE "
                            "ChemicalSynonym.ChemicalId = CHEMICAL.Cod_Chemical ORDER BY "
                            "ChemicalSynonym.ChemicalSynonymID) Entered) AS Synonyms FROM CHEMICAL "
                            "ORDER BY CHEMICAL.Chemical")});
        return list;
    }();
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
