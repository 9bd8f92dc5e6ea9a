/*
 * Builds the drinking-water standard window on the shared parameter window. The configuration made
 * here is passed to the base constructor, and initialise() then builds the layout. The one
 * override adds a free-text "Standard Type" row beneath the value line, bound to its own column of
 * the same value row.
 */
#include "uDrinkingWaterStandard.h"

#include "ItemListConfig.h"

#include "widgets/FieldBinder.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace strativa {

namespace {

ParameterWindowConfig drinkingWaterConfig()
{
    // Starts from the shared chemical-list settings for this kind, then overrides only the two
    // messages, six decimals for the average, and the two captions.
    ParameterWindowConfig c =
        chemicalListConfig(ParameterKind::DrinkingWater, 434, QStringLiteral("DAOqryWater"));
    c.noValueMessage = QStringLiteral("Please add a value first.");
    c.noUnitMessage = QStringLiteral("Please complete unit value first");
    c.average.decimals = 6;
    c.valueBoxCaption = QStringLiteral(" Maximum Concentration Level ");
    c.closeCaption = QStringLiteral("OK");
    // Adding a row keeps the average of the saved rows in view.
    c.addClearsAverage = false;
    return c;
}

} // namespace

TfrmDrinkingWaterStandard::TfrmDrinkingWaterStandard(AppContext& context, QWidget* parent)
    : TfrmParameterBase(context, drinkingWaterConfig(), parent)
{
    initialise();
}

// The base value box calls this with row 1, just under the value line, so the standard type always
// sits in row 1.
int TfrmDrinkingWaterStandard::extraValueRows(QGridLayout* grid, int row)
{
    QWidget* box = grid->parentWidget();
    auto* caption = new QLabel(QStringLiteral("Standard Type"), box);
    caption->setObjectName(QStringLiteral("lblStandardType"));
    grid->addWidget(caption, row, 0);
    DBEStandardType = new QLineEdit(box);
    DBEStandardType->setObjectName(QStringLiteral("DBEStandardType"));
    DBEStandardType->setMaxLength(255);
    binder()->bindText(DBEStandardType, QStringLiteral("MaximumContaminantLevelStandardType"));
    grid->addWidget(DBEStandardType, row, 1);
    // Returns the next free row so the base places its field row, comments and reference below
    // this one: 1 in, 2 out.
    return row + 1;
}

} // namespace strativa
