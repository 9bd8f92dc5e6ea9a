#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace strativa {

class Database;

// The synonyms and CAS numbers of every chemical, sorted by their folded text, for the search
// boxes: a prefix is found by binary search, so a keystroke costs the same however many names the
// catalogue holds. Read once per item list; names themselves are searched in the list.
class ChemicalNameIndex {
public:
    struct Hit {
        int chemicalId = -1;
        QString text; // the synonym or CAS number as stored
        bool cas = false;

        bool found() const { return chemicalId >= 0; }
    };

    // Reads every synonym and CAS number. Throws Error.
    void load(Database& db);
    void clear() { entries_.clear(); }
    bool isEmpty() const { return entries_.isEmpty(); }

    // The first entry, in the order of the folded texts, that begins with prefix (trimmed, letter
    // case ignored) and whose chemical accept takes; an empty prefix finds nothing.
    Hit find(const QString& prefix, const std::function<bool(int chemicalId)>& accept) const;

private:
    struct Entry {
        QString folded;
        Hit hit;
    };
    QList<Entry> entries_;
};

} // namespace strativa
