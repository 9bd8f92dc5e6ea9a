#pragma once

#include <QTableView>

namespace strativa {

class DatasetModel;

// A read-only grid over a DatasetModel, one row selected at a time. The selected row and the
// dataset's current row are one: a click or arrow key moves the dataset, and a move of the dataset
// (locate, re-read) moves the selection.
class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);

    void setDatasetModel(DatasetModel* model);
    DatasetModel* datasetModel() const { return model_; }

    // Hides the heading row (item lists show names only).
    void setHeadingVisible(bool visible);

signals:
    // The data column number of a clicked heading: 1 for the leftmost column, then 2, 3, ...
    void headingClicked(int dataColumnNumber);
    void cellClicked(int row, int column);
    void keyReleased(int key);
    void focusEntered();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followDataset(int row);

    DatasetModel* model_ = nullptr;
    bool following_ = false;
};

} // namespace strativa
