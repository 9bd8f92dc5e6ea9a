/*
 * The soil parameter window: one material list, value grid and value box serve four soil
 * properties, and a tab strip above the grid chooses which one. The active tab index picks a
 * parameter code that filters the item query, the value rows, the Select dialog and item deletion,
 * and that prepareSave() writes into each saved row. Switching tabs asks before dropping a pending
 * row, keeps each tab's average unit, reads the item list again and lets setupTab() reset the unit
 * choices, the averaged field and the grid columns. On a fraction tab the unit is hidden and not
 * required, and values outside 0..1 are refused when the box is left and again on Save.
 */
#include "uSoilParameter.h"

#include "ItemListConfig.h"

#include "data/ParameterTables.h"

#include "Error.h"
#include "calc/UnitConversion.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "widgets/AppContext.h"
#include "widgets/DataGrid.h"
#include "widgets/FieldBinder.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace strativa {

namespace {

// Column holding each row's property code; it filters deletion and is set on the row before Save.
const QString kParameter = QStringLiteral("Parameter");

ParameterWindowConfig soilConfig()
{
    ParameterWindowConfig c =
        materialListConfig(ParameterKind::SoilProperties, 440, QStringLiteral("DAOqrySoilParameter"));
    c.searchMaxLength = 50;
    c.deleteItemHint = QStringLiteral("Delete Material selected");
    c.selectFirstMessage = QStringLiteral("Please select material first.");
    c.noValueMessage = QStringLiteral("Please complete value information first.");
    c.noUnitMessage = QStringLiteral("Please complete unit information first");
    return c;
}

// One tab's objectName, caption and the units soilUnits returns for its property.
struct SoilTab {
    QString objectName;
    QString caption;
    QStringList units;
};

// The tab at index i uses parameterCodes[i] through codeOfTab(), so this list must follow the
// order of the table's parameter codes.
const QList<SoilTab>& soilTabs()
{
    static const QList<SoilTab> tabs{
        {QStringLiteral("tabHidra"), QStringLiteral("Hydraulic Conductivity"),
         soilUnits(QStringLiteral("HC"))},
        {QStringLiteral("tabPorosity"), QStringLiteral("Porosity"), soilUnits(QStringLiteral("PO"))},
        {QStringLiteral("tabYield"), QStringLiteral("Specific Yield"), soilUnits(QStringLiteral("SY"))},
        {QStringLiteral("tabStotage"), QStringLiteral("Specific Storage"), soilUnits(QStringLiteral("SS"))}};
    return tabs;
}

// Porosity and specific yield: fractions, averaged as stored.
const ValueField& fractionField()
{
    // Built once and static, so the reference handed to the average box stays valid for the
    // window's life.
    static const ValueField fraction{{}, QStringLiteral("BestEstimate"), QStringLiteral("Valor"), {}, {}, {}};
    return fraction;
}

} // namespace

TfrmSoilParameter::TfrmSoilParameter(AppContext& context, QWidget* parent)
    : TfrmParameterBase(context, soilConfig(), parent)
{
    // Runs first so DBEValue, DBGValue1, pnlRight and the average box exist before the tab strip
    // is added and set up.
    initialise();

    // The tab strip sits over the value grid; its sheets are empty, since the grid, the row
    // buttons and the boxes below serve all four properties.
    pagParameter = new QTabWidget(this);
    pagParameter->setObjectName(QStringLiteral("pagParameter"));
    pagParameter->setDocumentMode(true);
    for (const SoilTab& tab : soilTabs()) {
        auto* sheet = new QWidget(pagParameter);
        sheet->setObjectName(tab.objectName);
        sheet->setFixedHeight(0);
        pagParameter->addTab(sheet, tab.caption);
    }
    pagParameter->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // Fixed to the tab bar's own height, so only the tabs show and the zero-height sheets take no
    // room.
    pagParameter->setFixedHeight(pagParameter->tabBar()->sizeHint().height());
    // Conductivities are small numbers: leave room for them beside the wide unit list.
    DBEValue->setMinimumWidth(DBEValue->fontMetrics().horizontalAdvance(QStringLiteral("0.000000000")) + 12);
    if (auto* right = findChild<QWidget*>(QStringLiteral("pnlRight"))) {
        if (auto* layout = qobject_cast<QVBoxLayout*>(right->layout()))
            layout->insertWidget(0, pagParameter);
        // The panel is measured with the scrolled value-field columns hidden, so only the window's
        // own columns count; they are then shown again. Example: before 400 and wanted 460 fix the
        // panel at 460 and widen the window by 60; wanted 380 leaves both unchanged.
        const int before = right->minimumWidth();
        // The value fields after the grid's own columns are scrolled to: they do not widen the panel.
        QList<int> scrolled;
        for (const GridColumn& c : config().gridColumns) {
            const int column = valueDataset()->columnIndex(c.field);
            if (c.valueField && column >= 0 && !DBGValue1->isColumnHidden(column)) {
                DBGValue1->setColumnHidden(column, true);
                scrolled << column;
            }
        }
        right->layout()->invalidate();
        const int wanted = right->sizeHint().width();
        for (int column : std::as_const(scrolled))
            DBGValue1->setColumnHidden(column, false);
        right->layout()->invalidate();
        right->setFixedWidth(std::max(before, wanted));
        const int wider = right->minimumWidth() - before;
        setMinimumWidth(minimumWidth() + wider);
        resize(width() + wider, height());
    }
    connect(pagParameter, &QTabWidget::currentChanged, this, &TfrmSoilParameter::onTabChanged);

    // Loading rows resets the model, which loses the hidden Unit column and the Reference width,
    // so they are applied again after each reset.
    connect(DBGValue1->model(), &QAbstractItemModel::modelReset, this, &TfrmSoilParameter::applyTabColumns);
    DBEValue->installEventFilter(this);
    // Fills the unit list and the average box for the starting tab.
    setupTab();
}

QString TfrmSoilParameter::codeOfTab(int tab)
{
    const QStringList& codes = parameterTable(ParameterKind::SoilProperties).parameterCodes;
    // An index outside the codes gives an empty code; with four codes, tab 4 gives "".
    return tab >= 0 && tab < codes.size() ? codes.at(tab) : QString();
}

QStringList TfrmSoilParameter::itemQueryLines() const
{
    return table().itemQueryLines(codeOfTab(activeTab_));
}

QStringList TfrmSoilParameter::valueRowLines(int itemId) const
{
    // Without a material there are no rows, whatever the property.
    return table().valueRowLines(valueRowKey(itemId, 0, itemId == 0 ? QString() : codeOfTab(activeTab_)));
}

QString TfrmSoilParameter::selectCondition() const
{
    // Limits the Select dialog's rows to the active property.
    return QStringLiteral(" Where Parameter = '%1'").arg(codeOfTab(activeTab_));
}

void TfrmSoilParameter::deleteItemRows(int itemId)
{
    // Only the active property goes; the material's other properties stay.
    DeleteWhere(context().database, table().itemIdColumn, itemId, table().table, kParameter,
                codeOfTab(activeTab_));
}

void TfrmSoilParameter::prepareSave()
{
    // Written on every Save, so a row is always stored under the tab it was entered on.
    valueDataset()->setValue(kParameter, codeOfTab(activeTab_));
    if (!isFractionTab())
        return;
    // A fraction outside 0..1 must not be stored even when the box was never left.
    const QVariant value = valueDataset()->value(QStringLiteral("Valor"));
    // A null value passes here and is left to the required-field checks; the throw ends Save with
    // the row still pending.
    if (!value.isNull() && (value.toDouble() < 0 || value.toDouble() > 1)) {
        DBEValue->setFocus();
        throw Error(rangeMessage());
    }
}

QList<TfrmParameterBase::RequiredField> TfrmSoilParameter::requiredFields() const
{
    QList<RequiredField> fields = TfrmParameterBase::requiredFields();
    if (isFractionTab())
        fields.removeIf([](const RequiredField& f) { return f.field == QLatin1String("Unit"); });
    return fields;
}

QString TfrmSoilParameter::rangeMessage() const
{
    // Relies on activeTab_ being a valid index into the tab list.
    return soilTabs().at(activeTab_).caption + QStringLiteral(" value must be a number between 0 and 1.");
}

bool TfrmSoilParameter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBEValue && event->type() == QEvent::FocusOut) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Opening a list or leaving the application is not leaving the box.
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            checkFraction();
    }
    return TfrmParameterBase::eventFilter(watched, event);
}

// checkingValue_ stops a second check while the message of the first is shown. Nothing is checked
// outside the edit state, on a unit tab or for an empty box; unreadable text fails through
// readNumber like an out-of-range one.
bool TfrmSoilParameter::checkFraction()
{
    if (checkingValue_ || !isFractionTab() || !valueDataset()->isEditing())
        return true;
    const QString text = DBEValue->text().trimmed();
    if (text.isEmpty())
        return true;
    checkingValue_ = true;
    const bool ok = strativa::guarded(context().prompter, this, [&] {
        if (const double value = readNumber(text); value < 0 || value > 1)
            throw Error(rangeMessage());
    });
    // Focus goes back to the box so the wrong fraction can be corrected before moving on.
    if (!ok)
        DBEValue->setFocus();
    checkingValue_ = false;
    return ok;
}

void TfrmSoilParameter::onTabChanged(int index)
{
    if (index == activeTab_)
        return;
    // Declining puts the strip back on the old tab with its signals blocked, so this slot does not
    // run again for that change.
    if (valueDataset()->isEditing()) {
        if (!context().prompter.confirm(this,
                                        QStringLiteral("Are you sure you want to cancel the operation?"))) {
            const QSignalBlocker blocker(pagParameter);
            pagParameter->setCurrentIndex(activeTab_);
            return;
        }
        cancelRow();
    }
    // The unit of the tab being left is kept and chosen again when the user returns to it.
    unitOfTab_.insert(activeTab_, valueSelection().unit());
    activeTab_ = index;
    guarded([&] {
        setupTab();
        Dataset* items = itemDataset();
        items->close();
        items->setSql(itemQueryLines());
        items->open();
        // With no material listing this property, the value rows are emptied through item 0.
        if (items->isEmpty())
            LoadValueRows(0, {});
        // Stay on the material when the new property lists it; otherwise show where the list is.
        if (!LocateItem(edtSearch->text()))
            edtSearch->setText(items->isEmpty() ? QString() : currentItemName());
    });
    // Runs even when the guarded step failed, so the average box follows the new tab.
    averageBox()->chooseUnit(unitOfTab_.value(activeTab_));
    RefreshAverage();
}

void TfrmSoilParameter::setupTab()
{
    const SoilTab& tab = soilTabs().at(activeTab_);
    {
        const QSignalBlocker blocker(DBCUnit);
        // Signals blocked so refilling the list emits no change; index -1 leaves no unit chosen.
        DBCUnit->clear();
        DBCUnit->addItems(tab.units);
        DBCUnit->setCurrentIndex(-1);
    }
    AverageBox* box = averageBox();
    box->setConversionUnits(tab.units);
    // Unit tabs average the table's first value field; fraction tabs average the stored value
    // without units.
    box->setField(isFractionTab() ? fractionField() : table().fields.first(), tab.units);
    box->setPropertyOfRows(codeOfTab(activeTab_), tab.caption);
    binder()->refresh();
    // A fraction has no unit to show, choose or convert.
    const bool withUnits = !isFractionTab();
    DBCUnit->setVisible(withUnits);
    if (auto* unitLabel = findChild<QWidget*>(QStringLiteral("lblUnit")))
        unitLabel->setVisible(withUnits);
    box->setUnitsShown(withUnits);
    // Column layout and the conversion box follow the new tab's units.
    applyTabColumns();
    RefreshConversion();
}

void TfrmSoilParameter::applyTabColumns()
{
    const int unit = valueDataset()->columnIndex(QStringLiteral("Unit"));
    const int reference = valueDataset()->columnIndex(QStringLiteral("Reference"));
    if (unit >= 0)
        DBGValue1->setColumnHidden(unit, isFractionTab());
    // With the Unit column hidden, Reference gets the wider setting.
    if (reference >= 0)
        DBGValue1->setColumnWidth(reference, isFractionTab() ? 330 : 265);
    // Run last, after the widths are set, so the reference column can fill the grid's width.
    fillOwnColumns();
}

} // namespace strativa
