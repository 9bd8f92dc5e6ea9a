/*
 * Builds one array of (search text, hit) pairs from every synonym and every non-null CAS number,
 * sorted by that text and then by chemical id. find folds the prefix, binary-searches the array to
 * the first possible match, then walks forward through the entries sharing the prefix until the
 * caller's predicate accepts one. load swaps in the new array only once it is sorted.
 */
#include "ChemicalNameIndex.h"

#include "NameFolding.h"
#include "QueryHelpers.h"

#include <algorithm>

namespace strativa {

void ChemicalNameIndex::load(Database& db)
{
    QList<Entry> entries;
    {
        QSqlQuery query = RunQuery(db, QStringLiteral("SELECT ChemicalId, Synonym FROM ChemicalSynonym"));
        while (query.next()) {
            const QString text = query.value(1).toString();
            // Synonyms are searched by their folded form, while the hit keeps the text as stored.
            entries.append({foldName(text), {query.value(0).toInt(), text, false}});
        }
    }
    {
        QSqlQuery query =
            RunQuery(db, QStringLiteral("SELECT Cod_Chemical, CAS FROM CHEMICAL WHERE CAS IS NOT NULL"));
        while (query.next()) {
            const QString text = query.value(1).toString();
            // CAS numbers are keyed by their stored text, without foldName.
            entries.append({text, {query.value(0).toInt(), text, true}});
        }
    }
    // Equal search texts are ordered by chemical id, so the lowest id among them is offered to
    // accept first.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        return a.folded < b.folded || (a.folded == b.folded && a.hit.chemicalId < b.hit.chemicalId);
    });
    entries_ = std::move(entries);
}

ChemicalNameIndex::Hit ChemicalNameIndex::find(const QString& prefix,
                                               const std::function<bool(int chemicalId)>& accept) const
{
    const QString wanted = foldName(prefix.trimmed());
    if (wanted.isEmpty())
        return {};
    auto it = std::lower_bound(entries_.cbegin(), entries_.cend(), wanted,
                               [](const Entry& entry, const QString& text) { return entry.folded < text; });
    // All entries starting with wanted sit together from the lower bound onwards, so the scan
    // stops at the first one that does not.
    for (; it != entries_.cend() && it->folded.startsWith(wanted); ++it) {
        if (accept(it->hit.chemicalId))
            return it->hit;
    }
    return {};
}

} // namespace strativa
