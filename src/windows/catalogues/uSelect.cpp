/*
 * Picks a material, a chemical, or a chemical and material pair for a parameter window's first
 * value row. On the first show, prepareShow resets the outputs and fills the lists according to
 * ItemKind. For a single kind, the list holds only the items that have no row yet in ItemTable.
 * For "Both", the lists hold every chemical and material, with the defaults preselected. The
 * search box moves the chemical list by name prefix, else through ChemicalNameIndex by synonym or
 * CAS number. confirm turns the chosen names into codes, refuses a pair that Adsorption already
 * holds, and sets Confirmed before accept.
 */
#include "uSelect.h"

#include "CatalogueButtons.h"
#include "Error.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "widgets/AppContext.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"
#include "widgets/WidgetFit.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace strativa {

namespace {
// ItemKind is compared against these texts exactly, case included.
const QString kMaterial = QStringLiteral("Material");
const QString kChemical = QStringLiteral("Chemical");
const QString kBoth = QStringLiteral("Both");
// Fixed dialog widths passed to setListWidth for one list and for two lists.
constexpr int kOneListWidth = 272;
constexpr int kTwoListWidth = 524;
// Names as long as this show whole in a list; longer ones are cut at the end of the box.
constexpr int kListCharacters = 30;
} // namespace

TfrmSelect::TfrmSelect(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("frmSelect"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);

    lblChemical = new QLabel(this);
    lblChemical->setObjectName(QStringLiteral("lblChemical"));
    cboChemical = new QComboBox(this);
    cboChemical->setObjectName(QStringLiteral("cboChemical"));
    boundDropDown(cboChemical);
    cboChemical->setMinimumContentsLength(kListCharacters);
    lblChemical->setBuddy(cboChemical);
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    edtSearch->setPlaceholderText(QStringLiteral("Name, synonym or CAS number"));
    lblNameMatch = new QLabel(this);
    lblNameMatch->setObjectName(QStringLiteral("lblNameMatch"));
    lblMaterial = new QLabel(QStringLiteral("Material :"), this);
    lblMaterial->setObjectName(QStringLiteral("lblMaterial"));
    cboMaterial = new QComboBox(this);
    cboMaterial->setObjectName(QStringLiteral("cboMaterial"));
    boundDropDown(cboMaterial);
    cboMaterial->setMinimumContentsLength(kListCharacters);
    // Stays disabled unless fillBothLists runs.
    cboMaterial->setEnabled(false);
    lblMaterial->setBuddy(cboMaterial);

    btnOk = dialogButton(this, QStringLiteral("btnOk"), QStringLiteral("OK"), QString(), true);
    btnCancel = dialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"), QString());

    auto* lists = new QGridLayout;
    lists_ = lists;
    lists->addWidget(lblChemical, 0, 0);
    lists->addWidget(cboChemical, 1, 0);
    lists->addWidget(lblMaterial, 0, 1);
    lists->addWidget(cboMaterial, 1, 1);
    lists->addWidget(edtSearch, 2, 0);
    lists->addWidget(lblNameMatch, 3, 0);
    lists->setColumnStretch(0, 1);
    lists->setColumnStretch(1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addStretch();
    layout->addLayout(buttons);

    connect(edtSearch, &QLineEdit::textChanged, this,
            [this](const QString& text) { guarded(context_.prompter, this, [&] { searchChemical(text); }); });
    connect(btnOk, &QPushButton::clicked, this, &TfrmSelect::confirm);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

TfrmSelect::~TfrmSelect() = default;

void TfrmSelect::showEvent(QShowEvent* event)
{
    // prepared_ is never cleared, so the lists are filled only on the first show.
    if (!prepared_) {
        prepared_ = true;
        prepareShow();
    }
    QDialog::showEvent(event);
}

void TfrmSelect::prepareShow()
{
    // The outputs are reset first, so a cancelled dialog leaves Confirmed false and both ids at
    // -1.
    Confirmed = false;
    SelectedMaterialId = -1;
    SelectedChemicalId = -1;
    setWindowTitle(QStringLiteral("Select ") + ItemKind);
    lblChemical->setText(ItemKind);
    // The search box and its match label appear only when a chemical list is shown.
    const bool chemicals = ItemKind == kChemical || ItemKind == kBoth;
    edtSearch->setVisible(chemicals);
    lblNameMatch->setVisible(chemicals);
    // An unknown ItemKind throws in fillOneList, and the throw ends the fill inside guarded.
    guarded(context_.prompter, this, [this] {
        if (ItemKind == kBoth)
            fillBothLists();
        else
            fillOneList();
    });
}

void TfrmSelect::setListWidth(int width, bool both)
{
    // The dialog's width decides how many lists show: one at the narrow width, both at the wide one.
    lblMaterial->setVisible(both);
    cboMaterial->setVisible(both);
    lists_->setColumnStretch(1, both ? 1 : 0);
    // Never narrower than its lists need to show a long name.
    setFixedWidth(std::max(width, minimumSizeHint().width()));
    adjustSize();
    // The height is fixed only after adjustSize has laid out the visible rows.
    setFixedHeight(sizeHint().height());
}

void TfrmSelect::fillOneList()
{
    setListWidth(kOneListWidth, false);
    cboChemical->clear();
    // The check comes before any query; "Both" never reaches this method.
    if (ItemKind != kMaterial && ItemKind != kChemical)
        throw Error(QStringLiteral("Unknown item kind: %1").arg(ItemKind));

    // Every part below is a name of the schema or a fixed condition of the calling window.
    Database& db = context_.database;
    // Every name placed into the SQL passes through requireTable or requireColumn first.
    const QString kind = db.requireTable(ItemKind);
    const QString table = db.requireTable(ItemTable);
    // The caller's column is the item kind followed by "Id", for example MaterialId.
    const QString itemColumn = db.requireColumn(table, ItemKind + QStringLiteral("Id"));
    // Rows without an item must not hide every item: NOT IN over a null yields no row at all.
    const QString notNull =
        (ItemCondition.trimmed().isEmpty() ? QStringLiteral(" Where ") : QStringLiteral(" And ")) +
        itemColumn + QStringLiteral(" Is Not Null");

    Dataset qryMaterial(db);
    qryMaterial.setObjectName(QStringLiteral("qryMaterial"));
    // For ItemKind "Material" and ItemTable "HalfLife", this selects cod_Material and Material for
    // every material whose code does not yet appear in HalfLife.
    qryMaterial.setSql({QStringLiteral(" Select cod_%1, %1 From %2").arg(ItemKind, kind),
                        QStringLiteral(" Where cod_%1 not IN (Select distinct %2 from %3%4%5)")
                            .arg(ItemKind, itemColumn, table, ItemCondition, notNull),
                        QStringLiteral(" Order by %1").arg(ItemKind)});
    qryMaterial.open();
    const int column = qryMaterial.columnIndex(ItemKind);
    chemicalIndex_.clear();
    for (int row = 0; row < qryMaterial.rowCount(); ++row) {
        // The code is in column 0; the name column is found by its name.
        const int code = qryMaterial.valueAt(row, 0).toInt();
        cboChemical->addItem(qryMaterial.valueAt(row, column).toString(), code);
        // This list has no blank first entry, so the dataset row equals the combo index.
        chemicalIndex_.insert(code, row);
    }
    qryMaterial.close();
    // Nothing is preselected, so currentText stays empty and confirm refuses until the user picks
    // an item.
    cboChemical->setCurrentIndex(-1);
}

void TfrmSelect::fillBothLists()
{
    setListWidth(kTwoListWidth, true);
    cboMaterial->setEnabled(true);
    lblChemical->setText(QStringLiteral("Chemical :"));
    setWindowTitle(QStringLiteral("Selection"));

    Dataset qryMaterial(context_.database);
    qryMaterial.setObjectName(QStringLiteral("qryMaterial"));
    auto fill = [&qryMaterial](QComboBox* combo, const QString& nameColumn, const QString& preset,
                               QHash<int, int>* indexOf) {
        qryMaterial.open();
        // The names list starts with a blank, just as the combo does, so an index into one is an
        // index into the other.
        QStringList names{QString()};
        const int column = qryMaterial.columnIndex(nameColumn);
        combo->clear();
        combo->addItem(QString());
        for (int row = 0; row < qryMaterial.rowCount(); ++row) {
            const int code = qryMaterial.valueAt(row, 0).toInt();
            names << qryMaterial.valueAt(row, column).toString();
            combo->addItem(names.last(), code);
            if (indexOf)
                indexOf->insert(code, row + 1);
        }
        qryMaterial.close();
        int found = 0;
        // Takes the first case-insensitive match of the preset. If the preset is empty or not
        // found, found stays 0 and the blank entry is shown.
        for (int i = 1; i < names.size() && found == 0 && !preset.isEmpty(); ++i) {
            if (names[i].compare(preset, Qt::CaseInsensitive) == 0)
                found = i;
        }
        combo->setCurrentIndex(found);
    };
    // The same dataset is reused: each setSql is followed by fill, which opens and closes it.
    qryMaterial.setSql({QStringLiteral("Select cod_Chemical, Chemical From Chemical "),
                        QStringLiteral("Order by Chemical")});
    chemicalIndex_.clear();
    fill(cboChemical, kChemical, DefaultChemical, &chemicalIndex_);
    qryMaterial.setSql({QStringLiteral(" Select cod_Material, Material From Material "),
                        QStringLiteral(" Order by Material")});
    // No index for materials, because the search covers only chemicals.
    fill(cboMaterial, kMaterial, DefaultMaterial, nullptr);
}

void TfrmSelect::searchChemical(const QString& text)
{
    lblNameMatch->clear();
    // Blank text clears the match label and leaves the selection as it is.
    if (text.trimmed().isEmpty())
        return;
    for (int i = 0; i < cboChemical->count(); ++i) {
        const QString name = cboChemical->itemText(i);
        // First pass: the chemical names themselves. The blank entry of "Both" is skipped.
        if (!name.isEmpty() && name.startsWith(text, Qt::CaseInsensitive)) {
            cboChemical->setCurrentIndex(i);
            return;
        }
    }
    if (!chemicalNamesLoaded_) {
        // The synonym and CAS index is loaded from the database once, at the first search that the
        // names alone cannot satisfy.
        chemicalNames_.load(context_.database);
        chemicalNamesLoaded_ = true;
    }
    const ChemicalNameIndex::Hit hit =
        chemicalNames_.find(text, [this](int id) { return chemicalIndex_.contains(id); });
    if (!hit.found())
        return;
    cboChemical->setCurrentIndex(chemicalIndex_.value(hit.chemicalId));
    lblNameMatch->setText((hit.cas ? QStringLiteral("CAS number: ") : QStringLiteral("Synonym: ")) +
                          hit.text);
}

void TfrmSelect::confirm()
{
    // The first list's text. For the kind "Material" this list holds materials.
    const QString first = cboChemical->currentText();
    const QString material = cboMaterial->currentText();
    auto refuse = [this](QComboBox* combo, const QString& kind) {
        context_.prompter.inform(this, QStringLiteral("You did not select any ") + kind);
        combo->setFocus();
    };
    // An empty text means no choice: the blank entry, or no entry after fillOneList.
    if (ItemKind == kChemical && first.isEmpty())
        return refuse(cboChemical, kChemical);
    if (ItemKind == kMaterial && first.isEmpty())
        return refuse(cboChemical, kMaterial);
    if (ItemKind == kBoth) {
        if (first.isEmpty())
            return refuse(cboChemical, kChemical);
        if (material.isEmpty())
            return refuse(cboMaterial, kMaterial);
    }

    // chosen is set only at the end of the lambda. A failed lookup, a pair that already exists or
    // an unknown kind leaves it false, and the dialog stays open.
    bool chosen = false;
    guarded(context_.prompter, this, [&] {
        Database& db = context_.database;
        if (ItemKind == kMaterial) {
            // The chosen name is turned back into its code with LookupCode.
            SelectedMaterialId = LookupCode(db, kMaterial, first, QStringLiteral("MATERIAL"));
        } else if (ItemKind == kChemical) {
            SelectedChemicalId = LookupCode(db, kChemical, first, QStringLiteral("CHEMICAL"));
        } else if (ItemKind == kBoth) {
            SelectedMaterialId = LookupCode(db, kMaterial, material, QStringLiteral("MATERIAL"));
            SelectedChemicalId = LookupCode(db, kChemical, first, QStringLiteral("CHEMICAL"));
            // A chemical and material pair that already has an Adsorption row is refused.
            if (RecordExists(db, QStringLiteral("ChemicalId"), SelectedChemicalId,
                             QStringLiteral("Adsorption"), QStringLiteral("MaterialId"),
                             SelectedMaterialId)) {
                context_.prompter.error(
                    this, QStringLiteral("The Material \"%1\" already exist in the Chemical \"%2\".")
                              .arg(material, first));
                return;
            }
        } else {
            return;
        }
        chosen = true;
    });
    if (!chosen)
        return;
    // Confirmed becomes true only after every code has been looked up.
    Confirmed = true;
    accept();
}

} // namespace strativa
