#include "ItemListConfig.h"

#include "data/ParameterTables.h"

namespace strativa {

namespace {

ParameterWindowConfig listConfig(ParameterKind kind, int designHeight, const QString& itemDatasetName)
{
    ParameterWindowConfig c;
    c.kind = kind;
    c.designHeight = designHeight;
    c.itemDatasetName = itemDatasetName;
    c.gridColumns = parameterTable(kind).gridColumns;
    return c;
}

} // namespace

ParameterWindowConfig chemicalListConfig(ParameterKind kind, int designHeight, const QString& itemDatasetName)
{
    ParameterWindowConfig c = listConfig(kind, designHeight, itemDatasetName);
    c.searchLabel = QStringLiteral("Enter Chemical");
    c.newHint = QStringLiteral("Add a new chemical");
    c.deleteItemName = QStringLiteral("btnDeleteChemical");
    c.deleteItemHint = QStringLiteral("Delete Chemical selected");
    c.selectFirstMessage = QStringLiteral("Please select a chemical first.");
    c.noItemMessage = QStringLiteral("No contaminant was found. Please add a chemical first.");
    return c;
}

ParameterWindowConfig materialListConfig(ParameterKind kind, int designHeight, const QString& itemDatasetName)
{
    ParameterWindowConfig c = listConfig(kind, designHeight, itemDatasetName);
    c.searchLabel = QStringLiteral("Enter Material");
    c.newHint = QStringLiteral("Add a new material");
    c.deleteItemName = QStringLiteral("btnDeleteMat");
    c.deleteItemHint = QStringLiteral("Delete selected material");
    c.selectFirstMessage = QStringLiteral("Please select a material first.");
    c.noItemMessage = QStringLiteral("No material was found. Please add a material first.");
    return c;
}

} // namespace strativa
