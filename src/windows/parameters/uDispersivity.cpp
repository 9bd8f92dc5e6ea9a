/*
 * Dispersivity window built on TfrmParameterBase, with materials as its items. Its value box holds
 * two value and unit pairs, dispersivity and distance, bound to their columns. Both pairs feed the
 * average and the conversion box. The base checks the listed required fields.
 */
#include "uDispersivity.h"

#include "ItemListConfig.h"

#include "widgets/FieldBinder.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace strativa {

namespace {

const QString kDispersivity = QStringLiteral("Dispersivity");
const QString kDistance = QStringLiteral("Distance");

ParameterWindowConfig dispersivityConfig()
{
    ParameterWindowConfig c =
        materialListConfig(ParameterKind::Dispersivity, 437, QStringLiteral("DAOqryDisp"));
    // Limits the material search box to 50 characters.
    c.searchMaxLength = 50;
    c.itemColumnWidth = 140;
    c.average.label = QStringLiteral("Average:");
    // Both fields are averaged and converted, listed in the same order as the conversion sources
    // in buildValueBox.
    c.average.fields = {kDispersivity, kDistance};
    c.average.conversionFields = {kDispersivity, kDistance};
    // The conversion box keeps its text when a new material is brought in.
    c.newClearsConversion = false;
    return c;
}

// Makes a named label so it can be found by object name.
QLabel* caption(QWidget* parent, const QString& text, const QString& name)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

} // namespace

TfrmDispersivity::TfrmDispersivity(AppContext& context, QWidget* parent)
    : TfrmParameterBase(context, dispersivityConfig(), parent)
{
    initialise();
}

QGroupBox* TfrmDispersivity::buildValueBox()
{
    // Grid column 0 holds the captions. Column 1 spans two rows, with the value and unit grid and
    // the conversion box beside it. Row 2 holds the value field row and the comments and
    // reference.
    auto* box = new QGroupBox(QStringLiteral(" Value "), this);
    box->setObjectName(QStringLiteral("grpValue"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);

    auto* values = new QGridLayout;
    values->setHorizontalSpacing(6);
    DBEValueDispersivity = new QLineEdit(box);
    DBEValueDispersivity->setObjectName(QStringLiteral("DBEValueDispersivity"));
    DBEValueDispersivity->setMaximumWidth(100);
    // Each edit is bound to its value column and each combo to its unit column, so the base writes
    // them into the row.
    bindNumber(DBEValueDispersivity, QStringLiteral("DispValue"));
    cboUnitDisp = makeUnitCombo(QStringLiteral("cboUnitDisp"));
    binder()->bindCombo(cboUnitDisp, QStringLiteral("DispUnit"));
    DBEValueDistance = new QLineEdit(box);
    DBEValueDistance->setObjectName(QStringLiteral("DBEValueDistance"));
    DBEValueDistance->setMaximumWidth(100);
    bindNumber(DBEValueDistance, QStringLiteral("DistValue"));
    cboUnitDist = makeUnitCombo(QStringLiteral("cboUnitDist"));
    binder()->bindCombo(cboUnitDist, QStringLiteral("DistUnit"));
    values->addWidget(DBEValueDispersivity, 0, 0);
    values->addWidget(caption(box, QStringLiteral("Unit"), QStringLiteral("lblUnitDisp")), 0, 1);
    values->addWidget(cboUnitDisp, 0, 2);
    values->addWidget(DBEValueDistance, 1, 0);
    values->addWidget(caption(box, QStringLiteral("Unit"), QStringLiteral("lblUnitDist")), 1, 1);
    values->addWidget(cboUnitDist, 1, 2);

    grid->addWidget(caption(box, QStringLiteral("Dispersivity"), QStringLiteral("lblDispersivity")), 0, 0);
    grid->addWidget(caption(box, QStringLiteral("Distance:"), QStringLiteral("lblDistance")), 1, 0);
    auto* lines = new QHBoxLayout;
    lines->addLayout(values);
    lines->addSpacing(10);
    lines->addWidget(buildConversionBox(), 1);
    // Each conversion source pairs an edit with its own unit combo, dispersivity first.
    averageBox()->setConversionSources(
        {{DBEValueDispersivity, cboUnitDisp}, {DBEValueDistance, cboUnitDist}});
    grid->addLayout(lines, 0, 1, 2, 1);
    addCommentsAndReference(grid, addValueFieldRow(grid, 2, 1), 1);
    return box;
}

QList<TfrmParameterBase::RequiredField> TfrmDispersivity::requiredFields() const
{
    // Each entry names a column, the message shown when it is missing, and the widget it concerns.
    // Values come before units, and distance comes before dispersivity.
    return {
        {QStringLiteral("DistValue"), QStringLiteral("Please complete distance information first"),
         DBEValueDistance},
        {QStringLiteral("DispValue"), QStringLiteral("Please complete dispersivity information first"),
         DBEValueDispersivity},
        {QStringLiteral("DistUnit"), QStringLiteral("Please complete unit distance information first."),
         cboUnitDist},
        {QStringLiteral("DispUnit"), QStringLiteral("Please complete unit dispersivity information first"),
         cboUnitDisp},
        {QStringLiteral("ReferenceID"), QStringLiteral("Please select a reference first."), btnReference}};
}

QWidget* TfrmDispersivity::firstInputWidget() const
{
    // Dispersivity is the first field to fill in.
    return DBEValueDispersivity;
}

} // namespace strativa
