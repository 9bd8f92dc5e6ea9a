// The editing half of the parameter window: add, edit, delete and save rows, bring in a new item,
// delete an item, and pick a row's reference.
#include "uParameterBase.h"

#include "Error.h"
#include "calc/UnitConversion.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "data/WriteTransaction.h"
#include "widgets/AppContext.h"
#include "widgets/DataGrid.h"
#include "widgets/FieldBinder.h"
#include "widgets/Prompter.h"
#include "windows/catalogues/uReference.h"
#include "windows/catalogues/uSelect.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

#include <utility>

namespace strativa {

namespace {
// The column that holds a row's reference; requiredFields checks it and flushInput writes a
// pending pick into it.
const QString kReferenceId = QStringLiteral("ReferenceID");
}

// Edit enables Save, Cancel, Reference and the bound fields, and any other state disables them;
// the buttons that would move the item list are switched the opposite way.
void TfrmParameterBase::SetEditState(EditState state)
{
    editState_ = state;
    const bool editing = state == EditState::Edit;
    btnApply->setEnabled(editing);
    btnCancel->setEnabled(editing);
    btnReference->setEnabled(editing);
    binder_->setEditable(editing);
    // Anything that would move the item list or start another operation waits for Save or Cancel.
    for (QWidget* w :
         {static_cast<QWidget*>(btnAdd), static_cast<QWidget*>(btnEdit), static_cast<QWidget*>(btnDelete),
          static_cast<QWidget*>(btnNew), static_cast<QWidget*>(btnDeleteItem),
          static_cast<QWidget*>(edtSearch), static_cast<QWidget*>(DBGMaterial)})
        w->setEnabled(!editing);
    // Another filter would read the rows again, dropping the pending one.
    if (QWidget* filter = findChild<QWidget*>(QStringLiteral("pnlFilter")))
        filter->setEnabled(!editing);
    // cboCondition is null in windows without value fields, so the list is rebuilt only where it
    // exists and only when its items differ from the current choices.
    if (editing && cboCondition) {
        // Conditions typed into other rows since are offered too.
        guarded([this] {
            const QString text = cboCondition->currentText();
            const QStringList choices =
                QStringList{QString()} + conditionChoices(QStringLiteral("Condition"));
            QStringList offered;
            for (int i = 0; i < cboCondition->count(); ++i)
                offered << cboCondition->itemText(i);
            if (offered != choices) {
                // Blocking signals keeps clear() and addItems() from writing an empty or different
                // condition into the pending row.
                const QSignalBlocker blocker(cboCondition);
                cboCondition->clear();
                cboCondition->addItems(choices);
                binder_->refresh();
                // clear() dropped any text the user had typed that is not in the list, so that
                // text is put back rather than lost.
                if (values_->isEditing() && cboCondition->currentText() != text)
                    cboCondition->setEditText(text);
            }
        });
    }
    // A role that may only read browses, averages and exports; it cannot start an edit.
    if (context_.database.isReadOnly()) {
        // This runs after the enabling above, so a read-only database overrides it whatever the
        // state.
        for (QWidget* w :
             {static_cast<QWidget*>(btnAdd), static_cast<QWidget*>(btnEdit), static_cast<QWidget*>(btnDelete),
              static_cast<QWidget*>(btnNew), static_cast<QWidget*>(btnDeleteItem)})
            w->setEnabled(false);
    }
    // Leaving an edit shows the stored reference again, drops any pick, and runs a refresh that
    // refreshKeepingRow deferred while the row was pending.
    if (!editing) {
        // Windows that list several references per row have neither memo.
        if (Memo1)
            Memo1->hide();
        if (DBMReference)
            DBMReference->show();
        // A pick made during a cancelled or saved edit must not carry over into the next edit.
        pickedReferenceId_.reset();
        if (itemListStale_) {
            itemListStale_ = false;
            guarded([this] { refreshItems(true); });
        }
    }
}

QWidget* TfrmParameterBase::firstInputWidget() const
{
    return DBEValue;
}

// saveRow checks these in order and stops at the first missing one: value, then unit if the table
// has a unit column, then reference.
QList<TfrmParameterBase::RequiredField> TfrmParameterBase::requiredFields() const
{
    const ValueField& field = table_.fields.first();
    QList<RequiredField> fields{{field.valueAlias, config_.noValueMessage, DBEValue}};
    if (!field.unitColumn.isEmpty())
        fields.append({field.unitAlias, config_.noUnitMessage, DBCUnit});
    fields.append({kReferenceId, QStringLiteral("Please select a reference first."), btnReference});
    return fields;
}

void TfrmParameterBase::deleteItemRows(int itemId)
{
    DeleteWhere(context_.database, table_.itemIdColumn, itemId, table_.table);
}

void TfrmParameterBase::addRow()
{
    // A row can only be added to an item that has been searched for and exists in the list.
    if (edtSearch->text().trimmed().isEmpty()) {
        context_.prompter.inform(this, config_.selectFirstMessage);
        return;
    }
    if (items_->isEmpty()) {
        context_.prompter.inform(this, config_.noItemMessage);
        return;
    }
    guarded([this] {
        const int itemId = currentItemId();
        // The new row's id is taken from the table before the insert, so the key is set before the
        // user edits anything.
        const int rowId = NextId(context_.database, table_.rowIdColumn, table_.table);
        editMode_ = QStringLiteral("Add");
        values_->insert();
        values_->setValue(table_.rowIdColumn, rowId);
        setNewRowKeys(itemId);
        // Some windows blank the shown average while a new row is pending, according to their
        // configuration.
        if (config_.addClearsAverage)
            averageBox_->clearAverage();
        SetEditState(EditState::Edit);
        firstInputWidget()->setFocus();
    });
}

void TfrmParameterBase::editRow()
{
    // An empty item list or no current value row means there is nothing to put into edit mode.
    if (items_->isEmpty() || values_->currentRow() < 0) {
        context_.prompter.inform(this, QStringLiteral("There is no value to be edited."));
        return;
    }
    guarded([this] {
        editMode_ = QStringLiteral("Edit");
        values_->edit();
        SetEditState(EditState::Edit);
        firstInputWidget()->setFocus();
    });
}

void TfrmParameterBase::deleteRow()
{
    if (!values_->isOpen() || values_->currentRow() < 0) {
        context_.prompter.inform(this, config_.noRowToDeleteMessage);
        return;
    }
    if (!context_.prompter.confirm(this, QStringLiteral("Confirm delete?")))
        return;
    guarded([this] {
        editMode_ = QStringLiteral("Delete");
        // The count is read before remove(), which changes it.
        const int count = values_->rowCount();
        {
            // What goes before the row goes with it, or neither goes.
            WriteTransaction transaction(context_.database.connection());
            beforeRowDelete(values_->value(table_.rowIdColumn).toInt());
            values_->remove();
            transaction.commit();
        }
        // With a filter the listed rows may not be all the item has.
        bool lastRow = count == 1;
        if (lastRow && !averageBox_->selection().filter().isEmpty())
            lastRow = !RecordExists(context_.database, table_.itemIdColumn, currentItemId(), table_.table);
        afterRowDeleted(lastRow);
    });
}

void TfrmParameterBase::afterRowDeleted(bool lastRow)
{
    if (lastRow) {
        // The item's last row is gone, so the item leaves the list.
        refreshItems(false);
        edtSearch->clear();
    }
    // Reloads the rows of whatever item is now current, or of item 0 when the list is empty.
    LoadValueRows(items_->isEmpty() ? 0 : currentItemId(), {});
}

// Returns false at the first number edit whose trimmed text readNumber rejects, leaving that edit
// focused and selected. Otherwise the bound fields and any picked reference are written into the
// row, and the result is that of guarded.
bool TfrmParameterBase::flushInput()
{
    // Refuse a number the user's locale cannot read before anything is written into the row.
    for (const auto& [edit, field] : std::as_const(numberEdits_)) {
        const QString text = edit->text().trimmed();
        if (text.isEmpty())
            continue;
        try {
            readNumber(text);
        } catch (const Error&) {
            // The wording of every other place that reads a number.
            context_.prompter.error(this,
                                    QStringLiteral("'%1' is not a valid floating point value.").arg(text));
            edit->setFocus();
            edit->selectAll();
            return false;
        }
    }
    return guarded([this] {
        binder_->flush();
        if (pickedReferenceId_)
            values_->setValue(kReferenceId, *pickedReferenceId_);
    });
}

// Saving runs in this order: flush the input, prepareSave, the required fields, the value words,
// and only then post. Any refusal leaves the row pending.
void TfrmParameterBase::saveRow()
{
    if (!values_->isEditing())
        return;
    if (!flushInput())
        return;
    bool complete = false;
    guarded([&] {
        prepareSave();
        for (const RequiredField& required : requiredFields()) {
            const bool missing =
                required.missing ? required.missing() : values_->value(required.field).isNull();
            if (missing) {
                context_.prompter.warn(this, required.message);
                if (required.focus)
                    required.focus->setFocus();
                return;
            }
        }
        // Runs only when every required field is present, because the loop returns first
        // otherwise.
        complete = valueWordsAllowed();
    });
    if (!complete)
        return;
    // The search text and row id are kept because post and refreshItems may change the current
    // item and row.
    const QString remembered = edtSearch->text();
    const QVariant savedId = values_->value(table_.rowIdColumn);
    // Average errors raised during the post are held and reported once by endQuietAverage; both
    // the error path and the success path end the quiet period.
    beginQuietAverage();
    try {
        // saveWithRow gets the id read before the post, as the current row may change during it.
        values_->post([&] { saveWithRow(savedId.toInt()); });
    } catch (const Error& e) {
        endQuietAverage();
        if (!values_->isEditing()) {
            // Another user changed the row meanwhile: nothing is pending any more and the row
            // shows what is stored, so the figures follow it.
            guarded([this] {
                RefreshAverage();
                RefreshConversion();
            });
            SetEditState(EditState::Browse);
            reportError(e.message());
            return;
        }
        // The engine refused the row: it stays pending for correction.
        reportError(e.message());
        return;
    }
    guarded([&] {
        // A new item only appears in the item list once its first row is saved.
        if (editMode_ == QLatin1String("New"))
            refreshItems(false);
        // Clearing first makes the second setText a real change, so the search runs again even
        // when the text is the same.
        edtSearch->setText(QString());
        edtSearch->setText(remembered);
        selectValueRow(savedId);
    });
    SetEditState(EditState::Browse);
    endQuietAverage();
}

// Does a linear search comparing ids as 64-bit integers. It does nothing when the set is closed,
// the id is null or no row matches, and it does not move when the row is already current.
void TfrmParameterBase::selectValueRow(const QVariant& rowId)
{
    if (!values_->isOpen() || rowId.isNull())
        return;
    const int column = values_->columnIndex(table_.rowIdColumn);
    for (int row = 0; row < values_->rowCount(); ++row) {
        if (values_->valueAt(row, column).toLongLong() == rowId.toLongLong()) {
            if (row != values_->currentRow())
                values_->moveTo(row);
            return;
        }
    }
}

// Returns a null QVariant when the id column is absent or no row is current, which selectValueRow
// then ignores.
QVariant TfrmParameterBase::currentRowId() const
{
    const int column = values_->columnIndex(table_.rowIdColumn);
    return column >= 0 && values_->currentRow() >= 0 ? values_->valueAt(values_->currentRow(), column)
                                                     : QVariant();
}

// While quiet, only the first message is kept, and later ones are dropped until endQuietAverage.
void TfrmParameterBase::reportAverageError(const QString& message)
{
    if (quietAverage_ == 0)
        reportError(message);
    else if (pendingAverageError_.isEmpty())
        pendingAverageError_ = message;
}

void TfrmParameterBase::beginQuietAverage()
{
    ++quietAverage_;
}

void TfrmParameterBase::endQuietAverage()
{
    // Calls nest, and only the end that brings the count back to 0 reports the held message. An
    // end without a begin leaves the count at 0.
    if (quietAverage_ > 0 && --quietAverage_ == 0 && !pendingAverageError_.isEmpty()) {
        const QString message = std::exchange(pendingAverageError_, QString());
        reportError(message);
    }
}

void TfrmParameterBase::cancelRow()
{
    guarded([this] {
        if (values_->isEditing())
            values_->cancel();
        // A cancelled new item was never saved, so its search text goes and the list and rows are
        // read again without it.
        if (editMode_ == QLatin1String("New")) {
            edtSearch->clear();
            refreshItems(false);
            LoadValueRows(items_->isEmpty() ? 0 : currentItemId(), {});
        } else {
            RefreshAverage();
            RefreshConversion();
        }
    });
    SetEditState(EditState::Browse);
}

void TfrmParameterBase::newItem()
{
    // Without a working item list (no database, a failed query) there is nothing to add to.
    if (!items_->isOpen()) {
        // One attempt to open the list; if it still fails, the window stays as it was.
        openItems();
        if (!items_->isOpen())
            return;
    }
    TfrmSelect dialog(context_, this);
    dialog.ItemTable = table_.table;
    dialog.ItemKind = table_.catalogue().kindName;
    dialog.ItemCondition = selectCondition();
    prepareSelect(dialog);
    context_.prompter.runModal(&dialog);
    if (!dialog.Confirmed)
        return;
    const int itemId = selectedItemId(dialog);
    // A negative id means the dialog returned no item of this window's kind.
    if (itemId < 0)
        return;
    guarded([&] {
        editMode_ = QStringLiteral("New");
        showSelectedItem(dialog, itemId);
        const int rowId = NextId(context_.database, table_.rowIdColumn, table_.table);
        values_->insert();
        values_->setValue(table_.rowIdColumn, rowId);
        setNewRowKeys(itemId);
        averageBox_->clearAverage();
        if (config_.newClearsConversion)
            averageBox_->clearConversion();
        SetEditState(EditState::Edit);
        firstInputWidget()->setFocus();
    });
}

int TfrmParameterBase::selectedItemId(const TfrmSelect& dialog) const
{
    // The window's first item kind decides whether the material or the chemical id of the dialog
    // is used.
    const bool material = table_.itemKinds.first() == ItemKind::Material;
    return material ? dialog.SelectedMaterialId : dialog.SelectedChemicalId;
}

void TfrmParameterBase::showSelectedItem(const TfrmSelect& dialog, int itemId)
{
    edtSearch->setText(dialog.cboChemical->currentText());
    LoadValueRows(itemId, {});
}

void TfrmParameterBase::setNewRowKeys(int itemId)
{
    values_->setValue(table_.itemIdColumn, itemId);
}

void TfrmParameterBase::deleteItem()
{
    if (!items_->isOpen() || items_->isEmpty())
        return;
    // The question uses the item's current name, read before anything is deleted.
    const QString question = QStringLiteral("Do you want to delete '") + currentItemName() +
                             QStringLiteral("' and all it associated informations?");
    if (!context_.prompter.confirm(this, question))
        return;
    guarded([this] {
        // Removes every row of the item from this window's table. The list is then read again, and
        // the rows of the next current item, or of item 0, are loaded.
        deleteItemRows(currentItemId());
        refreshItems(false);
        edtSearch->clear();
        LoadValueRows(items_->isEmpty() ? 0 : currentItemId(), {});
    });
}

void TfrmParameterBase::pickReference()
{
    // A reference can only be picked for a pending row.
    if (!values_->isEditing())
        return;
    TfrmReference dialog(context_, this);
    dialog.ReferenceType = table_.referenceType;
    // The dialog starts at whichever memo is showing: a pick made earlier in this edit, or the
    // stored reference.
    dialog.LocateReference = Memo1->isHidden() ? DBMReference->toPlainText() : Memo1->toPlainText();
    // Every opening starts with no pick, whatever an earlier opening picked.
    PickedReferenceText.clear();
    context_.prompter.runModal(&dialog);
    // An empty text after the dialog means nothing was picked, so the memos and any earlier pick
    // are left alone.
    if (PickedReferenceText.isEmpty())
        return;
    Memo1->setPlainText(PickedReferenceText);
    DBMReference->hide();
    Memo1->show();
    // The id stays pending until flushInput writes it into the row at save.
    pickedReferenceId_ = PickedReferenceId;
}

} // namespace strativa
