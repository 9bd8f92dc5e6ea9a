#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace strativa {

class Database;

// Where an import takes the keys of the rows it adds. A file has one writer at a time (the import
// holds its write lock), so keys count on from the largest stored one. A server has many writers
// at once (other imports, the windows): every key comes from the table's sequence, reserved a
// block at a time with one call, so no two sessions ever take the same key.
class ImportKeys {
public:
    explicit ImportKeys(Database& db);

    // A key of table (idColumn is its key column) no other writer will take. Throws Error.
    int next(const QString& idColumn, const QString& table);

private:
    struct Keys {
        QList<int> reserved; // server: taken from the sequence, not used yet (used last first)
        int next = 0;        // file: the next free key
        int block = 0;       // server: how many keys the next reservation takes
    };
    void reserve(Keys& keys, const QString& idColumn, const QString& table);

    Database& db_;
    bool server_;
    QHash<QString, Keys> keys_; // table -> its keys
};

// On a server, waits until no other session may be adding any of these catalogue entries, and
// keeps them to this session until its transaction ends; does nothing on a file. Each entry is
// "kind" + U+0001 + name (letter case ignored). Taken in one call and in one order by every
// session, so two imports never wait for each other in a circle; an import that finds an entry
// afterwards sees what another session committed meanwhile.
void lockCatalogueEntries(Database& db, const QStringList& entries);

} // namespace strativa
