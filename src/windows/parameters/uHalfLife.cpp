#include "uHalfLife.h"

#include "ItemListConfig.h"

namespace strativa {

namespace {

ParameterWindowConfig halfLifeConfig()
{
    ParameterWindowConfig c =
        chemicalListConfig(ParameterKind::HalfLife, 434, QStringLiteral("DAOqryHalfLife"));
    c.noValueMessage = QStringLiteral("Please add a value first.");
    c.noUnitMessage = QStringLiteral("Please complete unit value first");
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
