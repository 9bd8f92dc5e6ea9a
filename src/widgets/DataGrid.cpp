#include "DataGrid.h"

#include "data/Dataset.h"
#include "data/DatasetModel.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyle>
#include <QToolTip>

#include <algorithm>

namespace strativa {

namespace {

// A heading row that measures each heading text once. The view asks for the row's height
// whenever its rows or the width of its last column change, and the plain header measures the
// text of every heading again each time.
class GridHeader final : public QHeaderView {
public:
    explicit GridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override
    {
        // A heading's size follows from its text, the font and whether sort arrows are shown.
        QString key = model() ? model()->headerData(logicalIndex, orientation()).toString() : QString();
        key += isSortIndicatorShown() ? QLatin1Char('v') : QLatin1Char('-');
        if (const auto it = sizes_.constFind(key); it != sizes_.constEnd())
            return *it;
        const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
        sizes_.insert(key, size);
        return size;
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
            sizes_.clear();
        QHeaderView::changeEvent(event);
    }

private:
    mutable QHash<QString, QSize> sizes_;
};

} // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setHorizontalHeader(new GridHeader(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Ctrl+click, Shift+click, Shift+arrows and Ctrl+A select several rows for copying; the
    // current row stays the one the dataset is on.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { emit headingClicked(logical + 1); });
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });
}

void DataGrid::setDatasetModel(DatasetModel* model)
{
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    setModel(model);
    if (!model_)
        return;
    connect(model_, &DatasetModel::currentRowChanged, this, &DataGrid::followDataset);
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { followDataset(model_->dataset() ? model_->dataset()->currentRow() : -1); });
    followDataset(model_->dataset()->currentRow());
}

void DataGrid::setHeadingVisible(bool visible)
{
    horizontalHeader()->setVisible(visible);
}

void DataGrid::followDataset(int row)
{
    if (!model_)
        return;
    following_ = true;
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    } else {
        // The view does not scroll to a cell of a hidden column (the key columns are hidden).
        int column = std::max(0, currentIndex().column());
        if (isColumnHidden(column)) {
            for (int visual = 0; visual < horizontalHeader()->count(); ++visual) {
                const int logical = horizontalHeader()->logicalIndex(visual);
                if (!isColumnHidden(logical)) {
                    column = logical;
                    break;
                }
            }
        }
        const QModelIndex index = model_->index(row, column);
        // A click that made this row current has already set the selection, and a Ctrl+click in a
        // grid of several selected rows must add to it rather than start over.
        if (currentIndex().row() != row)
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
        scrollTo(index);
    }
    following_ = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (following_ || !model_ || !current.isValid() || current.row() == previous.row())
        return;
    model_->setCurrentRow(current.row());
    // A pending row keeps the dataset where it is: put the selection back.
    if (model_->dataset()->currentRow() != current.row())
        followDataset(model_->dataset()->currentRow());
}

QString DataGrid::selectedRowsText() const
{
    if (!model_ || model_->rowCount() == 0)
        return {};
    QList<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty() && currentIndex().isValid())
        rows << currentIndex().row();
    if (rows.isEmpty())
        return {};
    std::sort(rows.begin(), rows.end());
    QList<int> columns;
    const QHeaderView* header = horizontalHeader();
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        if (!isColumnHidden(logical))
            columns << logical;
    }
    // A cell never breaks the row or column structure of the pasted table.
    const auto clean = [](QString text) {
        text.replace(QLatin1Char('\t'), QLatin1Char(' '));
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        text.replace(QLatin1Char('\r'), QLatin1Char(' '));
        return text.trimmed();
    };
    QStringList lines;
    QStringList headings;
    for (int c : std::as_const(columns))
        headings << clean(model_->headerData(c, Qt::Horizontal).toString());
    lines << headings.join(QLatin1Char('\t'));
    for (int r : std::as_const(rows)) {
        QStringList cells;
        for (int c : std::as_const(columns))
            cells << clean(model_->data(model_->index(r, c)).toString());
        lines << cells.join(QLatin1Char('\t'));
    }
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

bool DataGrid::copySelectedRows()
{
    const QString text = selectedRowsText();
    if (text.isEmpty())
        return false;
    QApplication::clipboard()->setText(text);
    return true;
}

QString DataGrid::clippedCellText(const QModelIndex& index) const
{
    if (!model_ || !index.isValid())
        return {};
    const QString text = model_->data(index).toString();
    const QRect cell = visualRect(index);
    // The cell's own padding, as the item delegate draws it.
    const int needed =
        fontMetrics().horizontalAdvance(text) + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    return needed > cell.width() ? text : QString();
}

int DataGrid::columnContentWidth(int logical, const QStringList& moreTexts) const
{
    // The cell's own padding, as the item delegate draws it, and the grid line.
    const int padding = 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 2;
    int width = horizontalHeader()->sectionSizeHint(logical);
    const QFontMetrics metrics = fontMetrics();
    for (const QString& text : moreTexts)
        width = std::max(width, metrics.horizontalAdvance(text) + padding);
    if (model_) {
        for (int row = 0; row < model_->rowCount(); ++row)
            width = std::max(width,
                             metrics.horizontalAdvance(model_->data(model_->index(row, logical)).toString()) +
                                 padding);
    }
    return width;
}

void DataGrid::setSortArrow(int dataColumnNumber, Qt::SortOrder order)
{
    QHeaderView* header = horizontalHeader();
    header->setSortIndicatorShown(dataColumnNumber > 0);
    header->setSortIndicator(dataColumnNumber > 0 ? dataColumnNumber - 1 : -1, order);
}

bool DataGrid::event(QEvent* event)
{
    // Keys this grid handles itself win over the main window's menu shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll) ||
            (deleteKey_ && key->key() == Qt::Key_Delete && key->modifiers() == Qt::NoModifier)) {
            event->accept();
            return true;
        }
    }
    return QTableView::event(event);
}

bool DataGrid::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const QString text = clippedCellText(indexAt(help->pos()));
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, viewport());
        return true;
    }
    return QTableView::viewportEvent(event);
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        copySelectedRows();
        event->accept();
        return;
    }
    if (deleteKey_ && event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        event->accept();
        emit deleteRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::keyReleaseEvent(QKeyEvent* event)
{
    QTableView::keyReleaseEvent(event);
    emit keyReleased(event->key());
}

void DataGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    emit focusEntered();
}

} // namespace strativa
