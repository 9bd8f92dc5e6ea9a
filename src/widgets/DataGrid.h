#pragma once

#include <QTableView>

namespace strativa {

class DatasetModel;

// A read-only grid over a DatasetModel. Its current row and the dataset's current row are one: a
// click or arrow key moves the dataset, and a move of the dataset (locate, re-read) moves the
// selection to that row. Ctrl+click, Shift+arrows and Ctrl+A select further rows, for copying.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDatasetModel(DatasetModel* model);
    DatasetModel* datasetModel() const { return model_; }

    // Hides the heading row (item lists show names only).
    void setHeadingVisible(bool visible);

    // The selected rows (the current row when none is selected) as tab-separated text with the
    // visible headings on the first line, as a spreadsheet pastes it.
    QString selectedRowsText() const;
    // Puts selectedRowsText() on the clipboard; false when the grid has no rows.
    bool copySelectedRows();
    // Makes Del report deleteRequested() instead of reaching a menu shortcut.
    void setDeleteKeyEnabled(bool enabled) { deleteKey_ = enabled; }
    // The whole text of a cell whose column is too narrow to show it; empty when it fits.
    QString clippedCellText(const QModelIndex& index) const;
    // The width a column needs to show its heading, every cell and the further texts whole.
    int columnContentWidth(int logical, const QStringList& moreTexts = {}) const;
    // Shows an arrow on the sorted column (data column number, 1 = leftmost); 0 removes it.
    void setSortArrow(int dataColumnNumber, Qt::SortOrder order);

signals:
    // The data column number of a clicked heading: 1 for the leftmost column, then 2, 3, ...
    void headingClicked(int dataColumnNumber);
    void cellClicked(int row, int column);
    void keyReleased(int key);
    void focusEntered();
    void deleteRequested();

protected:
    bool event(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followDataset(int row);

    DatasetModel* model_ = nullptr;
    bool following_ = false;
    bool deleteKey_ = false;
};

} // namespace strativa
