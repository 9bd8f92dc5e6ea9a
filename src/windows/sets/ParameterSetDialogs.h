#pragma once

// The small dialogs of parameter sets: a site value, a calculation over the set's inputs, and the
// set a parameter window's figure goes to. Each only collects what is typed; the caller adds the
// input (and shows a refusal) after it closes with OK.

#include "calc/ModelUnits.h"
#include "data/ParameterSets.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <QStringList>

class QComboBox;
class QFormLayout;
class QLineEdit;

namespace strativa {

// Label, figure (typed with the user's decimal separator), unit (none for a fraction) and note.
class SiteValueDialog final : public QDialog {
    Q_OBJECT
public:
    explicit SiteValueDialog(QWidget* parent = nullptr);
    QString label() const;
    // The typed figure; false in ok when the text is not a number.
    Figure figure(bool* ok) const;
    QString note() const;

    QLineEdit* edtLabel = nullptr;
    QLineEdit* edtValue = nullptr;
    QComboBox* cboUnit = nullptr; // editable; the first entry is "(none)"
    QLineEdit* edtNote = nullptr;
};

// A calculation and, for each of its inputs, the input of the set it takes.
class CalculationDialog final : public QDialog {
    Q_OBJECT
public:
    CalculationDialog(const QStringList& labels, QWidget* parent = nullptr);
    QString label() const;
    CalculationDefinition definition() const;
    QString note() const;

    QComboBox* cboCalculation = nullptr;
    QLineEdit* edtLabel = nullptr;
    QLineEdit* edtNote = nullptr;
    // One per input of the chosen calculation, named "cboInput_<name>".
    QList<QComboBox*> inputBoxes;

private:
    void showInputs();

    QStringList labels_;
    QFormLayout* inputs_ = nullptr;
};

// The set (an existing one, or a new name typed), the label and the note of a figure taken from a
// parameter window.
class AddToSetDialog final : public QDialog {
    Q_OBJECT
public:
    AddToSetDialog(const QStringList& sets, const QString& label, const QString& figure,
                   QWidget* parent = nullptr);
    QString setName() const;
    QString label() const;
    QString note() const;

    QComboBox* cboSet = nullptr; // editable
    QLineEdit* edtLabel = nullptr;
    QLineEdit* edtNote = nullptr;
};

} // namespace strativa
