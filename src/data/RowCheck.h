#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace strativa {

class Database;

// The message of a save refused because another user changed or deleted the row meanwhile.
QString rowChangedMessage();

// Sets columns to values in the row of table whose keyColumn is key, in one transaction, but only
// when the stored row still holds expected (the values of those columns when the edit began): an
// edit never overwrites another user's change. Returns false, changing nothing, when the row was
// changed or deleted meanwhile. Engine failures throw Error.
bool updateIfUnchanged(Database& db, const QString& table, const QString& keyColumn, const QVariant& key,
                       const QStringList& columns, const QVariantList& values, const QVariantList& expected);

} // namespace strativa
