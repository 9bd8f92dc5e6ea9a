#pragma once

#include <QAbstractTableModel>
#include <QHash>
#include <functional>

namespace strativa {

class Dataset;

// A table model over a Dataset for the grids: one model row per dataset row, headings from the
// dataset's display labels. The view's current row and the dataset's are kept one and the same:
// the widget layer calls setCurrentRow() when the user moves, and follows currentRowChanged().
class DatasetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using Formatter = std::function<QString(const QVariant&)>;

    explicit DatasetModel(Dataset* dataset, QObject* parent = nullptr);

    Dataset* dataset() const { return dataset_; }
    // How a column's values are shown; default: numbers in the user's locale (up to 15 digits).
    void setFormatter(const QString& column, Formatter formatter);
    // The same for a column whose text also depends on other values of its row (row given).
    using RowFormatter = std::function<QString(int row, const QVariant&)>;
    void setRowFormatter(const QString& column, RowFormatter formatter);
    void setAlignment(const QString& column, Qt::Alignment alignment);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // Moves the dataset (browse state only; ignored while a row is pending).
    void setCurrentRow(int row);

signals:
    void currentRowChanged(int row);

private:
    Dataset* dataset_;
    QHash<QString, Formatter> formatters_;
    QHash<QString, RowFormatter> rowFormatters_;
    QHash<QString, Qt::Alignment> alignments_;
};

} // namespace strativa
