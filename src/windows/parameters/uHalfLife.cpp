#include "uHalfLife.h"

namespace strativa {

namespace {

ParameterWindowConfig halfLifeConfig()
{
    ParameterWindowConfig c;
    c.kind = ParameterKind::HalfLife;
    c.designHeight = 434;
    c.itemDatasetName = QStringLiteral("DAOqryHalfLife");
    c.searchLabel = QStringLiteral("Enter Chemical");
    c.newHint = QStringLiteral("Add a new chemical");
    c.deleteItemName = QStringLiteral("btnDeleteChemical");
    c.deleteItemHint = QStringLiteral("Delete Chemical selected");
    c.selectFirstMessage = QStringLiteral("Please select a chemical first.");
    c.noItemMessage = QStringLiteral("No contaminant was found. Please add a chemical first.");
    c.noValueMessage = QStringLiteral("Please add a value first.");
    c.noUnitMessage = QStringLiteral("Please complete unit value first");
    c.gridColumns = parameterTable(c.kind).gridColumns;
    return c;
}

} // namespace

TfrmHalfLife::TfrmHalfLife(AppContext& context, QWidget* parent)
    : TfrmParameterBase(context, halfLifeConfig(), parent)
{
    initialise();
}

void TfrmHalfLife::activated()
{
    // The first activation comes with opening, when the list has just been read.
    if (!activatedBefore_) {
        activatedBefore_ = true;
        return;
    }
    reloadItemList();
}

} // namespace strativa
