/*
 * Averages the listed rows of a parameter table for one field, by a chosen method and in a chosen
 * unit, and converts a single value between units. The box owns a ValueSelection and keeps it in
 * step with its widgets: syncSelection writes the field, unit and method into it, and showAverage
 * writes the mean. The constructor builds the average line, the left-out caption and the
 * statistics line. buildConversionBox is called separately and creates the conversion widgets,
 * which are null until then. Choice changes in the boxes recompute, while the choose and set
 * methods change widgets with signals blocked and only resync the selection. Errors leave through
 * the failed and averageFailed signals.
 */
#include "AverageBox.h"

#include "ParameterControls.h"

#include "Error.h"
#include "calc/ResultOverflow.h"
#include "calc/UnitConversion.h"
#include "data/Averages.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "data/ValueMakeup.h"
#include "data/ValueRows.h"
#include "widgets/WidgetFit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace strativa {

namespace {

// Builds a read-only result field that a click can focus, for selecting and copying, but Tab
// skips. Its minimum width fits eleven digit-wide characters plus 12 pixels.
QLineEdit* resultBox(QWidget* parent, const QString& name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::ClickFocus);
    QFont bold = edit->font();
    bold.setBold(true);
    edit->setFont(bold);
    edit->setAlignment(Qt::AlignRight);
    edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("0000.000000")) + 12);
    keepNumberStartVisible(edit);
    return edit;
}

// Ctrl+C on a result box with nothing selected copies its number followed by the unit it is in.
class CopyWithUnit final : public QObject {
public:
    // The filter is parented to the box, so it goes with it. A null or hidden unit box makes the
    // copy hold the number alone.
    CopyWithUnit(QLineEdit* box, QComboBox* unit) : QObject(box), box_(box), unit_(unit) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Accepting ShortcutOverride keeps a Copy shortcut elsewhere from taking the key first;
        // the KeyPress that follows does the copying.
        if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(event);
        // With text selected, the event goes on to the line edit, which copies just the selection.
        if (!key->matches(QKeySequence::Copy) || box_->hasSelectedText())
            return false;
        event->accept();
        if (event->type() == QEvent::KeyPress) {
            const QString number = box_->text().trimmed();
            // An empty box copies nothing but still takes the key. For example, "1.25" with unit
            // "m/d" copies "1.25 m/d".
            if (!number.isEmpty()) {
                const QString unit = unit_ && !unit_->isHidden() ? unit_->currentText() : QString();
                QApplication::clipboard()->setText(unit.isEmpty() ? number
                                                                  : number + QLatin1Char(' ') + unit);
            }
        }
        return true;
    }

private:
    QLineEdit* box_;
    QComboBox* unit_;
};

QStringList itemsOf(const QComboBox* combo)
{
    QStringList items;
    items.reserve(combo->count());
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

// Replaces the items of a list, without saying so; first: choose the first (else none).
void setItems(QComboBox* combo, const QStringList& items, bool first)
{
    const QSignalBlocker blocker(combo);
    combo->clear();
    combo->addItems(items);
    // With first false no item is chosen (index -1); with true, index 0 is chosen when there is
    // any item.
    combo->setCurrentIndex(first && combo->count() > 0 ? 0 : -1);
}

} // namespace

AverageBox::AverageBox(Database& database, const ParameterTable& table, const Dataset& items,
                       const Dataset& rows, AverageBoxSettings settings, QWidget* parent)
    : QGroupBox(parent), database_(database), table_(table), rows_(rows), settings_(std::move(settings))
{
    setObjectName(QStringLiteral("grpAverage"));
    // The selection reads the same table, items and rows as the box and is a child of it.
    selection_ = new ValueSelection(table_, items, rows_, this);
    // Without a field list the box averages the table's first field and shows no field chooser.
    // With one, each label is resolved to its field now, and cboFields picks among them by index.
    if (settings_.fields.isEmpty()) {
        field_ = &table_.fields.first();
    } else {
        for (const QString& label : settings_.fields)
            fieldChoices_ << &table_.field(label);
    }
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 4, 6, 4);
    outer->setSpacing(2);
    buildAverageLine();
    lblLeftOut = caption(this, {}, QStringLiteral("lblLeftOut"));
    lblLeftOut->setAlignment(Qt::AlignRight);
    QPalette palette = lblLeftOut->palette();
    palette.setColor(QPalette::WindowText, QColor(160, 60, 0));
    lblLeftOut->setPalette(palette);
    lblLeftOut->hide();
    // Its line is kept free, so the window does not jump when it appears.
    outer->addWidget(holdInPlace(lblLeftOut));
    auto* statistics = new QHBoxLayout;
    statistics->addWidget(buildStatisticsLine(), 1);
    // The figure shown, with the rows behind it, into a parameter set.
    btnAddToSet = new QPushButton(QStringLiteral("Add to Parameter Set..."), this);
    btnAddToSet->setObjectName(QStringLiteral("btnAddToSet"));
    // The button stays disabled until the selection has a mean and a field.
    btnAddToSet->setEnabled(false);
    statistics->addWidget(btnAddToSet, 0, Qt::AlignTop);
    outer->addLayout(statistics);
    connect(btnAddToSet, &QPushButton::clicked, this, &AverageBox::addToSetRequested);
    connect(selection_, &ValueSelection::changed, this,
            [this] { btnAddToSet->setEnabled(selection_->mean().has_value() && selection_->field()); });
    // Method and unit changes recompute the average, which resyncs the selection first.
    connect(cboAverage, &QComboBox::currentIndexChanged, this, &AverageBox::refreshAverage);
    connect(cboUnitConversion, &QComboBox::currentIndexChanged, this, &AverageBox::refreshAverage);
    edtAverage->installEventFilter(new CopyWithUnit(edtAverage, cboUnitConversion));
    // The constructor only syncs the selection; no average is computed until a choice changes or
    // refreshAverage runs.
    syncSelection();
}

void AverageBox::buildAverageLine()
{
    auto* line = new QHBoxLayout;
    // The field chooser exists only when the settings list fields; without it, averagedField
    // returns field_.
    if (!fieldChoices_.isEmpty()) {
        line->addWidget(caption(this, QStringLiteral("Field:")));
        cboFields = dropDown(this, QStringLiteral("cboFields"), settings_.fields);
        line->addWidget(cboFields);
        connect(cboFields, &QComboBox::currentIndexChanged, this, &AverageBox::onFieldChosen);
    }
    line->addWidget(caption(this, settings_.label, QStringLiteral("lblAverage")));
    cboAverage =
        dropDown(this, QStringLiteral("cboAverage"),
                 {QStringLiteral("Arithmetic"), QStringLiteral("Geometric"), QStringLiteral("Logarithmic")});
    line->addWidget(cboAverage);
    lblUnitConversion =
        caption(this, QStringLiteral("Unit conversion:"), QStringLiteral("lblUnitConversion"));
    line->addWidget(lblUnitConversion);
    // The unit list starts as the table's units; setField, chooseField and onFieldChosen replace
    // it with the field's own.
    cboUnitConversion = dropDown(this, QStringLiteral("cboUnitConversion"), table_.units);
    line->addWidget(cboUnitConversion);
    line->addWidget(caption(this, QStringLiteral("=>"), QStringLiteral("lblSeta2")));
    edtAverage = resultBox(this, QStringLiteral("edtAverage"));
    line->addWidget(edtAverage, 1);
    // The line goes into the QVBoxLayout that the constructor set on the box, so this must run
    // after that.
    static_cast<QVBoxLayout*>(layout())->addLayout(line);
}

// Creates the conversion widgets, which are null before this call: refreshConversion,
// setConversionUnits, clearConversion and setUnitsShown check for that. OneLine puts them in a
// row; otherwise a grid puts the field chooser on its own row above.
QWidget* AverageBox::buildConversionBox(QWidget* parent, ConversionLayout layout)
{
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("pnlConversion"));
    QLabel* fieldLabel = nullptr;
    if (!settings_.conversionFields.isEmpty()) {
        fieldLabel = caption(box, QStringLiteral("Field:"));
        cboField = dropDown(box, QStringLiteral("cboField"), settings_.conversionFields);
        connect(cboField, &QComboBox::currentIndexChanged, this, &AverageBox::onConversionFieldChosen);
    }
    lblConversion = caption(box, QStringLiteral("Conversion:"), QStringLiteral("lblConversion"));
    cboConversion = dropDown(box, QStringLiteral("cboConversion"), table_.units);
    lblSeta = caption(box, QStringLiteral("=>"), QStringLiteral("lblSeta"));
    edtConversion = resultBox(box, QStringLiteral("edtConversion"));
    connect(cboConversion, &QComboBox::currentIndexChanged, this, &AverageBox::refreshConversion);
    edtConversion->installEventFilter(new CopyWithUnit(edtConversion, cboConversion));

    if (layout == ConversionLayout::OneLine) {
        auto* line = new QHBoxLayout(box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(4);
        if (cboField) {
            line->addWidget(fieldLabel);
            line->addWidget(cboField);
        }
        line->addWidget(lblConversion);
        line->addWidget(cboConversion);
        line->addWidget(lblSeta);
        line->addWidget(edtConversion, 1);
        return box;
    }
    auto* grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(4);
    int row = 0;
    if (cboField) {
        grid->addWidget(fieldLabel, row, 0);
        // The field chooser spans columns 1 to 3, the width of the conversion row below it.
        grid->addWidget(cboField, row, 1, 1, 3);
        ++row;
    }
    grid->addWidget(lblConversion, row, 0);
    grid->addWidget(cboConversion, row, 1);
    grid->addWidget(lblSeta, row, 2);
    grid->addWidget(edtConversion, row, 3);
    grid->setColumnStretch(3, 1);
    return box;
}

// Each source's position matches cboField's item index; without cboField, the first source is
// used.
void AverageBox::setConversionSources(const QList<ConversionSource>& sources)
{
    conversionSources_ = sources;
}

// Sets the field and its units but chooses no unit, so a field with a unit column averages nothing
// until chooseUnit or chooseFirstUnit runs.
void AverageBox::setField(const ValueField& field, const QStringList& units)
{
    field_ = &field;
    setItems(cboUnitConversion, units, false);
    syncSelection();
}

void AverageBox::setConversionUnits(const QStringList& units)
{
    if (cboConversion)
        setItems(cboConversion, units, false);
}

// The field is set with signals blocked, so onFieldChosen and refreshAverage do not run. The unit
// list is replaced, with its first unit chosen, only when it differs, so a matching list keeps its
// current unit.
void AverageBox::chooseField(int index)
{
    {
        const QSignalBlocker blocker(cboFields);
        cboFields->setCurrentIndex(index);
    }
    const ValueField* field = averagedField();
    if (field && itemsOf(cboUnitConversion) != field->units)
        setItems(cboUnitConversion, field->units, true);
    syncSelection();
}

void AverageBox::chooseFirstUnit()
{
    {
        const QSignalBlocker blocker(cboUnitConversion);
        cboUnitConversion->setCurrentIndex(cboUnitConversion->count() > 0 ? 0 : -1);
    }
    syncSelection();
}

void AverageBox::chooseUnit(const QString& unit)
{
    // An empty or unknown unit falls back to the first unit, or to none in an empty list.
    const int index = unit.isEmpty() ? -1 : cboUnitConversion->findText(unit);
    if (index < 0) {
        chooseFirstUnit();
        return;
    }
    {
        const QSignalBlocker blocker(cboUnitConversion);
        cboUnitConversion->setCurrentIndex(index);
    }
    syncSelection();
}

void AverageBox::chooseDefaults()
{
    {
        const QSignalBlocker blocker(cboAverage);
        cboAverage->setCurrentIndex(0);
    }
    chooseFirstUnit();
}

void AverageBox::setPropertyOfRows(const QString& code, const QString& name)
{
    // These write the selection's members directly; nothing is recomputed or signalled here.
    selection_->propertyCode_ = code;
    selection_->propertyName_ = name;
}

void AverageBox::setFilter(const ValueFilter& filter)
{
    selection_->filter_ = filter;
}

void AverageBox::setUnitsShown(bool shown)
{
    // The conversion widgets may not exist yet; null entries are skipped.
    for (QWidget* w :
         {static_cast<QWidget*>(lblUnitConversion), static_cast<QWidget*>(cboUnitConversion),
          static_cast<QWidget*>(lblConversion.data()), static_cast<QWidget*>(lblSeta.data()),
          static_cast<QWidget*>(cboConversion.data()), static_cast<QWidget*>(edtConversion.data())}) {
        if (w)
            w->setVisible(shown);
    }
}

const ValueField* AverageBox::averagedField() const
{
    if (!cboFields)
        return field_;
    const int index = cboFields->currentIndex();
    // With a chooser, the field follows its index into fieldChoices_; no choice, or an index past
    // the list, gives nullptr.
    return index >= 0 && index < fieldChoices_.size() ? fieldChoices_.at(index) : nullptr;
}

void AverageBox::syncSelection()
{
    const ValueField* field = averagedField();
    selection_->field_ = field;
    // A field without a unit column takes no unit, whatever the unit box shows, so averaging it
    // does not require one.
    selection_->unit_ = field && !field->unitColumn.isEmpty() ? cboUnitConversion->currentText() : QString();
    // The method is stored as the box's index and compared against ValueSelection's constants in
    // refreshAverage.
    selection_->method_ = cboAverage->currentIndex();
}

void AverageBox::onFieldChosen()
{
    // The unit list follows the field before anything is computed.
    const ValueField* field = averagedField();
    if (field && itemsOf(cboUnitConversion) != field->units)
        setItems(cboUnitConversion, field->units, true);
    refreshAverage();
}

void AverageBox::onConversionFieldChosen()
{
    const int index = cboField->currentIndex();
    if (index >= 0 && index < settings_.conversionFields.size()) {
        const QStringList& units = table_.field(settings_.conversionFields.at(index)).units;
        if (itemsOf(cboConversion) != units)
            setItems(cboConversion, units, true);
    }
    refreshConversion();
}

void AverageBox::refreshAverage()
{
    // Each widget is set once, to what it shows at the end: emptying the box first and filling it
    // again would lay it out twice, and hiding the left-out line to show it again lays out the box.
    syncSelection();
    const ValueField* field = selection_->field_;
    const int method = selection_->method_;
    const QString target = selection_->unit_;
    // Missing input (rows not open or empty, no field, no method, or a unit column with no unit)
    // empties the box and skips the statistics, since the guard is armed only below.
    if (!rows_.isOpen() || rows_.isEmpty() || !field || method < 0 ||
        (!field->unitColumn.isEmpty() && target.isEmpty())) {
        showAverage({}, 0, {}, {});
        return;
    }
    // A value reported below or above a limit is no number to average: the figures leave it out
    // and the statistics line counts it.
    const QString where = uncensoredWhere(database_, table_, WhereClauseOf(rows_.sqlText()));
    // The average and the statistics line read the same rows: once.
    const ValueReadScope oneRead;
    // The guard runs refreshStatistics on every exit below, the overflow and error returns
    // included, after the average box is set.
    const auto statistics = qScopeGuard([&] { refreshStatistics(*field, target, where, method); });
    AverageResult result;
    try {
        // Any method other than Arithmetic or Geometric selects the logarithmic mean.
        auto* average = method == ValueSelection::Arithmetic  ? &AverageArithmetic
                        : method == ValueSelection::Geometric ? &AverageGeometric
                                                              : &AverageLogarithmic;
        result = average(database_, field->valueColumn, table_.table, field->unitColumn, target, where);
    } catch (const ResultOverflow& e) {
        showAverage({}, 0, {}, {});
        emit failed(e.message());
        return;
    } catch (const Error& e) {
        showAverage({}, 0, {}, {});
        emit averageFailed(settings_.failureMessage.isEmpty() ? e.message() : settings_.failureMessage);
        return;
    }
    // A mean of no rows is no mean: leave the box empty rather than show 0.
    if (result.used != 0)
        showAverage(formatAverage(result.mean), result.leftOut, target, result.mean);
    else
        showAverage({}, result.leftOut, target, {});
}

void AverageBox::showAverage(const QString& text, int leftOut, const QString& target,
                             std::optional<double> mean)
{
    // The mean is stored even when nothing is shown, so the selection's mean always matches the
    // box: empty text goes with no mean.
    selection_->mean_ = mean;
    // The text is set only when it differs, sparing the line edit a change it does not need.
    if (edtAverage->text() != text)
        edtAverage->setText(text);
    if (leftOut <= 0) {
        lblLeftOut->hide();
        return;
    }
    const QString count = QLocale().toString(leftOut);
    // For example, 3 left-out rows read "3 rows left out: unit not convertible", with a tooltip
    // naming the target unit; 1 row takes the singular.
    lblLeftOut->setText(leftOut == 1 ? QStringLiteral("1 row left out: unit not convertible")
                                     : count + QStringLiteral(" rows left out: unit not convertible"));
    lblLeftOut->setToolTip(
        QStringLiteral("The average leaves out %1 of the listed rows, whose unit cannot be "
                       "converted into %2.")
            .arg(count, target));
    lblLeftOut->show();
}

void AverageBox::clearAverage()
{
    selection_->mean_.reset();
    edtAverage->clear();
    lblLeftOut->hide();
}

QString AverageBox::formatAverage(double mean) const
{
    // Values that span many decades read best in scientific notation as a logarithmic mean.
    const ValueField* field = averagedField();
    // This applies only when the settings name a field for it, that field is the one averaged, and
    // the method is Logarithmic.
    if (!settings_.scientificLogMeanField.isEmpty() && field &&
        field->label == settings_.scientificLogMeanField &&
        cboAverage->currentIndex() == ValueSelection::Logarithmic)
        return formatScientific(mean, 10, 2);
    // A mean too small for the fixed decimals to show three significant digits (hydraulic
    // conductivities in m/s, say) would read 0.00000: show it in scientific notation instead.
    const double smallest = std::pow(10.0, 2 - settings_.decimals);
    if (mean != 0 && std::abs(mean) < smallest)
        return formatScientific(mean, 10, 4);
    return formatFixed(mean, 10, settings_.decimals);
}

AverageBox::ConversionSource AverageBox::conversionSource() const
{
    if (!cboField)
        return conversionSources_.isEmpty() ? ConversionSource{} : conversionSources_.first();
    const int index = cboField->currentIndex();
    // No field chosen: nothing to convert, which shows 0.
    return index >= 0 && index < conversionSources_.size() ? conversionSources_.at(index)
                                                           : ConversionSource{};
}

void AverageBox::refreshConversion()
{
    if (!edtConversion)
        return;
    const ConversionSource source = conversionSource();
    // Missing source widgets pass empty strings on to ConvertUnit.
    const QString value = source.value ? source.value->text() : QString();
    const QString unit = source.unit ? source.unit->currentText() : QString();
    try {
        const double converted = ConvertUnit(value, unit, cboConversion->currentText());
        // A non-finite result empties the box before the overflow message is thrown, so no such
        // figure is ever shown.
        if (!std::isfinite(converted)) {
            edtConversion->clear();
            throw ResultOverflow(
                QStringLiteral("The converted value is too large to be represented as a number."));
        }
        edtConversion->setText(formatGeneral(converted));
    } catch (const Error& e) {
        // On an error the box keeps its previous text, except in the non-finite case above, and
        // the message goes out through failed; standard exceptions' texts are read in the local
        // 8-bit encoding.
        emit failed(e.message());
    } catch (const std::exception& e) {
        emit failed(QString::fromLocal8Bit(e.what()));
    }
}

void AverageBox::clearConversion()
{
    if (edtConversion)
        edtConversion->clear();
}

} // namespace strativa
