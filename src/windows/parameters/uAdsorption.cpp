/*
 * Adsorption window built on TfrmParameterBase. It inserts a chemical list above the base's
 * material list. Moving the chemical list rebuilds the material list for that chemical, and value
 * rows are read for the current chemical and material pair. While a row is being edited, the
 * chemical list is disabled. A pair picked in the Select dialog is not yet in the chemical list,
 * so newPairChemical_ supplies its chemical while its rows are read, and selectedChemical_
 * supplies it for the first new row. After a save or delete, showPair re-reads both lists and
 * repositions them by retyping the search texts.
 */
#include "uAdsorption.h"

#include "ItemListConfig.h"

#include "Error.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/QueryHelpers.h"
#include "widgets/AppContext.h"
#include "widgets/ChemicalSearch.h"
#include "widgets/DataGrid.h"
#include "widgets/Prompter.h"
#include "windows/catalogues/uSelect.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>
#include <QVBoxLayout>

namespace strativa {

namespace {

// The edit mode string that EditMode() returns while a new row is being added.
const QString kNew = QStringLiteral("New");
const QString kChemicalId = QStringLiteral("ChemicalId");
const QString kMaterialId = QStringLiteral("MaterialId");
const QString kChemical = QStringLiteral("Chemical");

ParameterWindowConfig adsorptionConfig()
{
    ParameterWindowConfig c =
        materialListConfig(ParameterKind::Adsorption, 435, QStringLiteral("DAOqryMaterial"));
    c.searchLabel = QStringLiteral("Enter Material: ");
    c.selectFirstMessage = QStringLiteral("Please select material first.");
    c.noValueMessage = QStringLiteral("Please complete value information first.");
    c.noUnitMessage = QStringLiteral("Please complete unit information first.");
    // Enter has no meaning of its own in either search box.
    c.searchEnterSelects = false;
    return c;
}

} // namespace

TfrmAdsorption::TfrmAdsorption(AppContext& context, QWidget* parent)
    : TfrmParameterBase(context, adsorptionConfig(), parent)
{
    // The chemical dataset and its model are children of the window.
    chemicals_ = new Dataset(context.database, this);
    chemicals_->setObjectName(QStringLiteral("DAOqryChemical"));
    chemicalModel_ = new DatasetModel(chemicals_, this);

    // The material list opens empty here: no chemical is chosen until the chemical list opens.
    initialise();
    // The rows belong to a chemical and a material: captions name both.
    valueSelection().setSecondItems(chemicals_);
    // Looks up pnlResize by name, so it follows initialise().
    buildChemicalList();
    connect(DBGMaterial, &DataGrid::focusEntered, this, [this] { enterList(QStringLiteral("M")); });
    // Every change of the value dataset's edit state locks or unlocks the chemical list.
    connect(valueDataset(), &Dataset::stateChanged, this, &TfrmAdsorption::followEditState);
    // The height is fixed from the size hint once the chemical list has been added.
    setFixedHeight(sizeHint().height());

    // Opening comes last, after every connection exists, so the first chemical's after-scroll step
    // can load its materials.
    guarded([&] { openChemicals(); });
}

void TfrmAdsorption::buildChemicalList()
{
    auto* panel = findChild<QWidget*>(QStringLiteral("pnlResize"));
    auto* layout = panel ? qobject_cast<QVBoxLayout*>(panel->layout()) : nullptr;
    if (!layout)
        return;
    auto* caption = new QLabel(QStringLiteral("Enter Chemical:"), panel);
    caption->setObjectName(QStringLiteral("lblChemical"));
    edtSearch1 = new QLineEdit(panel);
    edtSearch1->setObjectName(QStringLiteral("edtSearch1"));
    DBGrid1 = new DataGrid(panel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(chemicalModel_);
    DBGrid1->setHeadingVisible(false);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setMinimumWidth(120);
    auto* matched = new QLabel(panel);
    matched->setObjectName(QStringLiteral("lblChemicalNameMatch"));
    chemicalSearch_ = std::make_unique<ChemicalSearch>(context().database, matched);
    // The widgets are inserted at positions 0 to 3, above what the panel already holds. Only the
    // grid gets stretch.
    layout->insertWidget(0, caption);
    layout->insertWidget(1, edtSearch1);
    layout->insertWidget(2, matched);
    layout->insertWidget(3, DBGrid1, 1);
    layout->insertSpacing(4, 4);

    // After each model reset, every column except Chemical is hidden.
    connect(chemicalModel_, &QAbstractItemModel::modelReset, this, [this] {
        const int nameColumn = chemicals_->columnIndex(kChemical);
        for (int c = 0; c < chemicalModel_->columnCount(); ++c)
            DBGrid1->setColumnHidden(c, c != nameColumn);
    });
    connect(chemicals_, &Dataset::afterScroll, this, &TfrmAdsorption::onChemicalScrolled);
    connect(chemicals_, &Dataset::reset, this, [this] { chemicalSearch_->invalidate(); });
    connect(edtSearch1, &QLineEdit::textChanged, this,
            [this](const QString& text) { guarded([&] { LocateChemical(text); }); });
    connect(DBGrid1, &DataGrid::cellClicked, this, &TfrmAdsorption::onChemicalClicked);
    // Arrow keys move the current row, so they copy its name into the search box as a click does.
    connect(DBGrid1, &DataGrid::keyReleased, this, [this](int key) {
        if (key == Qt::Key_Up || key == Qt::Key_Down)
            onChemicalClicked();
    });
    connect(DBGrid1, &DataGrid::focusEntered, this, [this] { enterList(QStringLiteral("C")); });
}

void TfrmAdsorption::openChemicals()
{
    chemicals_->close();
    // The kind's item query with no key lists the chemicals that have adsorption rows.
    chemicals_->setSql(table().itemQueryLines({}));
    chemicals_->open();
    // A non-empty list has loaded its first chemical's materials through its after-scroll step.
    if (chemicals_->isEmpty())
        LoadMaterials(0);
}

// Gives 0 while the chemical list is closed or has no current row.
int TfrmAdsorption::currentChemicalId() const
{
    if (!chemicals_->isOpen() || chemicals_->currentRow() < 0)
        return 0;
    return chemicals_->value(kChemicalId).toInt();
}

QString TfrmAdsorption::currentChemicalName() const
{
    if (!chemicals_->isOpen() || chemicals_->currentRow() < 0)
        return {};
    return chemicals_->value(kChemical).toString();
}

void TfrmAdsorption::LoadMaterials(int chemicalId)
{
    Dataset* materials = itemDataset();
    materials->close();
    materials->setSql(adsorptionMaterialLines(chemicalId));
    materials->open();
    // An empty material list loads the rows for key 0.
    if (materials->isEmpty())
        LoadValueRows(0, {});
}

// The base rebuilds its material list from these lines, which are keyed by the current chemical.
QStringList TfrmAdsorption::itemQueryLines() const
{
    return adsorptionMaterialLines(currentChemicalId());
}

QStringList TfrmAdsorption::valueRowLines(int itemId) const
{
    // Item 0 also sets chemical 0. A new pair's chemical overrides both, so with newPairChemical_
    // at 12, the key is built from itemId and 12.
    int chemical = itemId == 0 ? 0 : currentChemicalId();
    if (newPairChemical_)
        chemical = *newPairChemical_;
    return table().valueRowLines(valueRowKey(itemId, chemical));
}

TfrmAdsorption::~TfrmAdsorption() = default;

bool TfrmAdsorption::LocateChemical(const QString& text)
{
    // A closed or empty list, or a name that begins with the text, clears the synonym match. The
    // result is true only when the list is open and not empty.
    if (!chemicals_->isOpen() || chemicals_->isEmpty() || chemicals_->locate(kChemical, text)) {
        chemicalSearch_->clearMatch();
        return chemicals_->isOpen() && !chemicals_->isEmpty();
    }
    // Otherwise ChemicalSearch looks the text up and positions the list by ChemicalId.
    return chemicalSearch_->locate(*chemicals_, kChemicalId, text);
}

void TfrmAdsorption::onChemicalScrolled()
{
    // An empty list is handled by openChemicals.
    if (chemicals_->isEmpty())
        return;
    guarded([&] {
        LoadMaterials(currentChemicalId());
        // Material search text from the previous chemical is cleared.
        edtSearch->setText(QString());
    });
}

void TfrmAdsorption::onChemicalClicked()
{
    if (chemicals_->currentRow() >= 0)
        edtSearch1->setText(currentChemicalName());
}

void TfrmAdsorption::enterList(const QString& list)
{
    // Remembers which list the delete-item button acts on, and the tooltips follow it.
    activeList_ = list;
    const bool chemical = list == QLatin1String("C");
    btnDeleteItem->setToolTip(chemical ? QStringLiteral("Delete selected chemical")
                                       : QStringLiteral("Delete selected material"));
    btnNew->setToolTip(chemical ? QStringLiteral("Add a new chemical")
                                : QStringLiteral("Add a new Material"));
}

void TfrmAdsorption::followEditState()
{
    // Moving the chemical list would drop a pending row, like moving the material list.
    const bool browsing = !valueDataset()->isEditing();
    edtSearch1->setEnabled(browsing);
    // Disables both the search box and the grid of the chemical list.
    DBGrid1->setEnabled(browsing);
}

void TfrmAdsorption::loadCurrentPair()
{
    // If either list is empty, the rows of key 0 are loaded.
    if (chemicals_->isEmpty() || itemDataset()->isEmpty())
        LoadValueRows(0, {});
    else
        LoadValueRows(currentItemId(), {});
}

void TfrmAdsorption::setNewRowKeys(int itemId)
{
    Dataset* values = valueDataset();
    values->setValue(kMaterialId, itemId);
    // In New mode the chemical comes from the Select dialog, because the chemical list does not
    // list it yet.
    values->setValue(kChemicalId, EditMode() == kNew ? selectedChemical_ : currentChemicalId());
}

void TfrmAdsorption::editRow()
{
    // A row can be edited only while the material search box names a material.
    if (edtSearch->text().trimmed().isEmpty()) {
        context().prompter.inform(this, config().selectFirstMessage);
        return;
    }
    TfrmParameterBase::editRow();
}

void TfrmAdsorption::afterRowDeleted(bool)
{
    // The pair's last row may take the material or the chemical out of its list.
    showPair(edtSearch1->text(), edtSearch->text());
}

// Re-reads the chemical list and positions it, then the material list within that chemical, so a
// pair stays in view while it has rows.
void TfrmAdsorption::showPair(const QString& chemical, const QString& material)
{
    // Each box is cleared before it is set, because setText emits textChanged only when the text
    // changes. Clearing forces a fresh locate. The chemical is set first, because its scroll
    // clears the material box.
    openChemicals();
    edtSearch1->setText(QString());
    edtSearch1->setText(chemical);
    edtSearch->setText(QString());
    edtSearch->setText(material);
}

void TfrmAdsorption::saveRow()
{
    // The mode and both texts are taken before the base save, which can change them.
    const QString mode = EditMode();
    const QString chemical = edtSearch1->text();
    const QString material = edtSearch->text();
    // Positioning both lists on a new pair recomputes the average again: one failure, one box.
    beginQuietAverage();
    // The guard ends quiet averaging on every exit, including a thrown Error.
    const auto quiet = qScopeGuard([this] { endQuietAverage(); });
    TfrmParameterBase::saveRow();
    // A row still editing means the save did not finish. Only a saved new pair repositions the
    // lists.
    if (valueDataset()->isEditing() || mode != kNew)
        return;
    // The new pair joins both lists; position them on it.
    guarded([&] { showPair(chemical, material); });
}

void TfrmAdsorption::cancelRow()
{
    const QString mode = EditMode();
    TfrmParameterBase::cancelRow();
    if (mode != kNew)
        return;
    // After a new pair is cancelled, both boxes are cleared and the rows of whatever pair the
    // lists show are loaded.
    guarded([&] {
        edtSearch->setText(QString());
        edtSearch1->setText(QString());
        loadCurrentPair();
    });
}

void TfrmAdsorption::prepareSelect(TfrmSelect& dialog)
{
    // "Both" asks the dialog for a material and a chemical, each defaulting to the current row of
    // its list.
    dialog.ItemKind = QStringLiteral("Both");
    if (itemDataset()->isOpen() && !itemDataset()->isEmpty())
        dialog.DefaultMaterial = currentItemName();
    if (chemicals_->isOpen() && !chemicals_->isEmpty())
        dialog.DefaultChemical = currentChemicalName();
}

int TfrmAdsorption::selectedItemId(const TfrmSelect& dialog) const
{
    // A pair needs both.
    if (dialog.SelectedMaterialId < 0 || dialog.SelectedChemicalId < 0)
        return -1;
    // A negative ID means none was chosen.
    return dialog.SelectedMaterialId;
}

void TfrmAdsorption::showSelectedItem(const TfrmSelect& dialog, int itemId)
{
    // setNewRowKeys reads this when the first row of the pair is keyed.
    selectedChemical_ = dialog.SelectedChemicalId;
    edtSearch1->setText(dialog.cboChemical->currentText());
    edtSearch->setText(dialog.cboMaterial->currentText());
    newPairChemical_ = selectedChemical_;
    // The scope guard resets the override even when LoadValueRows throws.
    const auto reset = qScopeGuard([this] { newPairChemical_.reset(); });
    LoadValueRows(itemId, {});
}

void TfrmAdsorption::deleteItem()
{
    // The value is taken and cleared before the question, so a refusal also needs a fresh entry
    // into a list.
    const QString list = activeList_;
    // The button acts once per entry into a list, whatever the answer.
    activeList_.clear();
    QString name;
    QString field;
    int id = 0;
    // Only a list with a current row can delete. Otherwise nothing happens.
    if (list == QLatin1String("M") && itemDataset()->isOpen() && itemDataset()->currentRow() >= 0) {
        name = currentItemName();
        field = kMaterialId;
        id = currentItemId();
    } else if (list == QLatin1String("C") && chemicals_->isOpen() && chemicals_->currentRow() >= 0) {
        name = currentChemicalName();
        field = kChemicalId;
        id = currentChemicalId();
    } else {
        return;
    }
    const QString question = QStringLiteral("Do you want to delete '") + name +
                             QStringLiteral("' and all it associated informations?");
    if (!context().prompter.confirm(this, question))
        return;
    guarded([&] {
        // Every adsorption row of the item goes, whatever its partner; the catalogue keeps the item.
        DeleteWhere(context().database, field, id, table().table);
        // Both lists are re-read, because the deleted rows can empty either of them.
        openChemicals();
        edtSearch->setText(QString());
        edtSearch1->setText(QString());
        LoadMaterials(chemicals_->isEmpty() ? 0 : currentChemicalId());
        loadCurrentPair();
    });
}

} // namespace strativa
