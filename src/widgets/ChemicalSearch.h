#pragma once

#include "data/ChemicalNameIndex.h"

#include <QHash>
#include <QString>

class QLabel;

namespace strativa {

class Database;
class Dataset;

// The search box of a list of chemicals finds a chemical by a synonym or its CAS number as well:
// when no listed name begins with the text, the list moves to the first listed chemical with a
// synonym or number that does, and a label under the box says which name matched. The names are
// read on the first such search after the list was read.
class ChemicalSearch {
public:
    // label: shown with the matched name, hidden otherwise (may be nullptr).
    ChemicalSearch(Database& db, QLabel* label);

    // The list or the catalogue was read again: the next search reads the names again.
    void invalidate();

    // Moves items (a list with the chemicals' codes in idColumn) to the chemical a synonym or CAS
    // number beginning with text belongs to; false, and nothing moves, when none does. Throws Error.
    bool locate(Dataset& items, const QString& idColumn, const QString& text);

    // Hides the label: the list moved by a name, or to no chemical.
    void clearMatch();

    // "Synonym: PCE", "CAS number: 127-18-4", or "" when the last search matched a name or nothing.
    QString matchText() const { return matchText_; }

private:
    void showMatch(const QString& text);
    void readRows(const Dataset& items, int column);

    Database& db_;
    QLabel* label_;
    ChemicalNameIndex names_;
    bool loaded_ = false;
    QHash<int, int> rowOf_; // chemical code -> row of the list
    bool rowsRead_ = false;
    int rowsCounted_ = 0;
    QString matchText_;
};

} // namespace strativa
