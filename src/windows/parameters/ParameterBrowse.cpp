// The browsing half of the parameter window: item list and search, value rows and sorting,
// average and conversion boxes, and the window's place on screen.
#include "uParameterBase.h"

#include "Error.h"
#include "calc/ResultOverflow.h"
#include "calc/UnitConversion.h"
#include "data/Averages.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "data/ValueRows.h"
#include "data/WriteTransaction.h"
#include "settings/LayoutStore.h"
#include "widgets/AppContext.h"
#include "widgets/DataGrid.h"
#include "widgets/FieldBinder.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <cmath>

namespace strativa {

bool TfrmParameterBase::guarded(const std::function<void()>& step)
{
    return strativa::guarded(step, [this](const QString& message) { reportError(message); });
}

void TfrmParameterBase::reportError(const QString& message)
{
    // Without a connection every window's every query fails the same way (after a failed start,
    // several windows reopen at once): that is said once, until a database is connected again.
    static QString offlineMessage;
    if (context_.database.isConnected()) {
        offlineMessage.clear();
    } else {
        if (message == offlineMessage)
            return;
        offlineMessage = message;
    }
    context_.prompter.error(this, namingDatabaseFile(context_.database.path(), message));
}

QWidget* TfrmParameterBase::frame()
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        return sub;
    return this;
}

QStringList TfrmParameterBase::itemQueryLines() const
{
    return table_.itemQueryLines({});
}

QStringList TfrmParameterBase::valueRowLines(int itemId) const
{
    return table_.valueRowLines(ValueRowKey{itemId, 0, {}});
}

int TfrmParameterBase::currentItemId() const
{
    if (!items_->isOpen() || items_->currentRow() < 0)
        return 0;
    return items_->value(table_.itemIdColumn).toInt();
}

QString TfrmParameterBase::currentItemName() const
{
    if (!items_->isOpen() || items_->currentRow() < 0)
        return {};
    return items_->value(table_.catalogue().nameColumn).toString();
}

void TfrmParameterBase::openItems()
{
    guarded([this] {
        items_->close();
        items_->setSql(itemQueryLines());
        items_->open();
        if (items_->isEmpty())
            LoadValueRows(0, {});
    });
}

void TfrmParameterBase::refreshItems(bool keepPosition)
{
    if (!keepPosition) {
        items_->close();
        items_->setSql(itemQueryLines());
        items_->open();
        return;
    }
    const int keep = currentItemId();
    suppressItemScroll_ = true;
    try {
        items_->close();
        items_->setSql(itemQueryLines());
        items_->open();
    } catch (...) {
        suppressItemScroll_ = false;
        throw;
    }
    suppressItemScroll_ = false;
    const int idColumn = items_->columnIndex(table_.itemIdColumn);
    for (int row = 0; row < items_->rowCount(); ++row) {
        if (items_->valueAt(row, idColumn).toInt() == keep) {
            if (row != items_->currentRow()) {
                items_->moveTo(row);
                return;
            }
            break;
        }
    }
    LoadValueRows(items_->isEmpty() ? 0 : currentItemId(), {});
}

void TfrmParameterBase::reloadItemList()
{
    if (values_->isEditing()) {
        itemListStale_ = true;
        return;
    }
    guarded([this] { refreshItems(true); });
}

bool TfrmParameterBase::LocateItem(const QString& text)
{
    if (!items_->isOpen() || items_->isEmpty())
        return false;
    return items_->locate(table_.catalogue().nameColumn, text);
}

void TfrmParameterBase::onSearchChanged(const QString& text)
{
    guarded([&] { LocateItem(text); });
}

void TfrmParameterBase::onSearchEnter()
{
    if (items_->currentRow() < 0)
        return;
    edtSearch->setText(currentItemName());
    DBGMaterial->setFocus();
}

void TfrmParameterBase::onItemScrolled()
{
    if (suppressItemScroll_ || items_->isEmpty())
        return;
    guarded([this] { LoadValueRows(currentItemId(), {}); });
}

void TfrmParameterBase::onItemClicked()
{
    if (items_->currentRow() >= 0)
        edtSearch->setText(currentItemName());
}

void TfrmParameterBase::LoadValueRows(int itemId, const QString& sortClause)
{
    QStringList lines = valueRowLines(itemId);
    // Unsorted rows come in the order they were added (a server keeps no order of its own).
    lines << (sortClause.isEmpty() ? QStringLiteral("ORDER BY %1.%2").arg(table_.table, table_.rowIdColumn)
                                   : sortClause);
    values_->setSql(lines);
    // The new rows replace the old in one step: closing first would empty the grid and the edit
    // fields only to fill them again.
    values_->requery();
    if (sortClause.isEmpty())
        DBGValue1->setSortArrow(0, Qt::AscendingOrder);
    // A non-empty result has already run both through its first row's after-scroll step.
    if (values_->isEmpty()) {
        RefreshAverage();
        RefreshConversion();
    }
}

void TfrmParameterBase::onHeadingClicked(int logicalNumber)
{
    const int logical = logicalNumber - 1;
    if (logical < 0 || logical >= values_->columns().size())
        return;
    const QString name = values_->columns().at(logical).name;
    for (int i = 0; i < config_.gridColumns.size(); ++i) {
        if (config_.gridColumns[i].field.compare(name, Qt::CaseInsensitive) == 0) {
            sortByColumn(i + 1);
            return;
        }
    }
}

void TfrmParameterBase::sortByColumn(int dataColumnNumber)
{
    if (dataColumnNumber < 1 || dataColumnNumber > config_.gridColumns.size())
        return;
    // Re-reading would drop a pending row.
    if (items_->isEmpty() || values_->isEditing())
        return;
    const GridColumn& column = config_.gridColumns[dataColumnNumber - 1];
    const QString ascending = column.heading + QLatin1Char(' ');
    guarded([&] {
        const bool up = values_->label(column.field) != ascending;
        if (up) {
            values_->setLabel(column.field, ascending);
            LoadValueRows(currentItemId(), " ORDER BY " + column.sortKey);
        } else {
            values_->setLabel(column.field, column.heading);
            LoadValueRows(currentItemId(), " ORDER BY " + column.sortKey + " desc");
        }
        DBGValue1->setSortArrow(values_->columnIndex(column.field) + 1,
                                up ? Qt::AscendingOrder : Qt::DescendingOrder);
    });
}

void TfrmParameterBase::onValueMoved()
{
    // The edit fields follow the dataset's current row by themselves.
    RefreshAverage();
    RefreshConversion();
}

void TfrmParameterBase::averageFieldChanged()
{
    RefreshAverage();
}

void TfrmParameterBase::conversionFieldChanged()
{
    RefreshConversion();
}

const ValueField* TfrmParameterBase::averageField() const
{
    return &table_.fields.first();
}

void TfrmParameterBase::RefreshAverage()
{
    // Each widget is set once, to what it shows at the end: emptying the box first and filling it
    // again would lay it out twice, and hiding the left-out line to show it again lays out the box.
    const ValueField* field = averageField();
    const int method = cboAverage->currentIndex();
    const QString target =
        field && !field->unitColumn.isEmpty() ? cboUnitConversion->currentText() : QString();
    if (!values_->isOpen() || values_->isEmpty() || !field || method < 0 ||
        (!field->unitColumn.isEmpty() && target.isEmpty())) {
        showAverage({}, 0, {});
        return;
    }
    const QString where = WhereClauseOf(values_->sqlText());
    // The average and the statistics line read the same rows: once.
    const ValueReadScope oneRead;
    const auto statistics = qScopeGuard([&] { RefreshStatistics(*field, target, where, method); });
    AverageResult result;
    try {
        auto* average = method == 0   ? &AverageArithmetic
                        : method == 1 ? &AverageGeometric
                                      : &AverageLogarithmic;
        result =
            average(context_.database, field->valueColumn, table_.table, field->unitColumn, target, where);
    } catch (const ResultOverflow& e) {
        showAverage({}, 0, {});
        reportError(e.message());
        return;
    } catch (const Error& e) {
        showAverage({}, 0, {});
        reportAverageError(config_.averageFailureMessage.isEmpty() ? e.message()
                                                                   : config_.averageFailureMessage);
        return;
    }
    // A mean of no rows is no mean: leave the box empty rather than show 0.
    showAverage(result.used != 0 ? formatAverage(result.mean) : QString(), result.leftOut, target);
}

void TfrmParameterBase::showAverage(const QString& text, int leftOut, const QString& target)
{
    if (edtAverage->text() != text)
        edtAverage->setText(text);
    if (leftOut <= 0) {
        lblLeftOut->hide();
        return;
    }
    const QString count = QLocale().toString(leftOut);
    lblLeftOut->setText(leftOut == 1 ? QStringLiteral("1 row left out: unit not convertible")
                                     : count + QStringLiteral(" rows left out: unit not convertible"));
    lblLeftOut->setToolTip(
        QStringLiteral("The average leaves out %1 of the listed rows, whose unit cannot be "
                       "converted into %2.")
            .arg(count, target));
    lblLeftOut->show();
}

QString TfrmParameterBase::formatAverage(double mean) const
{
    // A mean too small for the fixed decimals to show three significant digits (hydraulic
    // conductivities in m/s, say) would read 0.00000: show it in scientific notation instead.
    const double smallest = std::pow(10.0, 2 - config_.averageDecimals);
    if (mean != 0 && std::abs(mean) < smallest)
        return formatScientific(mean, 10, 4);
    return formatFixed(mean, 10, config_.averageDecimals);
}

void TfrmParameterBase::conversionSource(QString* value, QString* unit) const
{
    *value = DBEValue ? DBEValue->text() : QString();
    *unit = DBCUnit ? DBCUnit->currentText() : QString();
}

void TfrmParameterBase::RefreshConversion()
{
    QString value;
    QString unit;
    conversionSource(&value, &unit);
    guarded([&] {
        const double converted = ConvertUnit(value, unit, cboConversion->currentText());
        if (!std::isfinite(converted)) {
            edtConversion->clear();
            throw ResultOverflow(
                QStringLiteral("The converted value is too large to be represented as a number."));
        }
        edtConversion->setText(formatGeneral(converted));
    });
}

void TfrmParameterBase::restoreLayout()
{
    const WindowLayout layout = context_.layout.LoadWindowLayout(table_.layoutSection);
    QWidget* window = frame();
    auto number = [](const QString& text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid integer value.").arg(text));
        return value;
    };
    window->move(window->x(), number(layout.top));
    window->move(number(layout.left), window->y());
    if (layout.width != QLatin1String("0"))
        window->resize(std::max(number(layout.width), window->minimumWidth()), window->height());
}

bool TfrmParameterBase::saveLayout()
{
    const QWidget* window = frame();
    try {
        context_.layout.SaveWindowLayout(table_.layoutSection, QString::number(window->y()),
                                         QString::number(table_.designWidth),
                                         QString::number(window->width()), QString::number(window->x()));
    } catch (const Error& e) {
        // The window must still close when the layout file cannot be written.
        reportError(e.message());
        return false;
    }
    return true;
}

void TfrmParameterBase::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (layoutRestored_)
        return;
    layoutRestored_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->adjustSize();
        sub->setFixedHeight(sub->height());
        sub->setMinimumWidth(sub->width() - width() + minimumWidth());
        sub->resize(std::max(table_.designWidth, sub->minimumWidth()), sub->height());
        connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] { activated(); });
    }
    guarded([this] { restoreLayout(); });
    {
        const QSignalBlocker a(cboAverage);
        const QSignalBlocker b(cboUnitConversion);
        cboAverage->setCurrentIndex(0);
        cboUnitConversion->setCurrentIndex(cboUnitConversion->count() > 0 ? 0 : -1);
    }
    RefreshAverage();
    shown();
}

void TfrmParameterBase::closeEvent(QCloseEvent* event)
{
    saveLayout();
    if (values_->isEditing()) {
        if (!context_.prompter.confirm(this,
                                       QStringLiteral("Are you sure you want to cancel the operation?"))) {
            event->ignore();
            return;
        }
        values_->cancel();
    }
    values_->close();
    items_->close();
    event->accept();
}

} // namespace strativa
