/*
 * Lets the user browse the literature references in the REFERENCE table or pick one or several of
 * them for a parameter window. The list is filtered by the type combo and a search prefix; the
 * grid shows only the Reference column, and the memo shows the whole text of the current row.
 * Nothing is queried until the first showEvent, which runs prepareShow and then Requery. done
 * closes the list, saves the window placement and clears prepared_, so the next showing prepares
 * again. Add and Edit run TfrmAddReference modally, then requery and move back to the row they
 * touched. A pick reaches the opener only through the two globals below, which selectReference
 * writes just before accept.
 */
#include "uReference.h"

#include "CatalogueButtons.h"
#include "CatalogueTypes.h"
#include "Error.h"
#include "WindowPlacement.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/EngineError.h"
#include "data/ParameterTables.h"
#include "data/QueryHelpers.h"
#include "settings/LayoutStore.h"
#include "uAddReference.h"
#include "widgets/AppContext.h"
#include "widgets/DataGrid.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"
#include "widgets/WidgetFit.h"
#include "windows/WindowKinds.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace strativa {

// Written only by selectReference right before accept. prepareShow clears both at each
// preparation, so after a closed or rejected dialog the opener reads empty text and -1.
QString PickedReferenceText;
int PickedReferenceId = -1;

namespace {

// The caller whose pick links a reference instead of storing it in a row.
const QString& chemicalPropertiesType()
{
    // Compared through filterIndexOf with the caller's type. A match chooses multi-row selection
    // in prepareShow and the comma-joined id result in selectReference.
    return parameterTable(ParameterKind::ChemicalProperties).referenceType;
}

} // namespace

TfrmReference::TfrmReference(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    // The same window descriptor supplies the section name under which the placement is loaded in
    // prepareShow and saved in done.
    setObjectName(kReferenceWindow.name());
    setWindowTitle(QStringLiteral("Reference"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // A fresh window never carries an earlier pick.
    PickedReferenceText.clear();

    // The dataset and its model are children of the dialog. The grid reads the rows only through
    // the model, so the grid follows every reopen of the dataset.
    DAOqryRef = new Dataset(context_.database, this);
    DAOqryRef->setObjectName(QStringLiteral("DAOqryRef"));
    model_ = new DatasetModel(DAOqryRef, this);
    model_->setObjectName(QStringLiteral("DataSource1"));

    auto* lblFilter = new QLabel(QStringLiteral("Filter"), this);
    cboFilter = new QComboBox(this);
    cboFilter->setObjectName(QStringLiteral("cboFilter"));
    cboFilter->addItems(filterEntries());
    // Starts on the last entry, "All". The signals are connected only at the end of the
    // constructor, so this does not query.
    cboFilter->setCurrentIndex(int(filterEntries().size()) - 1);
    lblFilter->setBuddy(cboFilter);
    lblSelect_ = new QLabel(QStringLiteral("Select a reference from the list"), this);

    auto* lblSearch = new QLabel(QStringLiteral("Search"), this);
    edtSearch = new QLineEdit(this);
    edtSearch->setObjectName(QStringLiteral("edtSearch"));
    lblSearch->setBuddy(edtSearch);
    btnShowAll = glyphButton(this, QStringLiteral("btnShowAll"), QStringLiteral("Show all"),
                             QStringLiteral("Show all references"), QStringLiteral("edit-clear"));

    DBGrid1 = new DataGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDatasetModel(model_);
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    DBMemo1 = new QPlainTextEdit(this);
    DBMemo1->setObjectName(QStringLiteral("DBMemo1"));
    DBMemo1->setReadOnly(true);
    setWholeLineHeight(DBMemo1, 5);

    btnAdd = glyphButton(this, QStringLiteral("btnAdd"), QStringLiteral("Add"),
                         QStringLiteral("Add a new reference"), QStringLiteral("list-add"));
    btnDelete = glyphButton(this, QStringLiteral("btnDelete"), QStringLiteral("Delete"),
                            QStringLiteral("Delete the seleted reference "), QStringLiteral("list-remove"));
    btnEdit = glyphButton(this, QStringLiteral("btnEdit"), QStringLiteral("Edit"),
                          QStringLiteral("Edit the selected reference"), QStringLiteral("document-edit"));
    btnExport = glyphButton(this, QStringLiteral("btnExport"), QStringLiteral("Export..."),
                            QStringLiteral("Export the selected references as BibTeX, RIS or CSL-JSON"),
                            QStringLiteral("document-save-as"));
    // Hidden here; prepareShow shows it only when the opener has set exportReferences.
    btnExport->setVisible(false);
    btnSelect = dialogButton(this, QStringLiteral("btnSelect"), QStringLiteral("Select"),
                             QStringLiteral("Insert the reference selected"), true);
    btnCancel = dialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("Close"),
                             QStringLiteral("Do not take any action. Just close the window"));

    auto* top = new QGridLayout;
    top->addWidget(lblFilter, 0, 0);
    top->addWidget(cboFilter, 1, 0);
    top->addWidget(lblSelect_, 2, 0);
    top->addWidget(lblSearch, 0, 1);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(edtSearch, 1);
    searchRow->addWidget(btnShowAll);
    top->addLayout(searchRow, 1, 1);
    top->setColumnStretch(0, 1);
    top->setColumnStretch(1, 2);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(btnAdd);
    bottom->addWidget(btnEdit);
    bottom->addWidget(btnDelete);
    bottom->addWidget(btnExport);
    bottom->addStretch();
    bottom->addWidget(btnSelect);
    bottom->addWidget(btnCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(DBGrid1, 1);
    layout->addWidget(DBMemo1);
    layout->addLayout(bottom);
    resize(kReferenceWindow.designWidth, 560);

    // Any filter or search change rebuilds and reopens the whole query.
    connect(cboFilter, &QComboBox::currentIndexChanged, this, [this] { Requery(); });
    connect(edtSearch, &QLineEdit::textChanged, this, [this] { Requery(); });
    // Clearing the box emits textChanged, which reruns Requery with an empty prefix and so lists
    // everything the filter allows.
    connect(btnShowAll, &QToolButton::clicked, edtSearch, &QLineEdit::clear);
    connect(btnAdd, &QToolButton::clicked, this, &TfrmReference::addReference);
    connect(btnExport, &QToolButton::clicked, this, [this] {
        // The callback is tested at click time because the opener may leave it unset.
        if (exportReferences)
            exportReferences(selectedReferenceIds());
    });
    connect(btnEdit, &QToolButton::clicked, this, &TfrmReference::editReference);
    connect(btnDelete, &QToolButton::clicked, this, &TfrmReference::deleteReference);
    connect(btnSelect, &QPushButton::clicked, this, &TfrmReference::selectReference);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Together these three signals cover moving, scrolling and reloading rows, so the memo follows
    // the current row in every case.
    connect(DAOqryRef, &Dataset::currentRowChanged, this, &TfrmReference::showCurrentText);
    connect(DAOqryRef, &Dataset::afterScroll, this, &TfrmReference::showCurrentText);
    connect(DAOqryRef, &Dataset::rowsReplaced, this, &TfrmReference::showCurrentText);
}

TfrmReference::~TfrmReference() = default;

const QStringList& TfrmReference::filterEntries()
{
    // Built once: the type names followed by "All", so the index of "All" equals the number of
    // types.
    static const QStringList entries = referenceTypeNames() + QStringList{QStringLiteral("All")};
    return entries;
}

QString TfrmReference::typeCodeOf(int filterIndex)
{
    // QList::value gives an empty string for an index out of range, so "All" and -1 both yield no
    // type code and no type condition in Requery.
    return referenceTypeCodes().value(filterIndex);
}

int TfrmReference::filterIndexOf(const QString& typeCode)
{
    // An empty code returns -1 without a lookup. Other codes are upper-cased first, so "sp" finds
    // the same entry as "SP".
    if (typeCode.isEmpty())
        return -1;
    return int(referenceTypeCodes().indexOf(typeCode.toUpper()));
}

void TfrmReference::showEvent(QShowEvent* event)
{
    // Prepares once per opening. done clears prepared_, so a dialog shown again after closing is
    // prepared afresh. closed_ is reset so that the next done saves the placement again.
    if (!prepared_) {
        prepared_ = true;
        closed_ = false;
        prepareShow();
    }
    QDialog::showEvent(event);
}

void TfrmReference::prepareShow()
{
    // The placement is restored before the list is filled.
    placeWindow(this, context_.layout.LoadWindowLayout(kReferenceWindow.sectionName()));

    const int callerIndex = filterIndexOf(ReferenceType);
    {
        // The blocker stops the combo changes below from each firing Requery; the explicit Requery
        // further down then runs once with the final settings.
        const QSignalBlocker blocker(cboFilter);
        if (!ReferenceType.isEmpty()) {
            // An unknown caller code leaves the filter on "All". selectReference later refuses the
            // pick because the caller index is -1.
            if (callerIndex >= 0)
                cboFilter->setCurrentIndex(callerIndex);
            // Chemical properties take several references at once, the other windows one.
            DBGrid1->setSelectionMode(callerIndex == filterIndexOf(chemicalPropertiesType())
                                          ? QAbstractItemView::ExtendedSelection
                                          : QAbstractItemView::SingleSelection);
        } else {
            // Browser mode: the filter shows every type, and Select is disabled because there is
            // no caller to receive a pick.
            cboFilter->setCurrentIndex(int(filterEntries().size()) - 1);
            btnSelect->setEnabled(false);
        }
    }
    PickedReferenceText.clear();
    PickedReferenceId = -1;
    btnExport->setVisible(bool(exportReferences));
    // The browser exports several references at once.
    if (ReferenceType.isEmpty() && exportReferences)
        DBGrid1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A role that may only read browses and picks; it cannot change the list.
    for (QToolButton* button : {btnAdd, btnEdit, btnDelete})
        button->setEnabled(!context_.database.isReadOnly());

    Requery();
    // locate is skipped when Requery failed and left the dataset closed.
    if (!LocateReference.isEmpty() && DAOqryRef->isOpen())
        DAOqryRef->locate(QStringLiteral("Reference"), LocateReference);
}

void TfrmReference::Requery()
{
    guarded(context_.prompter, this, [this] {
        // "All" gives an empty code, so no type clause and only one bind value.
        const QString code = typeCodeOf(cboFilter->currentIndex());
        QStringList lines{QStringLiteral("SELECT ReferenceID, Reference, Reference AS ReferenceReal, Type"),
                          QStringLiteral("FROM REFERENCE"),
                          QStringLiteral("WHERE Reference LIKE ? ESCAPE '\\'")};
        // A reference without a type serves every type.
        if (!code.isEmpty())
            lines << QStringLiteral("AND (Type = ? OR Type = '' OR Type IS NULL)");
        lines << QStringLiteral("ORDER BY Reference");

        // The dataset is closed before its SQL and bind values change. Values bind in placeholder
        // order: the search pattern first, then the type code.
        DAOqryRef->close();
        DAOqryRef->setSql(lines);
        // The trailing '%' makes this a prefix match. For example, the search " Smi " is trimmed
        // to "Smi" and binds as "Smi%", which matches "Smith 1999".
        DAOqryRef->addBindValue(QString(EscapeLike(edtSearch->text().trimmed()) + QLatin1Char('%')));
        if (!code.isEmpty())
            DAOqryRef->addBindValue(code);
        DAOqryRef->open();
    });
    // Only the (shortened) text is shown in the grid; the memo shows it whole.
    for (int c = 0; c < model_->columnCount(); ++c)
        DBGrid1->setColumnHidden(c, model_->headerData(c, Qt::Horizontal).toString() !=
                                        QLatin1String("Reference"));
    // Called directly as well, so the memo is refreshed even when the query failed and no dataset
    // signal fired.
    showCurrentText();
}

void TfrmReference::showCurrentText()
{
    // With a closed dataset or no current row, the memo is emptied.
    const bool hasRow = DAOqryRef->isOpen() && DAOqryRef->currentRow() >= 0;
    DBMemo1->setPlainText(hasRow ? DAOqryRef->value(QStringLiteral("ReferenceReal")).toString() : QString());
}

void TfrmReference::addReference()
{
    // The dialog lives on the stack for this method only; its table is closed at the end, after
    // the list has been relocated.
    TfrmAddReference dialog(context_, this);
    dialog.setWindowTitle(QStringLiteral("Add Reference"));
    // If opening the table or starting a new record fails, the method returns without showing the
    // dialog.
    const bool ready = guarded(context_.prompter, this, [&] {
        dialog.openTable();
        dialog.startNew();
    });
    if (!ready)
        return;
    // "All" lies beyond the six types and so falls on the last one.
    dialog.presetType(cboFilter->currentIndex());
    context_.prompter.runModal(&dialog);

    // Requeries whatever the dialog's outcome, so that rows it saved appear in the list.
    Requery();
    if (DAOqryRef->isOpen()) {
        // Both locates run in order, so when both names are set the list ends on the last saved
        // reference.
        if (!dialog.RefusedReference.isEmpty())
            DAOqryRef->locate(QStringLiteral("Reference"), dialog.RefusedReference);
        if (!dialog.LastSavedReference.isEmpty())
            DAOqryRef->locate(QStringLiteral("Reference"), dialog.LastSavedReference);
    }
    dialog.closeTable();
    DBGrid1->setFocus();
}

void TfrmReference::editReference()
{
    if (!DAOqryRef->isOpen() || DAOqryRef->isEmpty()) {
        context_.prompter.warn(this, QStringLiteral("There is no Reference to be to edited."));
        return;
    }
    // The key is read before the modal run, because the later Requery moves the dataset.
    const int id = DAOqryRef->value(QStringLiteral("ReferenceID")).toInt();
    TfrmAddReference dialog(context_, this);
    dialog.setWindowTitle(QStringLiteral("Edit Reference"));
    bool found = false;
    if (!guarded(context_.prompter, this, [&] {
            dialog.openTable();
            found = dialog.editReference(id);
        }))
        return;
    // The row can no longer be opened for editing, so the list is refreshed to drop it and nothing
    // is shown.
    if (!found) {
        Requery();
        return;
    }
    context_.prompter.runModal(&dialog);

    Requery();
    // Relocates by key rather than by text, because the edit may have changed the text.
    moveToId(dialog.currentReferenceId());
    dialog.closeTable();
    DBGrid1->setFocus();
}

void TfrmReference::moveToId(int referenceId)
{
    // A linear scan over the loaded rows. If no row has the key, the current row stays where
    // Requery left it.
    if (!DAOqryRef->isOpen())
        return;
    const int column = DAOqryRef->columnIndex(QStringLiteral("ReferenceID"));
    for (int row = 0; row < DAOqryRef->rowCount(); ++row) {
        if (DAOqryRef->valueAt(row, column).toInt() == referenceId) {
            DAOqryRef->moveTo(row);
            return;
        }
    }
}

void TfrmReference::deleteReference()
{
    if (!DAOqryRef->isOpen() || DAOqryRef->isEmpty()) {
        context_.prompter.warn(this, QStringLiteral("There is no Reference to be to deleted."));
        return;
    }
    // Only the shown text of the current row is read, for the confirmation question; the key is
    // read from the same row when deleting.
    const QString text = DAOqryRef->value(QStringLiteral("Reference")).toString();
    if (!context_.prompter.confirm(this, QStringLiteral("Are you sure that you want to delete Reference ") +
                                             text + QStringLiteral(" ?  ")))
        return;
    try {
        // The database refuses to delete a reference that value rows or links still use.
        DeleteWhere(context_.database, QStringLiteral("ReferenceID"),
                    DAOqryRef->value(QStringLiteral("ReferenceID")), QStringLiteral("REFERENCE"));
    } catch (const Error& e) {
        // A message that isNoRightMessage accepts is shown as it stands. Any other failure is
        // reported as a reference still in use.
        context_.prompter.error(
            this, isNoRightMessage(e.message())
                      ? e.message()
                      : QStringLiteral(
                            "This Reference can not be deleted. There are some registers related to it."));
    }
    // Requeries whether the delete succeeded or failed.
    Requery();
}

QList<int> TfrmReference::selectedReferenceIds() const
{
    if (!DAOqryRef->isOpen() || DAOqryRef->isEmpty())
        return {};
    QList<int> rows;
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        rows << index.row();
    // Sorting turns the order of the clicks into list order.
    std::sort(rows.begin(), rows.end());
    // With no selected row, the current row alone is used, so the export still has a target.
    if (rows.isEmpty() && DAOqryRef->currentRow() >= 0)
        rows << DAOqryRef->currentRow();
    const int idColumn = DAOqryRef->columnIndex(QStringLiteral("ReferenceID"));
    QList<int> ids;
    for (int row : std::as_const(rows))
        ids << DAOqryRef->valueAt(row, idColumn).toInt();
    return ids;
}

void TfrmReference::selectReference()
{
    const int callerIndex = filterIndexOf(ReferenceType);
    // Browser mode has no caller; Select is also disabled there.
    if (ReferenceType.isEmpty())
        return;
    // The filter must still be on the caller's own type. "All", another type or an unknown caller
    // code is refused.
    if (callerIndex < 0 || cboFilter->currentIndex() != callerIndex) {
        context_.prompter.error(this,
                                QStringLiteral("Reference seletion type invalid.You must select a reference "
                                               "with the same type as your preview form."));
        return;
    }
    if (!DAOqryRef->isOpen() || DAOqryRef->isEmpty()) {
        context_.prompter.inform(this, QStringLiteral("There is no reference to select."));
        return;
    }

    // Single-reference callers get the current row's key and text.
    if (callerIndex != filterIndexOf(chemicalPropertiesType())) {
        PickedReferenceId = DAOqryRef->value(QStringLiteral("ReferenceID")).toInt();
        PickedReferenceText = DAOqryRef->value(QStringLiteral("Reference")).toString();
        accept();
        return;
    }

    // Several references at once: hand back those not yet linked to the caller's row.
    QList<int> rows;
    for (const QModelIndex& index : DBGrid1->selectionModel()->selectedRows())
        rows << index.row();
    // The rows are sorted so the ids come back in list order. An empty selection yields no ids.
    std::sort(rows.begin(), rows.end());
    const int idColumn = DAOqryRef->columnIndex(QStringLiteral("ReferenceID"));
    QStringList ids;
    // Each selected key is checked against EPA_REF for the caller's row. A PollutantRowId that is
    // not a number converts to 0.
    const bool checked = guarded(context_.prompter, this, [&] {
        for (int row : rows) {
            const int id = DAOqryRef->valueAt(row, idColumn).toInt();
            if (!RecordExists(context_.database, QStringLiteral("ReferenceId"), id, QStringLiteral("EPA_REF"),
                              QStringLiteral("EPAPriorityPollutantsID"), PollutantRowId.trimmed().toInt()))
                ids << QString::number(id);
        }
    });
    // If the check fails, the dialog stays open and nothing is picked.
    if (!checked)
        return;
    // For example, selected keys 4 and 9, neither yet linked, give "4,9". If every selected key is
    // already linked, the text stays empty, which means nothing was picked.
    PickedReferenceText = ids.join(QLatin1Char(','));
    accept();
}

void TfrmReference::done(int result)
{
    // QDialog routes accept and reject through done, so every way of closing saves the placement.
    // closed_ limits this to once per showing.
    if (!closed_) {
        closed_ = true;
        // The dataset is closed so the next showing rereads the list.
        DAOqryRef->close();
        saveWindowPlacement(this, context_, kReferenceWindow.sectionName(),
                            kReferenceWindow.designWidthText());
        prepared_ = false;
    }
    QDialog::done(result);
}

} // namespace strativa
