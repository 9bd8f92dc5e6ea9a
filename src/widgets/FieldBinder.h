#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QVariant>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace strativa {

class Dataset;

// Binds plain input widgets to fields of a dataset's current row: the widgets show the row
// whenever the dataset moves, is re-read or changes, and flush() writes what the user typed back
// into the pending row. Number fields are shown and read in the user's locale (general form).
class FieldBinder : public QObject {
    Q_OBJECT
public:
    explicit FieldBinder(Dataset* dataset, QObject* parent = nullptr);

    void bindText(QLineEdit* edit, const QString& field);
    void bindNumber(QLineEdit* edit, const QString& field);
    void bindMemo(QPlainTextEdit* memo, const QString& field);
    // A drop-down list; an entry that is not in the list shows as no selection.
    void bindCombo(QComboBox* combo, const QString& field);

    // Writes every bound widget into the pending row. A number box whose text is not a number
    // in the user's locale throws Error (the widget keeps its text, nothing is written); an empty
    // box writes null.
    void flush();

    // Shows the current row again in every bound widget.
    void refresh();

    // Widgets accept input only while a row is pending; otherwise they are read-only.
    void setEditable(bool editable);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showInCombo(QComboBox* combo, const QVariant& value);
    static void showInMemo(QPlainTextEdit* memo, const QString& text);

    enum class Kind { Text, Number, Memo, Combo };
    struct Binding {
        QWidget* widget;
        QString field;
        Kind kind;
    };

    Dataset* dataset_;
    QList<Binding> bindings_;
    // The lists that were given an entry for a stored text; only they are searched for one to
    // take away when the row changes.
    QSet<const QComboBox*> storedOnlyShown_;
};

} // namespace strativa
