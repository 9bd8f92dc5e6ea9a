#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace strativa {

class Database;

// Names are matched through a stored key, NameKey: the name case-folded by the program
// (foldName). Both engines compare the keys byte for byte, so a file and a server agree on which
// names are the same (a server's own lower() folds final sigma or a dotted I otherwise). Every
// write that stores or renames a name stores its key; every lookup by name compares keys.
struct NameKeyTable {
    QString table;
    QString keyColumn;  // the row's key
    QString nameColumn; // the name its NameKey folds
    QString rows;       // the rows, for messages: "materials"
    bool unique;        // no two rows may have one key
};

// MATERIAL, CHEMICAL, ChemicalSynonym (unique) and REFERENCE (citations, not unique).
const QList<NameKeyTable>& nameKeyTables();
// The entry of table (any letter case), or nullptr when its names have no key.
const NameKeyTable* nameKeyTableOf(const QString& table);

// The key stored for a name: NULL for NULL, else its folding.
QVariant nameKeyOf(const QVariant& name);

// The condition "the row of table has the name text" and the values it binds, written with the
// table's name as qualifier (so it also serves a join). A row without a key (written by another
// program) is compared by the engine; a database too old to have keys (opened read-only) the same.
struct NameCondition {
    QString sql;
    QVariantList values;
};
NameCondition nameCondition(Database& db, const QString& table, const QString& text);

// Gives every row of the table its NameKey. Where two rows of a unique table fold to one name, the
// later row (by key) gets a key no typed name folds to, and a line naming both is returned; a name
// lookup then finds the earlier row until the later one is renamed.
QStringList fillNameKeys(QSqlDatabase& db, const NameKeyTable& table, bool server);

// The rows of a unique table whose names fold to one name: pairs (earlier, later), in key order.
struct NameClash {
    QString first;
    QString second;
};
QList<NameClash> nameClashes(QSqlDatabase& db, const NameKeyTable& table);

} // namespace strativa
