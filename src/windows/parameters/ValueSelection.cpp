/*
 * Answers the read-only questions that readers ask about the average box's selection. It works
 * from the datasets given at construction and the field, unit and property that AverageBox sets.
 * When a part is missing, it falls back step by step to a simpler answer.
 */
#include "ValueSelection.h"

#include "data/Dataset.h"

namespace strativa {

ValueSelection::ValueSelection(const ParameterTable& table, const Dataset& items, const Dataset& rows,
                               QObject* parent)
    : QObject(parent), table_(table), items_(items), rows_(rows)
{}

int ValueSelection::itemId() const
{
    // Gives 0 while the item list is closed or has no current row.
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

QString ValueSelection::subject() const
{
    const QString item = itemName();
    // The second name is used only once it has been set, the kind has at least two item kinds, and
    // the list is open on a row.
    if (!secondItems_ || table_.itemKinds.size() < 2 || !secondItems_->isOpen() ||
        secondItems_->currentRow() < 0)
        return item;
    const QString second = secondItems_->value(catalogueOf(table_.itemKinds.at(1)).nameColumn).toString();
    // When only one name is known, that name alone is the subject. With both, the second list's
    // name comes first, as in "Benzene on Clay".
    if (item.isEmpty() || second.isEmpty())
        return item.isEmpty() ? second : item;
    return QStringLiteral("%1 on %2").arg(second, item);
}

QString ValueSelection::shownUnit() const
{
    // A chosen unit always wins. A field with a unit column gives what was chosen, possibly empty.
    // Only a field without a unit column falls back to its single fixed unit.
    if (!unit_.isEmpty() || !field_ || !field_->unitColumn.isEmpty())
        return unit_;
    return field_->units.size() == 1 ? field_->units.first() : QString();
}

QString ValueSelection::quantity() const
{
    if (!propertyName_.isEmpty())
        return propertyName_;
    return field_ && !field_->label.isEmpty() ? field_->label : table_.title;
}

} // namespace strativa
