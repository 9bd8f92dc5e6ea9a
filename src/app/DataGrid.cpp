/*
 * Keeps a one-row selection in a table view and the dataset's current row in step both ways.
 * setDatasetModel links the model's row and reset signals to followDataset, which moves the
 * selection to the dataset's row. currentChanged passes a move made by the user back through
 * setCurrentRow. The following_ flag, set while followDataset runs, stops its own selection change
 * from going back to the model. Heading clicks, cell clicks, key releases and focus are passed on
 * as signals.
 */
#include "DataGrid.h"

#include "data/Dataset.h"
#include "data/DatasetModel.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace strativa {

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAlternatingRowColors(true);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    // The zero-based section becomes the 1-based column number: the leftmost section 0 emits 1.
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int logical) { emit headingClicked(logical + 1); });
    connect(this, &QTableView::clicked, this,
            [this](const QModelIndex& index) { emit cellClicked(index.row(), index.column()); });
}

void DataGrid::setDatasetModel(DatasetModel* model)
{
    // Removing every link from the old model stops it from moving this grid after the switch.
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    setModel(model);
    if (!model_)
        return;
    connect(model_, &DatasetModel::currentRowChanged, this, &DataGrid::followDataset);
    connect(model_, &QAbstractItemModel::modelReset, this,
            [this] { followDataset(model_->dataset() ? model_->dataset()->currentRow() : -1); });
    // The selection starts at once at the dataset's current row.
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
    // A row out of range, such as -1 after a reset without a dataset, leaves no row selected and
    // no current index.
    if (row < 0 || row >= model_->rowCount()) {
        selectionModel()->clearSelection();
        selectionModel()->setCurrentIndex({}, QItemSelectionModel::NoUpdate);
    } else {
        // Keeps the user's column; with no current index the column is -1 and becomes 0.
        const int column = std::max(0, currentIndex().column());
        const QModelIndex index = model_->index(row, column);
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        scrollTo(index);
    }
    following_ = false;
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    // A move within the same row changes only the column and does not move the dataset.
    if (following_ || !model_ || !current.isValid() || current.row() == previous.row())
        return;
    model_->setCurrentRow(current.row());
    // A pending row keeps the dataset where it is: put the selection back.
    if (model_->dataset()->currentRow() != current.row())
        followDataset(model_->dataset()->currentRow());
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
