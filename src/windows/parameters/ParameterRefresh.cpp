// Reading a parameter window again when the database changed under it (View > Refresh, or another
// user's commit on a server).
#include "uParameterBase.h"

#include "data/Dataset.h"

namespace strativa {

void TfrmParameterBase::refreshKeepingRow()
{
    // A row being edited is never lost: the lists are read again after its Save or Cancel.
    if (values_->isEditing()) {
        itemListStale_ = true;
        return;
    }
    const int keyColumn = values_->columnIndex(table_.rowIdColumn);
    const QVariant rowKey = keyColumn >= 0 && values_->currentRow() >= 0
                                ? values_->valueAt(values_->currentRow(), keyColumn)
                                : QVariant();
    guarded([&] {
        refreshItems(true);
        if (!rowKey.isValid() || !values_->isOpen())
            return;
        for (int row = 0; row < values_->rowCount(); ++row) {
            if (values_->valueAt(row, keyColumn) == rowKey) {
                if (row != values_->currentRow())
                    values_->moveTo(row);
                break;
            }
        }
    });
}

} // namespace strativa
