/*
 * Builds three modal input dialogs on Qt form layouts. Each constructor lays out named editors
 * above OK and Cancel buttons, and the accessors read those editors back after the caller has run
 * the dialog. Names and labels are trimmed; notes are returned as typed. The site dialog offers a
 * unit list headed by a no-unit entry, which reads back as an empty unit. The calculation dialog
 * rebuilds one input picker for each input of the chosen calculation whenever the choice changes,
 * and preselects a set input of the same name.
 */
#include "ParameterSetDialogs.h"

#include "calc/ModelInputs.h"
#include "calc/NumberText.h"
#include "calc/UnitConversion.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace strativa {

namespace {

// The first entry of the unit list; figure() turns it back into an empty unit, so the text itself
// never becomes a stored unit.
const QString& noUnit()
{
    static const QString text = QStringLiteral("(none)");
    return text;
}

QLineEdit* lineEdit(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    // Room for a label such as "Koc of 1,1,1-Trichloroethane" without scrolling.
    edit->setMinimumWidth(edit->fontMetrics().averageCharWidth() * 36);
    return edit;
}

// A list to pick from that also takes a typed entry.
QComboBox* editableCombo(QWidget* parent, const QString& name, const QStringList& items)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(true);
    combo->addItems(items);
    return combo;
}

QDialogButtonBox* okCancel(QDialog* dialog)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    buttons->setObjectName(QStringLiteral("buttons"));
    // Accept and reject end the dialog with the result that the caller's runModal checks.
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return buttons;
}

// The dialog's form above its OK and Cancel buttons.
void layOutForm(QDialog* dialog, QFormLayout* form)
{
    // The layout takes the dialog as parent, so the dialog owns the form and the buttons added to
    // it.
    auto* layout = new QVBoxLayout(dialog);
    layout->addLayout(form);
    layout->addWidget(okCancel(dialog));
}

// Every unit a site figure may come in: the unit system's, then the model's own.
QStringList siteUnits()
{
    // Starts with the no-unit entry. A unit is appended only when it is not already present, so a
    // unit shared by several quantities appears once, at its first place.
    QStringList units{noUnit()};
    for (const Quantity& q : quantities()) {
        for (const QString& unit : modelUnits(q.name)) {
            if (!units.contains(unit))
                units << unit;
        }
    }
    // Units of five further quantities follow, under the same duplicate check.
    for (QLatin1StringView q : {quantity::density, quantity::decayRate, quantity::permeability,
                                quantity::henry, quantity::temperature}) {
        for (const QString& unit : modelUnits(q)) {
            if (!units.contains(unit))
                units << unit;
        }
    }
    return units;
}

} // namespace

SiteValueDialog::SiteValueDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSiteValue"));
    setWindowTitle(QStringLiteral("Add Site Value"));
    auto* form = new QFormLayout;
    edtLabel = lineEdit(this, QStringLiteral("edtLabel"));
    edtValue = lineEdit(this, QStringLiteral("edtValue"));
    // Editable, so a unit outside the list can be typed; figure() reads the current text, not the
    // index.
    cboUnit = editableCombo(this, QStringLiteral("cboUnit"), siteUnits());
    edtNote = lineEdit(this, QStringLiteral("edtNote"));
    form->addRow(QStringLiteral("Label:"), edtLabel);
    form->addRow(QStringLiteral("Figure:"), edtValue);
    form->addRow(QStringLiteral("Unit:"), cboUnit);
    form->addRow(QStringLiteral("Note:"), edtNote);
    layOutForm(this, form);
}

QString SiteValueDialog::label() const
{
    return edtLabel->text().trimmed();
}

Figure SiteValueDialog::figure(bool* ok) const
{
    Figure f;
    // Parsed with the default locale, so "0,35" reads as 0.35 where the decimal separator is a
    // comma. The ok flag carries a parse failure back to the caller.
    f.value = QLocale().toDouble(edtValue->text().trimmed(), ok);
    const QString unit = cboUnit->currentText().trimmed();
    // An untouched "(none)" becomes an empty unit; any other text, typed or picked, is kept as
    // trimmed.
    f.unit = unit == noUnit() ? QString() : unit;
    return f;
}

QString SiteValueDialog::note() const
{
    return edtNote->text();
}

CalculationDialog::CalculationDialog(const QStringList& labels, QWidget* parent)
    : QDialog(parent), labels_(labels)
{
    setObjectName(QStringLiteral("dlgCalculation"));
    setWindowTitle(QStringLiteral("Add Calculation"));
    auto* form = new QFormLayout;
    cboCalculation = new QComboBox(this);
    cboCalculation->setObjectName(QStringLiteral("cboCalculation"));
    for (const Calculation& c : calculations())
        cboCalculation->addItem(QStringLiteral("%1: %2").arg(c.name, c.formula), c.name);
    edtLabel = lineEdit(this, QStringLiteral("edtLabel"));
    edtNote = lineEdit(this, QStringLiteral("edtNote"));
    form->addRow(QStringLiteral("Calculation:"), cboCalculation);
    form->addRow(QStringLiteral("Label:"), edtLabel);
    inputs_ = new QFormLayout;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(inputs_);
    auto* noteForm = new QFormLayout;
    noteForm->addRow(QStringLiteral("Note:"), edtNote);
    layout->addLayout(noteForm);
    layout->addWidget(okCancel(this));
    // Rebuilds the input rows each time another calculation is picked; the direct call fills them
    // for the first entry.
    connect(cboCalculation, &QComboBox::currentIndexChanged, this, &CalculationDialog::showInputs);
    showInputs();
}

void CalculationDialog::showInputs()
{
    // QFormLayout::removeRow deletes each row's label and combo, so inputBoxes is cleared right
    // after to drop pointers to deleted boxes.
    while (inputs_->rowCount() > 0)
        inputs_->removeRow(0);
    inputBoxes.clear();
    const QString name = cboCalculation->currentData().toString();
    // Only the calculation whose name equals the current item data adds rows; with no match the
    // input area stays empty.
    for (const Calculation& c : calculations()) {
        if (c.name != name)
            continue;
        for (const CalculationInput& input : c.inputs) {
            auto* box = new QComboBox(this);
            box->setObjectName(QStringLiteral("cboInput_") + input.name);
            box->setProperty("input", input.name);
            // Every box offers all the labels of the set. When no label has the input's name, the
            // box stays on the first label.
            box->addItems(labels_);
            // The input of the same name, when the set has one ("foc" for foc).
            const qsizetype same = labels_.indexOf(
                QRegularExpression(QStringLiteral("^%1$").arg(QRegularExpression::escape(input.name)),
                                   QRegularExpression::CaseInsensitiveOption));
            if (same >= 0)
                box->setCurrentIndex(int(same));
            // The calculation's meaning of the input is the row caption; the box's "input"
            // property keeps the name for definition().
            inputs_->addRow(input.meaning + QLatin1Char(':'), box);
            inputBoxes << box;
        }
    }
}

QString CalculationDialog::label() const
{
    return edtLabel->text().trimmed();
}

CalculationDefinition CalculationDialog::definition() const
{
    CalculationDefinition d;
    d.calculation = cboCalculation->currentData().toString();
    // Maps each calculation input name to the set label chosen for it.
    for (const QComboBox* box : inputBoxes)
        d.inputs.insert(box->property("input").toString(), box->currentText());
    return d;
}

QString CalculationDialog::note() const
{
    return edtNote->text();
}

AddToSetDialog::AddToSetDialog(const QStringList& sets, const QString& label, const QString& figure,
                               QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAddToSet"));
    setWindowTitle(QStringLiteral("Add to Parameter Set"));
    auto* form = new QFormLayout;
    auto* shown = new QLabel(figure, this);
    shown->setObjectName(QStringLiteral("lblFigure"));
    cboSet = editableCombo(this, QStringLiteral("cboSet"), sets);
    edtLabel = lineEdit(this, QStringLiteral("edtLabel"));
    edtLabel->setText(label);
    // Shows the start of a long suggested label rather than its end.
    edtLabel->setCursorPosition(0);
    edtNote = lineEdit(this, QStringLiteral("edtNote"));
    form->addRow(QStringLiteral("Figure:"), shown);
    form->addRow(QStringLiteral("Parameter set:"), cboSet);
    form->addRow(QStringLiteral("Label:"), edtLabel);
    form->addRow(QStringLiteral("Note:"), edtNote);
    layOutForm(this, form);
}

QString AddToSetDialog::setName() const
{
    // Either an existing set or a new name; the caller tells them apart by looking the name up.
    return cboSet->currentText().trimmed();
}

QString AddToSetDialog::label() const
{
    return edtLabel->text().trimmed();
}

QString AddToSetDialog::note() const
{
    return edtNote->text();
}

} // namespace strativa
