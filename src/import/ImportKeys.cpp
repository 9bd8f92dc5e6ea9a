#include "ImportKeys.h"

#include "Error.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"

#include <algorithm>

namespace strativa {

namespace {

// Enough for a large import in a few round trips; a small one wastes few sequence numbers.
constexpr int kLargestBlock = 4096;

} // namespace

ImportKeys::ImportKeys(Database& db) : db_(db), server_(db.isServer()) {}

int ImportKeys::next(const QString& idColumn, const QString& table)
{
    auto it = keys_.find(table);
    if (it == keys_.end()) {
        // NextId also moves a server's sequence past keys stored without it (a copy from a file).
        Keys keys;
        keys.next = NextId(db_, idColumn, table);
        keys.block = 16;
        it = keys_.insert(table, keys);
        if (!server_)
            return it->next++;
        return keys.next;
    }
    if (!server_)
        return it->next++;
    if (it->reserved.isEmpty())
        reserve(*it, idColumn, table);
    return it->reserved.takeLast();
}

void ImportKeys::reserve(Keys& keys, const QString& idColumn, const QString& table)
{
    const QString t = db_.requireTable(table);
    QSqlQuery query = RunQuery(
        db_, QStringLiteral("SELECT nextval(pg_get_serial_sequence(?, ?)) FROM generate_series(1, ?)"),
        {t, db_.requireColumn(t, idColumn).toLower(), keys.block});
    while (query.next())
        keys.reserved << query.value(0).toInt();
    if (keys.reserved.isEmpty())
        throw Error(QStringLiteral("The table %1 gave no new key.").arg(t));
    // Used in ascending order, so rows keep the order of the files.
    std::sort(keys.reserved.begin(), keys.reserved.end(), std::greater<int>());
    keys.block = std::min(keys.block * 2, kLargestBlock);
}

void lockCatalogueEntries(Database& db, const QStringList& entries)
{
    if (!db.isServer() || entries.isEmpty())
        return;
    // Transaction-level advisory locks on a hash of each folded entry, in ascending order.
    RunQuery(db,
             QStringLiteral("SELECT pg_advisory_xact_lock(k) FROM (SELECT DISTINCT "
                            "hashtextextended('strativa-import' || chr(1) || lower(e), 0) AS k "
                            "FROM unnest(string_to_array(?, chr(2))) AS e ORDER BY k OFFSET 0) AS s"),
             {entries.join(QChar(2))});
}

} // namespace strativa
