#include "ValueSelection.h"

#include "data/Dataset.h"

namespace strativa {

ValueSelection::ValueSelection(const ParameterTable& table, const Dataset& items, const Dataset& rows,
                               QObject* parent)
    : QObject(parent), table_(table), items_(items), rows_(rows)
{}

int ValueSelection::itemId() const
{
    if (!items_.isOpen() || items_.currentRow() < 0)
        return 0;
    return items_.value(table_.itemIdColumn).toInt();
}

QString ValueSelection::itemName() const
{
    if (!items_.isOpen() || items_.currentRow() < 0)
        return {};
    return items_.value(table_.catalogue().nameColumn).toString();
}

QString ValueSelection::quantity() const
{
    if (!propertyName_.isEmpty())
        return propertyName_;
    return field_ && !field_->label.isEmpty() ? field_->label : table_.title;
}

} // namespace strativa
