/*
 * Turns a Dataset into a table model for views. The constructor relays each of the dataset's
 * notifications to the matching model signal or begin/end pair, so views learn of changes in step
 * with the dataset. The model keeps no rows of its own: counts, values and headings are read from
 * the dataset each time. Formatters and alignments are keyed by lower-cased column name, and
 * setCurrentRow hands the user's moves back to the dataset.
 */
#include "DatasetModel.h"

#include "Dataset.h"

#include <QLocale>

namespace strativa {

DatasetModel::DatasetModel(Dataset* dataset, QObject* parent) : QAbstractTableModel(parent), dataset_(dataset)
{
    // The dataset signals aboutToReset before a reset that may change the columns, so views drop
    // their layout here and read it again at endResetModel.
    connect(dataset_, &Dataset::aboutToReset, this, [this] { beginResetModel(); });
    connect(dataset_, &Dataset::reset, this, [this] { endResetModel(); });
    // A changed row range is reported across every column, from column 0 to the last.
    connect(dataset_, &Dataset::rowsChanged, this, [this](int first, int last) {
        emit dataChanged(index(first, 0), index(last, columnCount() - 1));
    });
    connect(dataset_, &Dataset::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first, last); });
    // endInsertRows and endRemoveRows take no range, so these lambdas ignore the signal's
    // arguments; each must follow its own begin call.
    connect(dataset_, &Dataset::rowsInserted, this, [this] { endInsertRows(); });
    connect(dataset_, &Dataset::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first, last); });
    connect(dataset_, &Dataset::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(dataset_, &Dataset::labelChanged, this,
            [this](int column) { emit headerDataChanged(Qt::Horizontal, column, column); });
    // Relayed signal to signal, for the widget layer to move the view's current row.
    connect(dataset_, &Dataset::currentRowChanged, this, &DatasetModel::currentRowChanged);
}

void DatasetModel::setFormatter(const QString& column, Formatter formatter)
{
    // Keys are lower-cased because data() looks up the column's result name in lower case, so
    // "Valor" and "valor" set the same formatter.
    formatters_.insert(column.toLower(), std::move(formatter));
}

void DatasetModel::setRowFormatter(const QString& column, RowFormatter formatter)
{
    rowFormatters_.insert(column.toLower(), std::move(formatter));
}

void DatasetModel::setAlignment(const QString& column, Qt::Alignment alignment)
{
    alignments_.insert(column.toLower(), alignment);
}

int DatasetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : dataset_->rowCount();
}

int DatasetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(dataset_->columns().size());
}

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    // The name as the result gives it, alias included, in lower case to match the keys of the
    // three hashes.
    const QString name = dataset_->columns().at(index.column()).name.toLower();
    const QVariant value = dataset_->valueAt(index.row(), index.column());
    if (role == Qt::DisplayRole) {
        // A row formatter takes precedence over a plain formatter on the same column; both apply
        // to display text only, never to EditRole.
        if (const auto it = rowFormatters_.constFind(name); it != rowFormatters_.constEnd())
            return (*it)(index.row(), value);
        if (const auto it = formatters_.constFind(name); it != formatters_.constEnd())
            return (*it)(value);
        // NULL shows as empty text, before any number formatting.
        if (value.isNull())
            return QString();
        // Only doubles get the locale: 0.1 shows as "0.1" rather than 0.10000000000000001, and in
        // a locale with a decimal comma as "0,1".
        if (value.metaType().id() == QMetaType::Double)
            return QLocale().toString(value.toDouble(), 'g', 15);
        return value.toString();
    }
    // Editors get the raw value, not the formatted text.
    if (role == Qt::EditRole)
        return value;
    // Columns without a set alignment return an invalid value, so the view uses its own default.
    if (role == Qt::TextAlignmentRole) {
        if (const auto it = alignments_.constFind(name); it != alignments_.constEnd())
            return QVariant::fromValue(*it);
    }
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Vertical headings and roles other than display text are left to the base class.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (section < 0 || section >= dataset_->columns().size())
        return {};
    return dataset_->columns().at(section).label;
}

void DatasetModel::setCurrentRow(int row)
{
    // Moves are ignored while a row is being edited or inserted, and a move to the row already
    // current is skipped; moveTo's result is not checked.
    if (dataset_->state() != Dataset::State::Browse || row == dataset_->currentRow())
        return;
    dataset_->moveTo(row);
}

} // namespace strativa
