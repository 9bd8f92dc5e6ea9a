/*
 * Builds the chemical-properties window on the shared parameter window, replacing the base value
 * box with a grid of several quantities and a reference grid fed by a ReferenceLinks holder. The
 * constructor creates the link holder before initialise(), so the overridden buildValueBox can
 * hand its model to the grid. Signals of the value dataset keep the grid on the links of the
 * current row and switch the Delete action with the edit state. The base hooks for save, cancel,
 * item delete and row delete route the matching link changes through the holder. Picked references
 * are read from PickedReferenceText once the reference dialog returns.
 */
#include "uEPAPriorityPollutants.h"

#include "ItemListConfig.h"

#include "Error.h"
#include "ReferenceLinks.h"
#include "calc/UnitConversion.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/QueryHelpers.h"
#include "data/WriteTransaction.h"
#include "widgets/AppContext.h"
#include "widgets/DataGrid.h"
#include "widgets/FieldBinder.h"
#include "widgets/Prompter.h"
#include "widgets/WidgetFit.h"
#include "windows/catalogues/uReference.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QToolButton>

#include <algorithm>

namespace strativa {

namespace {

const QString kReference = QStringLiteral("Reference");
// Key column of the value rows; currentRowId reads it to tie the links to the row they belong to.
const QString kRowId = QStringLiteral("EPAPriorityPollutantsID");
const QString kVapourPressure = QStringLiteral("Vapour Pressure");

// A design width, widened where the heading would not fit the user's font.
int fitted(int width, const QString& heading)
{
    // Adds 14 pixels of padding to the heading's advance in the application font. For example, a
    // design width of 60 with a heading measuring 80 becomes 94, while a heading measuring 40
    // leaves 60.
    return std::max(width, QFontMetrics(QApplication::font()).horizontalAdvance(heading) + 14);
}

ParameterWindowConfig chemicalPropertiesConfig()
{
    // Starts from the shared chemical-list settings; the steps below widen the columns and offer
    // every field of the table to the average box.
    ParameterWindowConfig c =
        chemicalListConfig(ParameterKind::ChemicalProperties, 467, QStringLiteral("DAOqryPP"));
    c.searchLabel = QStringLiteral("Enter Chemical:");
    c.noItemMessage = QStringLiteral("No contaminant was found. Please add a contaminant first.");
    c.noRowToDeleteMessage = QStringLiteral("There is no values to be deleted.");
    c.average.failureMessage =
        QStringLiteral("It was not possible to calc the average, because some field is empty.");
    // Headings are widened where the user's font would not fit them.
    for (GridColumn& column : c.gridColumns)
        column.width =
            fitted(column.width, (column.designHeading.isEmpty() ? column.heading : column.designHeading) +
                                     QLatin1Char(' '));
    const ParameterTable& table = parameterTable(ParameterKind::ChemicalProperties);
    // Fields are added in table order, so index 0 given to chooseField in the constructor is the
    // table's first field.
    for (const ValueField& f : table.fields)
        c.average.fields << f.label;
    // Only these two quantities get unit conversion; they are the two with a unit combo in the
    // value box.
    c.average.conversionFields = {QStringLiteral("Density"), QStringLiteral("Solubility")};
    // Vapour pressures span many decades: their logarithmic mean reads best in scientific notation.
    c.average.scientificLogMeanField = kVapourPressure;
    c.valueBoxCaption = QStringLiteral(" Proprieties ");
    // A new chemical keeps the last conversion in view.
    c.newClearsConversion = false;
    return c;
}

QLabel* caption(QWidget* parent, const QString& text, const QString& name = {})
{
    // The object name is set only when one is given, so unnamed captions keep an empty name.
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty())
        label->setObjectName(name);
    return label;
}

} // namespace

TfrmEPAPriorityPollutants::TfrmEPAPriorityPollutants(AppContext& context, QWidget* parent)
    : TfrmParameterBase(context, chemicalPropertiesConfig(), parent)
{
    // Both are created before initialise(), because initialise builds the layout and the
    // overridden buildValueBox passes linkModel_ to the reference grid. Since initialise runs from
    // this constructor, the derived override is the one called.
    links_ = new ReferenceLinks(context.database, this);
    linkModel_ = new DatasetModel(links_->dataset(), this);

    initialise();

    // The first field with its units; the conversion box offers units once a field is chosen.
    averageBox()->chooseField(0);
    averageBox()->setConversionUnits({});

    // Any move of the value cursor, or a replaced set of rows, reloads the links for the row now
    // current; state changes drive followEditState.
    Dataset* values = valueDataset();
    connect(values, &Dataset::afterScroll, this, &TfrmEPAPriorityPollutants::followValueRow);
    connect(values, &Dataset::rowsReplaced, this, &TfrmEPAPriorityPollutants::followValueRow);
    connect(values, &Dataset::stateChanged, this, &TfrmEPAPriorityPollutants::followEditState);
    // Called once by hand so the Delete action already matches the state the dataset is in after
    // initialise.
    followEditState();
    // Loads the links of whatever row is current after opening; currentRowId gives 0 when there is
    // none.
    guarded([this] { links_->LoadReferenceLinks(currentRowId()); });
    // The height is fixed again now that the three-row reference grid and the chosen field are in
    // place.
    setFixedHeight(sizeHint().height());
}

// Replaces the base value box entirely, so the base DBEValue and DBCUnit are never built here and
// stay null; applyGridColumns checks DBCUnit for that.
QGroupBox* TfrmEPAPriorityPollutants::buildValueBox()
{
    auto* box = new QGroupBox(config().valueBoxCaption, this);
    box->setObjectName(QStringLiteral("grpValue"));
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    // The conversion box on one line: field, target unit and result.
    grid->addWidget(buildConversionBox(ConversionLayout::OneLine), 0, 0, 1, 4);

    auto textBox = [&](const QString& name, const QString& field, int maxLength) {
        auto* edit = new QLineEdit(box);
        edit->setObjectName(name);
        edit->setMaxLength(maxLength);
        binder()->bindText(edit, field);
        return edit;
    };
    // Unlike text boxes, numbers go through the base bindNumber, which records the edit in
    // numberEdits_ and keeps the start of the number visible.
    auto numberBox = [&](const QString& name, const QString& field) {
        auto* edit = new QLineEdit(box);
        edit->setObjectName(name);
        bindNumber(edit, field);
        return edit;
    };
    // The combo is moved from the window to the box, then given the units of the named quantity,
    // e.g. table().field("Density").units. It starts with no selection, so a blank unit stays
    // blank until the user picks one.
    auto unitBox = [&](const QString& name, const QString& field, const QString& quantity) {
        auto* combo = makeUnitCombo(name);
        combo->setParent(box);
        combo->addItems(table().field(quantity).units);
        combo->setCurrentIndex(-1);
        binder()->bindCombo(combo, field);
        return combo;
    };
    DBECas = textBox(QStringLiteral("DBECas"), QStringLiteral("CAS"), 50);
    DBEChemicalType = textBox(QStringLiteral("DBEChemicalType"), QStringLiteral("ChemicalType"), 255);
    DBEKinimeatic = numberBox(QStringLiteral("DBEKinimeatic"), QStringLiteral("KinematicViscosity"));
    DBEHenrysEst = numberBox(QStringLiteral("DBEHenrysEst"), QStringLiteral("HenrysCoefficientEstimate"));
    DBEPressureEst = numberBox(QStringLiteral("DBEPressureEst"), QStringLiteral("VapourPressureEstimate"));
    DBELogEst = numberBox(QStringLiteral("DBELogEst"), QStringLiteral("LogKowEstimate"));
    DBEDensityEst = numberBox(QStringLiteral("DBEDensityEst"), QStringLiteral("DensityEstimate"));
    DBEDensityMin =
        unitBox(QStringLiteral("DBEDensityMin"), QStringLiteral("DensityUnit"), QStringLiteral("Density"));
    DBESolubilityEst = numberBox(QStringLiteral("DBESolubilityEst"), QStringLiteral("SolubilityEstimate"));
    DBESolubilityMin = unitBox(QStringLiteral("DBESolubilityMin"), QStringLiteral("SolubilityUnit"),
                               QStringLiteral("Solubility"));
    // Pairs each estimate with its unit combo in the same order as conversionFields in the
    // configuration, Density first and then Solubility.
    averageBox()->setConversionSources(
        {{DBEDensityEst, DBEDensityMin}, {DBESolubilityEst, DBESolubilityMin}});

    // The value box takes the stretch, while the "Unit:" caption and the combo keep their natural
    // widths.
    auto pair = [&](QLineEdit* value, QComboBox* unit, const QString& unitLabelName) {
        auto* line = new QHBoxLayout;
        line->setSpacing(4);
        line->addWidget(value, 1);
        line->addWidget(caption(box, QStringLiteral("Unit:"), unitLabelName));
        line->addWidget(unit);
        return line;
    };
    grid->addWidget(caption(box, QStringLiteral("CAS:"), QStringLiteral("lblCas")), 1, 0);
    grid->addWidget(DBECas, 1, 1);
    grid->addWidget(caption(box, QStringLiteral("Chemical Type:"), QStringLiteral("lblChemicalType")), 1, 2);
    grid->addWidget(DBEChemicalType, 1, 3);
    grid->addWidget(caption(box, QStringLiteral("Dynamic Viscosity (cp)"), QStringLiteral("lblViscosity")), 2,
                    0);
    grid->addWidget(DBEKinimeatic, 2, 1);
    grid->addWidget(
        caption(box, QStringLiteral("Henry's Coefficient (atm m3/mol)"), QStringLiteral("lblHenrys")), 2, 2);
    grid->addWidget(DBEHenrysEst, 2, 3);
    grid->addWidget(caption(box, QStringLiteral("Vapour Pressure (mmHg)"), QStringLiteral("lblPressure")), 3,
                    0);
    grid->addWidget(DBEPressureEst, 3, 1);
    grid->addWidget(caption(box, QStringLiteral("Log Kow ( l )"), QStringLiteral("lblLogKow")), 3, 2);
    grid->addWidget(DBELogEst, 3, 3);
    grid->addWidget(caption(box, QStringLiteral("Density:"), QStringLiteral("lblDensity")), 4, 0);
    grid->addLayout(pair(DBEDensityEst, DBEDensityMin, QStringLiteral("lblDensityUnit")), 4, 1);
    grid->addWidget(caption(box, QStringLiteral("Solubility:"), QStringLiteral("lblSolubility")), 4, 2);
    grid->addLayout(pair(DBESolubilityEst, DBESolubilityMin, QStringLiteral("lblSolubilityUnit")), 4, 3);

    grid->addWidget(caption(box, QStringLiteral("Comments:"), QStringLiteral("lblComments")), 5, 0,
                    Qt::AlignTop);
    DBMComments = new QPlainTextEdit(box);
    DBMComments->setObjectName(QStringLiteral("DBMComments"));
    DBMComments->setTabChangesFocus(true);
    // Two whole text lines high, like the base window's memos.
    setWholeLineHeight(DBMComments, 2);
    binder()->bindMemo(DBMComments, QStringLiteral("Comments"));
    grid->addWidget(DBMComments, 5, 1, 1, 3);

    grid->addWidget(caption(box, QStringLiteral("Reference(s):"), QStringLiteral("lblReferences")), 6, 0,
                    Qt::AlignTop);
    DBGReference = new DataGrid(box);
    DBGReference->setObjectName(QStringLiteral("DBGReference"));
    DBGReference->setDatasetModel(linkModel_);
    DBGReference->horizontalHeader()->setStretchLastSection(true);
    // Rows are the font height plus 6 pixels; fitHeight below builds on this row height.
    DBGReference->verticalHeader()->setDefaultSectionSize(DBGReference->fontMetrics().height() + 6);
    // Three whole rows: the one column fills the width (a long reference reads whole in its
    // tooltip), so no scroll bar takes the third row's place.
    DBGReference->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The heading's height is known once the grid has its columns.
    const auto fitHeight = [this] {
        // The heading height is the larger of the header's hint and font height plus 8. For
        // example, with a 15-pixel font, rows are 21, a header hint of 20 gives a heading of 23,
        // and the height is 63 + 23 + 2 × frame width.
        const int heading = std::max(DBGReference->horizontalHeader()->sizeHint().height(),
                                     DBGReference->horizontalHeader()->fontMetrics().height() + 8);
        DBGReference->setFixedHeight(DBGReference->verticalHeader()->defaultSectionSize() * 3 + heading +
                                     2 * DBGReference->frameWidth());
    };
    fitHeight();
    // After each reset of the link model, every column but Reference is hidden and the height is
    // refitted, since the columns and header are known only then.
    connect(linkModel_, &QAbstractItemModel::modelReset, this, [this, fitHeight] {
        const int reference = links_->dataset()->columnIndex(kReference);
        for (int c = 0; c < linkModel_->columnCount(); ++c)
            DBGReference->setColumnHidden(c, c != reference);
        fitHeight();
    });
    btnReference = new QToolButton(box);
    btnReference->setObjectName(QStringLiteral("btnReference"));
    btnReference->setText(QStringLiteral("\u2026"));
    btnReference->setToolTip(QStringLiteral("Select a reference from the list"));
    btnReference->setMinimumSize(28, 24);
    connect(btnReference, &QToolButton::clicked, this, &TfrmEPAPriorityPollutants::pickReference);
    auto* referenceLine = new QHBoxLayout;
    referenceLine->addWidget(DBGReference, 1);
    referenceLine->addWidget(btnReference, 0, Qt::AlignTop);
    grid->addLayout(referenceLine, 6, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);

    // The menu is parented to the grid, so it lives and dies with it.
    popReference = new QMenu(DBGReference);
    popReference->setObjectName(QStringLiteral("popReference"));
    mnuView = popReference->addAction(QStringLiteral("View"));
    mnuView->setObjectName(QStringLiteral("mnuView"));
    mnuDelete = popReference->addAction(QStringLiteral("Delete"));
    mnuDelete->setObjectName(QStringLiteral("mnuDelete"));
    // View is the default action, shown as such in the menu, and a double click runs it as well.
    popReference->setDefaultAction(mnuView);
    connect(mnuView, &QAction::triggered, this, &TfrmEPAPriorityPollutants::viewReference);
    connect(mnuDelete, &QAction::triggered, this, &TfrmEPAPriorityPollutants::removeLink);
    DBGReference->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGReference, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { popReference->popup(DBGReference->viewport()->mapToGlobal(pos)); });
    // The default item answers a double click too.
    connect(DBGReference, &QAbstractItemView::doubleClicked, this, &TfrmEPAPriorityPollutants::viewReference);
    return box;
}

// Gives 0 when the values are closed or have no current row. A new row whose id is still null also
// gives 0, because a null QVariant converts to 0; loading links for 0 is what a new row uses.
int TfrmEPAPriorityPollutants::currentRowId() const
{
    const Dataset* values = valueDataset();
    if (!values->isOpen() || values->currentRow() < 0)
        return 0;
    return values->value(kRowId).toInt();
}

QWidget* TfrmEPAPriorityPollutants::firstInputWidget() const
{
    return DBECas;
}

QList<TfrmParameterBase::RequiredField> TfrmEPAPriorityPollutants::requiredFields() const
{
    // Each entry's check returns true when its requirement is unmet. blank counts null or
    // whitespace-only text as missing, while present only checks for non-null. So an estimate of 0
    // counts as entered: DensityEstimate 0 with an empty DensityUnit stops the save with the
    // density unit message.
    auto blank = [this](const QString& field) {
        const QVariant v = valueDataset()->value(field);
        return v.isNull() || v.toString().trimmed().isEmpty();
    };
    auto present = [this](const QString& field) { return !valueDataset()->value(field).isNull(); };
    return {
        {QStringLiteral("CAS"), QStringLiteral("Please complete CAS information first."), DBECas,
         [=] { return blank(QStringLiteral("CAS")); }},
        {QStringLiteral("DensityUnit"), QStringLiteral("Please complete Density Unit information first."),
         DBEDensityMin,
         [=] { return present(QStringLiteral("DensityEstimate")) && blank(QStringLiteral("DensityUnit")); }},
        {QStringLiteral("SolubilityUnit"),
         QStringLiteral("Please complete Solubility Unit information first."), DBESolubilityMin,
         [=] {
             return present(QStringLiteral("SolubilityEstimate")) && blank(QStringLiteral("SolubilityUnit"));
         }},
        {QString(), QStringLiteral("Please complete Reference information first."), btnReference,
         [this] { return !links_->dataset()->isOpen() || links_->dataset()->isEmpty(); }},
    };
}

Dataset* TfrmEPAPriorityPollutants::referenceLinks() const
{
    return links_->dataset();
}

void TfrmEPAPriorityPollutants::followValueRow()
{
    // While a row is pending the grid holds its pending links.
    if (valueDataset()->isEditing())
        return;
    guarded([this] { links_->LoadReferenceLinks(currentRowId()); });
}

void TfrmEPAPriorityPollutants::followEditState()
{
    const Dataset::State state = valueDataset()->state();
    // Delete is offered only while the row is being edited; removeLink checks the edit state again
    // in case it is called another way.
    mnuDelete->setEnabled(valueDataset()->isEditing());
    if (state == Dataset::State::Insert) {
        // A new row starts with no reference.
        guarded([this] { links_->LoadReferenceLinks(0); });
    } else if (state == Dataset::State::Browse) {
        // Saved or cancelled: removals of stored links are done or dropped.
        links_->forgetRemovals();
    }
}

// rowId is the id of the saved row, so links picked for a new row are stored under the id it
// received on save.
void TfrmEPAPriorityPollutants::saveWithRow(int rowId)
{
    links_->SavePendingLinks(rowId);
}

void TfrmEPAPriorityPollutants::cancelRow()
{
    // The base cancel runs first so the dataset has left editing; otherwise followValueRow would
    // return early and keep showing the pending links.
    TfrmParameterBase::cancelRow();
    // Pending links are dropped and removed links come back: the grid shows what is stored.
    followValueRow();
}

void TfrmEPAPriorityPollutants::deleteItemRows(int itemId)
{
    // The links of every row of the item are deleted before the rows themselves. Commit is reached
    // only if both calls return; an exception leaves the scope without it.
    WriteTransaction transaction(context().database.connection());
    links_->deleteItemLinks(itemId);
    TfrmParameterBase::deleteItemRows(itemId);
    transaction.commit();
}

void TfrmEPAPriorityPollutants::beforeRowDelete(int rowId)
{
    // Links of the row are deleted before the row itself is removed by the caller.
    links_->deleteRowLinks(rowId);
}

void TfrmEPAPriorityPollutants::pickReference()
{
    // Picking only works on a row under edit; rowId is read before the dialog, so a new unsaved
    // row passes 0.
    if (!valueDataset()->isEditing())
        return;
    const int rowId = currentRowId();
    QList<int> picked;
    {
        // The dialog lives in this block, so it is destroyed before the links are changed.
        TfrmReference dialog(context(), this);
        dialog.ReferenceType = table().referenceType;
        dialog.PollutantRowId = QString::number(rowId);
        const Dataset* links = links_->dataset();
        // When a link row is current, its Reference text is passed to the dialog.
        if (links->isOpen() && links->currentRow() >= 0)
            dialog.LocateReference = links->value(kReference).toString();
        PickedReferenceText.clear();
        context().prompter.runModal(&dialog);
        // The pick is a list of ids: read it as numbers, never as text for a query.
        for (const QString& part : PickedReferenceText.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int id = part.trimmed().toInt(&ok);
            if (ok && id > 0 && !picked.contains(id))
                picked << id;
        }
    }
    // The edit state is read again after the dialog returns, and an empty pick changes nothing.
    if (picked.isEmpty() || !valueDataset()->isEditing())
        return;
    guarded([&] { links_->addPicked(rowId, picked); });
}

void TfrmEPAPriorityPollutants::viewReference()
{
    const Dataset* links = links_->dataset();
    // Shows the whole reference text in a message, which helps when the grid cuts it off; with no
    // current link it does nothing.
    if (links->isOpen() && links->currentRow() >= 0)
        context().prompter.inform(this, links->value(kReference).toString());
}

void TfrmEPAPriorityPollutants::removeLink()
{
    const Dataset* links = links_->dataset();
    if (!valueDataset()->isEditing() || !links->isOpen() || links->isEmpty())
        return;
    // The last link can never be removed: with one row left the user is warned. With two or more
    // rows, the user is asked to confirm before the current one is removed.
    if (links->rowCount() == 1) {
        context().prompter.warn(
            this,
            QStringLiteral(
                "Unabled to delete. You need to have at least one reference associated to the chemical."));
        return;
    }
    if (!context().prompter.confirm(this, QStringLiteral("Confirm delete reference from this chemical?")))
        return;
    // removeCurrent gets the current row's id; per the class rules the removal stays pending until
    // Save or Cancel.
    guarded([this] { links_->removeCurrent(currentRowId()); });
}

} // namespace strativa
