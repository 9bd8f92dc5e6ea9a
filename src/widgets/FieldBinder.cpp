#include "FieldBinder.h"

#include "Error.h"
#include "calc/UnitConversion.h"
#include "data/Dataset.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTextDocument>

namespace strativa {

namespace {

// Marks a drop-down entry that only shows a stored text.
constexpr int kStoredOnlyRole = Qt::UserRole + 71;

void setLineText(QLineEdit* edit, const QString& text)
{
    if (edit->text() != text)
        edit->setText(text);
}

} // namespace

FieldBinder::FieldBinder(Dataset* dataset, QObject* parent) : QObject(parent), dataset_(dataset)
{
    connect(dataset_, &Dataset::currentRowChanged, this, &FieldBinder::refresh);
    connect(dataset_, &Dataset::rowsChanged, this, [this](int first, int last) {
        if (dataset_->currentRow() >= first && dataset_->currentRow() <= last)
            refresh();
    });
}

void FieldBinder::bindText(QLineEdit* edit, const QString& field)
{
    bindings_.append({edit, field, Kind::Text});
    refresh();
}

void FieldBinder::bindNumber(QLineEdit* edit, const QString& field)
{
    bindings_.append({edit, field, Kind::Number});
    refresh();
}

void FieldBinder::bindMemo(QPlainTextEdit* memo, const QString& field)
{
    bindings_.append({memo, field, Kind::Memo});
    memo->installEventFilter(this);
    refresh();
}

void FieldBinder::bindCombo(QComboBox* combo, const QString& field)
{
    bindings_.append({combo, field, Kind::Combo});
    refresh();
}

void FieldBinder::refresh()
{
    for (const Binding& b : std::as_const(bindings_)) {
        QVariant value;
        if (dataset_->isOpen() && dataset_->hasColumn(b.field) && dataset_->currentRow() >= 0)
            value = dataset_->value(b.field);
        // Setting a text again re-lays out the widget (a memo's whole document): skip unchanged ones.
        switch (b.kind) {
        case Kind::Text:
            setLineText(static_cast<QLineEdit*>(b.widget), value.toString());
            break;
        case Kind::Number:
            setLineText(static_cast<QLineEdit*>(b.widget),
                        value.isNull() ? QString() : formatGeneral(value.toDouble()));
            break;
        case Kind::Memo:
            showInMemo(static_cast<QPlainTextEdit*>(b.widget), value.toString());
            break;
        case Kind::Combo:
            showInCombo(static_cast<QComboBox*>(b.widget), value);
            break;
        }
    }
}

void FieldBinder::showInMemo(QPlainTextEdit* memo, const QString& text)
{
    if (memo->toPlainText() == text)
        return;
    if (memo->isEnabled()) {
        memo->setPlainText(text);
        return;
    }
    // A disabled memo shows no cursor: the old text is replaced by the new in one edit, without
    // placing the cursor and scrolling to it. That lays the text out once; setPlainText empties
    // the document first and lays it out twice. The cursor goes to the start when the memo is
    // enabled (see eventFilter), where setPlainText would have put it, and as with setPlainText
    // there is nothing to undo.
    QTextDocument* document = memo->document();
    const bool undo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.insertText(text);
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undo);
    document->setModified(false);
}

bool FieldBinder::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        auto* memo = qobject_cast<QPlainTextEdit*>(watched);
        if (memo && memo->isEnabled())
            memo->setTextCursor(QTextCursor(memo->document()));
    }
    return QObject::eventFilter(watched, event);
}

void FieldBinder::showInCombo(QComboBox* combo, const QVariant& value)
{
    // A stored text that is not one of the list's entries (imported, or written by another
    // program) is shown as an extra entry, so it is neither hidden nor lost on Save.
    const QString text = value.isNull() ? QString() : value.toString();
    int index = text.isEmpty() ? -1 : combo->findText(text, Qt::MatchExactly);
    if (storedOnlyShown_.contains(combo)) {
        bool kept = false;
        for (int i = combo->count() - 1; i >= 0; --i) {
            if (!combo->itemData(i, kStoredOnlyRole).toBool())
                continue;
            if (i == index) {
                kept = true;
                continue;
            }
            combo->removeItem(i);
            if (index > i)
                --index;
        }
        if (!kept)
            storedOnlyShown_.remove(combo);
    }
    if (index < 0 && !text.isEmpty()) {
        storedOnlyShown_.insert(combo);
        combo->addItem(text);
        index = combo->count() - 1;
        combo->setItemData(index, true, kStoredOnlyRole);
        combo->setItemData(index, QStringLiteral("Stored unit, not one of this window's units"),
                           Qt::ToolTipRole);
    }
    bool shown = false;
    if (combo->currentIndex() != index) {
        combo->setCurrentIndex(index);
        shown = true;
    }
    // A text typed into an editable list is no entry: the row's own text replaces it.
    if (combo->isEditable()) {
        if (combo->currentText() != text) {
            combo->setEditText(text);
            shown = true;
        }
        // A text longer than the box shows from its start, as a line edit's does.
        if (shown)
            combo->lineEdit()->setCursorPosition(0);
    }
}

void FieldBinder::flush()
{
    if (!dataset_->isEditing())
        return;
    // Read everything first, so a bad number leaves the row untouched.
    QList<QVariant> values;
    for (const Binding& b : std::as_const(bindings_)) {
        switch (b.kind) {
        case Kind::Text: {
            const QString text = static_cast<QLineEdit*>(b.widget)->text();
            values << (text.isEmpty() ? QVariant() : QVariant(text));
            break;
        }
        case Kind::Number: {
            const QString text = static_cast<QLineEdit*>(b.widget)->text().trimmed();
            values << (text.isEmpty() ? QVariant() : QVariant(readNumber(text)));
            break;
        }
        case Kind::Memo: {
            const QString text = static_cast<QPlainTextEdit*>(b.widget)->toPlainText();
            values << (text.isEmpty() ? QVariant() : QVariant(text));
            break;
        }
        case Kind::Combo: {
            const QString text = static_cast<QComboBox*>(b.widget)->currentText();
            values << (text.isEmpty() ? QVariant() : QVariant(text));
            break;
        }
        }
    }
    for (int i = 0; i < bindings_.size(); ++i) {
        if (dataset_->hasColumn(bindings_[i].field))
            dataset_->setValue(bindings_[i].field, values[i]);
    }
}

void FieldBinder::setEditable(bool editable)
{
    for (const Binding& b : std::as_const(bindings_)) {
        switch (b.kind) {
        case Kind::Text:
        case Kind::Number:
            static_cast<QLineEdit*>(b.widget)->setReadOnly(!editable);
            b.widget->setEnabled(editable);
            break;
        case Kind::Memo:
            static_cast<QPlainTextEdit*>(b.widget)->setReadOnly(!editable);
            b.widget->setEnabled(editable);
            break;
        case Kind::Combo:
            b.widget->setEnabled(editable);
            break;
        }
    }
}

} // namespace strativa
