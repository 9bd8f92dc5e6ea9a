/*
 * Fills the settings shared by parameter windows whose item list holds chemicals or materials.
 * listConfig copies the kind, design height and item dataset name into a ParameterWindowConfig,
 * takes the grid columns from the parameter table of that kind, and adds one of two fixed
 * wordings. The two public functions differ only in the wording they pass. A window may overwrite
 * any field of the returned settings afterwards.
 */
#include "ItemListConfig.h"

#include "data/ParameterTables.h"

namespace strativa {

namespace {

// How a window names its items and asks for one.
struct ItemWording {
    const char* searchLabel;
    const char* newHint;
    // An object name for the delete button, not text the user sees.
    const char* deleteItemName;
    const char* deleteItemHint;
    const char* selectFirstMessage;
    const char* noItemMessage;
};

// The two wordings differ only in their text; each field holds the same role in both.
constexpr ItemWording kChemicalWording{"Enter Chemical",
                                       "Add a new chemical",
                                       "btnDeleteChemical",
                                       "Delete Chemical selected",
                                       "Please select a chemical first.",
                                       "No contaminant was found. Please add a chemical first."};

constexpr ItemWording kMaterialWording{"Enter Material",
                                       "Add a new material",
                                       "btnDeleteMat",
                                       "Delete selected material",
                                       "Please select a material first.",
                                       "No material was found. Please add a material first."};

ParameterWindowConfig listConfig(ParameterKind kind, int designHeight, const QString& itemDatasetName,
                                 const ItemWording& wording)
{
    ParameterWindowConfig c;
    c.kind = kind;
    c.designHeight = designHeight;
    c.itemDatasetName = itemDatasetName;
    // Read from the table registered for the kind, so the window's grid shows whatever columns
    // that table declares.
    c.gridColumns = parameterTable(kind).gridColumns;
    // The wordings are ASCII literals, so a Latin-1 conversion keeps them unchanged.
    c.searchLabel = QString::fromLatin1(wording.searchLabel);
    c.newHint = QString::fromLatin1(wording.newHint);
    c.deleteItemName = QString::fromLatin1(wording.deleteItemName);
    c.deleteItemHint = QString::fromLatin1(wording.deleteItemHint);
    c.selectFirstMessage = QString::fromLatin1(wording.selectFirstMessage);
    c.noItemMessage = QString::fromLatin1(wording.noItemMessage);
    return c;
}

} // namespace

ParameterWindowConfig chemicalListConfig(ParameterKind kind, int designHeight, const QString& itemDatasetName)
{
    return listConfig(kind, designHeight, itemDatasetName, kChemicalWording);
}

ParameterWindowConfig materialListConfig(ParameterKind kind, int designHeight, const QString& itemDatasetName)
{
    return listConfig(kind, designHeight, itemDatasetName, kMaterialWording);
}

} // namespace strativa
