/*
 * Edits one REFERENCE row through tbRef, a dataset the caller opens and then either appends to
 * (startNew) or points at one stored row (editReference). showRow copies that row into the text
 * box, the Type radios and the Details tab. Saving runs prepareFields, which may compose the text
 * from the Details fields, then VerifyFieldsFillOuted, then writes the row and its structured
 * fields in one transaction. The beforePost handler gives a new row its key. editedId_ carries
 * that key from the post to saveReferenceRecord and to currentReferenceId, and done drops any edit
 * still pending.
 */
#include "uAddReference.h"

#include "CatalogueButtons.h"
#include "CatalogueTypes.h"
#include "Error.h"
#include "ReferenceFieldsTab.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "data/ReferenceStore.h"
#include "data/WriteTransaction.h"
#include "widgets/AppContext.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace strativa {

namespace {
const QString kTable = QStringLiteral("REFERENCE");
const QString kId = QStringLiteral("ReferenceID");
const QString kText = QStringLiteral("Reference");
const QString kType = QStringLiteral("Type");
} // namespace

TfrmAddReference::TfrmAddReference(AppContext& context, QWidget* parent) : QDialog(parent), context_(context)
{
    setObjectName(QStringLiteral("frmAddReference"));
    // Fixed border, system menu only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);

    tbRef = new Dataset(context_.database, this);
    tbRef->setObjectName(QStringLiteral("tbRef"));

    auto* label = new QLabel(QStringLiteral("Reference:"), this);
    DBMReference = new QPlainTextEdit(this);
    DBMReference->setObjectName(QStringLiteral("DBMReference"));
    DBMReference->setMinimumSize(460, 150);
    DBMReference->setTabChangesFocus(true);
    label->setBuddy(DBMReference);

    grpType = new QGroupBox(QStringLiteral("Type"), this);
    grpType->setObjectName(QStringLiteral("grpType"));
    rdoType = new QButtonGroup(this);
    rdoType->setObjectName(QStringLiteral("rdoType"));
    auto* typeGrid = new QGridLayout(grpType);
    const QStringList& names = referenceTypeNames();
    // Button ids are the list indices, so checkedId gives an index straight into
    // referenceTypeCodes. The names list and the codes list must therefore keep the same order.
    for (int i = 0; i < names.size(); ++i) {
        auto* radio = new QRadioButton(names[i], grpType);
        radio->setObjectName(QStringLiteral("rdoType%1").arg(i));
        rdoType->addButton(radio, i);
        // Three rows per column: the radio with i = 4 lands in row 1, column 1, and the one with i
        // = 2 in row 2, column 0.
        typeGrid->addWidget(radio, i % 3, i / 3);
    }

    btnSelect = dialogButton(this, QStringLiteral("btnSelect"), QStringLiteral("Save/New"),
                             QStringLiteral("Save the reference and allow you to insert another one."), true);
    btnSaveClose = dialogButton(this, QStringLiteral("btnSaveClose"), QStringLiteral("Save/Close"),
                                QStringLiteral("Save the reference and close the window"));
    btnCancel = dialogButton(this, QStringLiteral("btnCancel"), QStringLiteral("Cancel"),
                             QStringLiteral("Do not take any action. Just close the window"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnSelect);
    buttons->addWidget(btnSaveClose);
    buttons->addWidget(btnCancel);

    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("tabReference"));
    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->addWidget(label);
    pageLayout->addWidget(DBMReference, 1);
    pageLayout->addWidget(grpType);
    tabFields = new ReferenceFieldsTab(context_.prompter, this);
    tabPages = new QTabWidget(this);
    tabPages->setObjectName(QStringLiteral("tabPages"));
    tabPages->addTab(page, QStringLiteral("Reference"));
    tabPages->addTab(tabFields, QStringLiteral("Details"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabPages);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(btnSelect, &QPushButton::clicked, this, &TfrmAddReference::saveAndNew);
    connect(btnSaveClose, &QPushButton::clicked, this, &TfrmAddReference::saveAndClose);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // A new row gets its key when it is stored, never from the engine.
    connect(tbRef, &Dataset::beforePost, this, [this] {
        if (tbRef->state() == Dataset::State::Insert) {
            // The key is also kept in editedId_, so that saveRow can write the structured fields
            // under the same id right after the post.
            const int id = NextId(context_.database, kId, kTable);
            tbRef->setValue(kId, id);
            editedId_ = id;
        }
    });
}

TfrmAddReference::~TfrmAddReference() = default;

void TfrmAddReference::openTable()
{
    // Only the row being written is read: the table itself may be large.
    tbRef->close();
    tbRef->setSql({QStringLiteral("SELECT ReferenceID, Reference, Type"), QStringLiteral("FROM REFERENCE"),
                   QStringLiteral("WHERE ReferenceID = ?")});
    // Binding -1 makes the open fetch no stored row. The query only supplies the columns and the
    // update target that append and post need.
    tbRef->addBindValue(-1);
    tbRef->setUpdateTable(kTable, kId);
    tbRef->open();
}

void TfrmAddReference::closeTable()
{
    tbRef->close();
}

void TfrmAddReference::startNew()
{
    if (!tbRef->isOpen())
        openTable();
    // A row left pending from an earlier use is dropped first, so append starts from a clean
    // state.
    if (tbRef->isEditing())
        tbRef->cancel();
    tbRef->append();
    showRow();
}

bool TfrmAddReference::editReference(int referenceId)
{
    // The dataset is reopened on the one requested key. An empty result means the id is not
    // stored, and then nothing is put into edit.
    tbRef->close();
    tbRef->setSql({QStringLiteral("SELECT ReferenceID, Reference, Type"), QStringLiteral("FROM REFERENCE"),
                   QStringLiteral("WHERE ReferenceID = ?")});
    tbRef->addBindValue(referenceId);
    tbRef->setUpdateTable(kTable, kId);
    tbRef->open();
    if (tbRef->isEmpty())
        return false;
    tbRef->edit();
    editedId_ = referenceId;
    showRow();
    return true;
}

int TfrmAddReference::currentReferenceId() const
{
    // While inserting, the row has no key yet, so the id kept from the last post is given. After
    // Save/New that is the reference just stored.
    if (tbRef->isOpen() && tbRef->currentRow() >= 0 && tbRef->state() != Dataset::State::Insert) {
        const QVariant id = tbRef->value(kId);
        if (!id.isNull())
            return id.toInt();
    }
    return editedId_;
}

void TfrmAddReference::presetType(int index)
{
    const int last = int(referenceTypeCodes().size()) - 1;
    if (index < 0) {
        clearType();
        return;
    }
    // An index past the end is clamped: with six codes, 9 marks button 5. The caller's -1 from
    // indexOf, for a code not in the list, clears the choice instead.
    rdoType->button(std::min(index, last))->setChecked(true);
}

int TfrmAddReference::typeIndex() const
{
    return rdoType->checkedId();
}

void TfrmAddReference::clearType()
{
    // An exclusive group never lets go of its last choice on its own.
    rdoType->setExclusive(false);
    for (QAbstractButton* button : rdoType->buttons())
        button->setChecked(false);
    rdoType->setExclusive(true);
}

void TfrmAddReference::showRow()
{
    const bool hasRow = tbRef->isOpen() && tbRef->currentRow() >= 0;
    DBMReference->setPlainText(hasRow ? tbRef->value(kText).toString() : QString());
    // Codes are compared trimmed and upper-cased, so a stored value with padding or lower case
    // still finds its radio.
    presetType(hasRow ? referenceTypeCodes().indexOf(tbRef->value(kType).toString().trimmed().toUpper())
                      : -1);
    std::optional<ReferenceRecord> fields;
    // A row not yet stored has no Details record to load. The empty record then clears the tab.
    if (hasRow && tbRef->state() != Dataset::State::Insert)
        fields = loadReferenceRecord(context_.database, tbRef->value(kId).toInt());
    tabFields->setRecord(fields.value_or(ReferenceRecord{}));
    // Each shown row starts on the first tab.
    tabPages->setCurrentIndex(0);
}

bool TfrmAddReference::prepareFields()
{
    if (!tabFields->yearIsValid()) {
        tabPages->setCurrentWidget(tabFields);
        context_.prompter.warn(this,
                               QStringLiteral("Please write the year as a whole number, such as 1979."));
        tabFields->edtYear->setFocus();
        return false;
    }
    const ReferenceRecord fields = tabFields->record();
    if (!fields.doi.isEmpty() && !isValidDoi(fields.doi)) {
        tabPages->setCurrentWidget(tabFields);
        context_.prompter.warn(this,
                               QStringLiteral("\"%1\" is not a DOI: a DOI reads 10.NNNN/... (for example "
                                              "10.1029/WR012i003p00423).")
                                   .arg(tabFields->edtDoi->text().trimmed()));
        tabFields->edtDoi->setFocus();
        return false;
    }
    // The composed text is put into the box before VerifyFieldsFillOuted runs. A reference with
    // fields but no text therefore passes the empty-text check.
    if (DBMReference->toPlainText().trimmed().isEmpty() && fields.hasFields())
        DBMReference->setPlainText(composeCitation(fields));
    return true;
}

bool TfrmAddReference::VerifyFieldsFillOuted()
{
    QString message;
    QWidget* focus = nullptr;
    if (typeIndex() < 0) {
        message = QStringLiteral("Please choose the type of reference before trying to save it.");
        focus = rdoType->button(0);
    }
    // This check comes after the type check, so when both are missing its message and focus are
    // the ones used.
    if (DBMReference->toPlainText().trimmed().isEmpty()) {
        message = QStringLiteral("Please fill out the reference description before trying to save it.");
        focus = DBMReference;
    }
    if (message.isEmpty())
        return true;
    context_.prompter.warn(this, message);
    focus->setFocus();
    return false;
}

bool TfrmAddReference::saveRow()
{
    // Order matters: prepareFields may fill the text that VerifyFieldsFillOuted then requires, and
    // a Details field that cannot be saved stops the save first.
    if (!tbRef->isEditing() || !prepareFields() || !VerifyFieldsFillOuted())
        return false;
    const QString text = DBMReference->toPlainText();
    // typeIndex cannot be -1 here, because VerifyFieldsFillOuted has refused that case.
    const QString code = referenceTypeCodes().at(typeIndex());
    ReferenceRecord fields = tabFields->record();
    fields.citation = text;
    // A refusal inside the lambda returns normally. So this flag, not guarded's own result, tells
    // the callers whether the row was written.
    bool stored = false;
    guarded(context_.prompter, this, [&] {
        const bool inserting = tbRef->state() == Dataset::State::Insert;
        // Only a new row is checked for a stored copy with the same text and type. An edited row
        // keeps its own text without tripping the check.
        if (inserting && RecordExists(context_.database, kText, text, kTable, kType, code)) {
            context_.prompter.error(this,
                                    QStringLiteral("You are trying to save a reference that already exist."));
            // The refused text is left for the caller to read after the dialog closes.
            RefusedReference = text;
            return;
        }
        // The row and its fields are stored together or not at all.
        WriteTransaction transaction(context_.database.connection());
        // When editing, the row's own id is excluded, so keeping its DOI is not a clash. A new row
        // passes -1 and excludes nothing. A holder of 0 or more is another reference.
        const int holder = referenceWithDoi(context_.database, fields.doi, inserting ? -1 : editedId_);
        if (holder >= 0) {
            transaction.rollback();
            tabPages->setCurrentWidget(tabFields);
            const std::optional<ReferenceRecord> other = loadReferenceRecord(context_.database, holder);
            context_.prompter.error(this,
                                    QStringLiteral("The DOI %1 is already stored with the reference \"%2\".")
                                        .arg(fields.doi, other ? other->citation : QString()));
            tabFields->edtDoi->setFocus();
            return;
        }
        tbRef->setValue(kText, text);
        tbRef->setValue(kType, code);
        tbRef->post();
        // editedId_ now holds the key that beforePost gave a new row, or the key of the row being
        // edited.
        saveReferenceRecord(context_.database, editedId_, fields);
        transaction.commit();
        LastSavedReference = text;
        stored = true;
    });
    return stored;
}

void TfrmAddReference::saveAndNew()
{
    if (!saveRow())
        return;
    // The row is already committed here. A failure while starting the next one is only reported
    // and leaves nothing pending.
    guarded(context_.prompter, this, [this] { startNew(); });
    DBMReference->setFocus();
}

void TfrmAddReference::saveAndClose()
{
    if (saveRow())
        accept();
}

void TfrmAddReference::done(int result)
{
    // Whatever is still pending is dropped; a refused duplicate is never stored behind the user's back.
    if (tbRef->isOpen() && tbRef->isEditing()) {
        // Errors from cancel are swallowed, so the dialog closes whatever the dataset does.
        try {
            tbRef->cancel();
        } catch (const Error&) {
        }
    }
    QDialog::done(result);
}

} // namespace strativa
