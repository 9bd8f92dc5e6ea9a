// The browsing half of the parameter window: item list and search, value rows and sorting, the
// steps of the average and conversion boxes (AverageBox does them), and the window's place on screen.
#include "uParameterBase.h"

#include "Error.h"
#include "calc/UnitConversion.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "data/WriteTransaction.h"
#include "settings/LayoutStore.h"
#include "widgets/AppContext.h"
#include "widgets/ChemicalSearch.h"
#include "widgets/DataGrid.h"
#include "widgets/FieldBinder.h"
#include "widgets/Guarded.h"
#include "widgets/Prompter.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>

namespace strativa {

// Runs step and sends any failure text it catches to reportError instead of letting it escape this
// window's handler.
bool TfrmParameterBase::guarded(const std::function<void()>& step)
{
    return strativa::guarded(step, [this](const QString& message) { reportError(message); });
}

void TfrmParameterBase::reportError(const QString& message)
{
    // Without a connection every window's every query fails the same way (after a failed start,
    // several windows reopen at once): that is said once, until a database is connected again.
    static QString offlineMessage;
    // offlineMessage is static, so it is shared by all windows; any report made while connected
    // resets it, and the first message after the next disconnection is shown again.
    if (context_.database.isConnected()) {
        offlineMessage.clear();
    } else {
        if (message == offlineMessage)
            return;
        offlineMessage = message;
    }
    // The message is shown with the database file's path added to it.
    context_.prompter.error(this, namingDatabaseFile(context_.database.path(), message));
}

QWidget* TfrmParameterBase::frame()
{
    // Inside an MDI area the sub-window is what moves and resizes, so the layout is read from and
    // written to it; a standalone window uses itself.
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
    return table_.valueRowLines(valueRowKey(itemId));
}

ValueRowKey TfrmParameterBase::valueRowKey(int itemId, int secondItemId, const QString& parameterCode) const
{
    ValueRowKey key{itemId, secondItemId, parameterCode};
    key.valueFieldsStored = valueFieldsStored(context_.database, table_);
    // Before the average box exists the key keeps its default filter.
    if (averageBox_)
        key.filter = averageBox_->selection().filter();
    return key;
}

int TfrmParameterBase::currentItemId() const
{
    // 0 stands for no item; LoadValueRows(0, ...) then loads no item's rows.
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
    // Its earlier matches refer to the rows about to be replaced.
    if (chemicalSearch_)
        chemicalSearch_->invalidate();
    guarded([this] {
        items_->close();
        items_->setSql(itemQueryLines());
        items_->open();
        // An empty list never triggers the scroll handler, which returns early on empty, so the
        // grid would keep the previous item's rows without this load.
        if (items_->isEmpty())
            LoadValueRows(0, {});
    });
}

void TfrmParameterBase::refreshItems(bool keepPosition)
{
    if (chemicalSearch_)
        chemicalSearch_->invalidate();
    // Without keepPosition only the list is re-read; the value rows are left as they are.
    if (!keepPosition) {
        items_->close();
        items_->setSql(itemQueryLines());
        items_->open();
        return;
    }
    const int keep = currentItemId();
    // The re-read lands on a first row, and the scroll handler would load its value rows
    // needlessly; the flag is cleared again even when the re-read throws.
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
    // If item 7 was kept and now sits at row 3 while row 0 is current, moveTo(3) triggers the
    // scroll handler, which loads its rows. If the kept row is already current, or the item is
    // gone, the load below happens instead.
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
    // Re-reading now would drop the pending row, so the flag records that a reload is owed.
    if (values_->isEditing()) {
        itemListStale_ = true;
        return;
    }
    guarded([this] { refreshItems(true); });
}

bool TfrmParameterBase::LocateItem(const QString& text)
{
    // The plain locate on the name column is tried first. When it succeeds, or the list is closed
    // or empty, the chemical search's old match is cleared and the result is true only for an
    // open, non-empty list.
    if (!items_->isOpen() || items_->isEmpty() || items_->locate(table_.catalogue().nameColumn, text)) {
        if (chemicalSearch_)
            chemicalSearch_->clearMatch();
        return items_->isOpen() && !items_->isEmpty();
    }
    // Otherwise the chemical search, if the window has one, looks for the text.
    return chemicalSearch_ && chemicalSearch_->locate(*items_, table_.itemIdColumn, text);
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
    // Enter puts the found item's full name into the search box and moves focus to the item grid.
    DBGMaterial->setFocus();
}

void TfrmParameterBase::onItemScrolled()
{
    // The flag is set while refreshItems re-reads the list.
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
    // These lines already include the average box's filter through valueRowKey.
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
    // logicalNumber is 1-based. The heading is matched by its field name, without regard to case,
    // to its place in the configured columns. A heading with no configured column sorts nothing.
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
    // The direction is kept in the column's label: a trailing space marks ascending. For a heading
    // "Value", the first click sets "Value " and sorts ascending; the next finds "Value " and
    // restores "Value" to sort descending.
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
        // The +1 matches the 1-based column numbering that onHeadingClicked receives.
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

void TfrmParameterBase::RefreshAverage()
{
    averageBox_->refreshAverage();
}

void TfrmParameterBase::RefreshConversion()
{
    averageBox_->refreshConversion();
}

void TfrmParameterBase::RefreshStatistics(const ValueField& field, const QString& target,
                                          const QString& wherePart, int method)
{
    averageBox_->refreshStatistics(field, target, wherePart, method);
}

bool TfrmParameterBase::selectValueRow(int row)
{
    // Nothing is selected while a row is being edited, while the rows are closed, or for a row
    // outside the range.
    if (values_->isEditing() || !values_->isOpen() || row < 0 || row >= values_->rowCount())
        return false;
    DBGValue1->selectRow(row);
    // The dataset is moved only when its current row differs, so an already current row is not
    // moved again.
    if (values_->currentRow() != row)
        values_->moveTo(row);
    return true;
}

void TfrmParameterBase::restoreLayout()
{
    const WindowLayout layout = context_.layout.LoadWindowLayout(table_.layoutSection);
    QWidget* window = frame();
    // A value that is not an integer throws, so a bad entry stops the rest of the restore;
    // showEvent runs this guarded, so the failure is reported.
    auto number = [](const QString& text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok)
            throw Error(QStringLiteral("'%1' is not a valid integer value.").arg(text));
        return value;
    };
    window->move(window->x(), number(layout.top));
    window->move(number(layout.left), window->y());
    // A width of "0" keeps the current width; any other width is raised to the minimum if needed,
    // for example 300 becomes 420 when the minimum is 420.
    if (layout.width != QLatin1String("0"))
        window->resize(std::max(number(layout.width), window->minimumWidth()), window->height());
}

bool TfrmParameterBase::saveLayout()
{
    const QWidget* window = frame();
    try {
        // Stored as top, design width, width and left.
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
    // Later shows, such as after a restore from minimized, keep the window where the user left it.
    if (layoutRestored_)
        return;
    layoutRestored_ = true;
    // The sub-window's height is fixed to its content. Its minimum width is the frame's extra
    // width plus the widget's minimum: a 520-wide frame around a 500-wide widget whose minimum is
    // 400 gives 420. It then takes the design width, the stored layout overrides it, and the
    // average is first computed after that.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->adjustSize();
        sub->setFixedHeight(sub->height());
        sub->setMinimumWidth(sub->width() - width() + minimumWidth());
        sub->resize(std::max(table_.designWidth, sub->minimumWidth()), sub->height());
        connect(sub, &QMdiSubWindow::aboutToActivate, this, [this] { activated(); });
    }
    guarded([this] { restoreLayout(); });
    averageBox_->chooseDefaults();
    RefreshAverage();
    shown();
}

void TfrmParameterBase::closeEvent(QCloseEvent* event)
{
    // Its result is ignored, so a layout that cannot be saved never holds the window open.
    saveLayout();
    if (values_->isEditing()) {
        if (!context_.prompter.confirm(this,
                                       QStringLiteral("Are you sure you want to cancel the operation?"))) {
            // Declining keeps the window and the pending row, although the layout has already been
            // saved.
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
