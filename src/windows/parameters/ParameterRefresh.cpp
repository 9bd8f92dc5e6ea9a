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
    const QVariant rowKey = currentRowId();
    guarded([&] {
        refreshItems(true);
        selectValueRow(rowKey);
    });
}

} // namespace strativa
