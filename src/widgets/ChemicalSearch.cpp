/*
 * Finds a chemical in a list by synonym or CAS number. The name index is loaded on the first
 * search, and a map from chemical code to list row is built from the list. The map is rebuilt when
 * the row count changes or a hit's row holds another code. The list then moves to the found row
 * and the label shows which name matched.
 */
#include "ChemicalSearch.h"

#include "data/Dataset.h"

#include <QLabel>

namespace strativa {

ChemicalSearch::ChemicalSearch(Database& db, QLabel* label) : db_(db), label_(label)
{
    if (label_)
        label_->hide();
}

void ChemicalSearch::invalidate()
{
    names_.clear();
    loaded_ = false;
    rowOf_.clear();
    rowsRead_ = false;
}

bool ChemicalSearch::locate(Dataset& items, const QString& idColumn, const QString& text)
{
    if (text.trimmed().isEmpty() || !items.isOpen() || items.isEmpty()) {
        clearMatch();
        return false;
    }
    if (!loaded_) {
        names_.load(db_);
        loaded_ = true;
    }
    const int column = items.columnIndex(idColumn);
    // The list may have gained or lost rows in place since the codes were read.
    if (!rowsRead_ || rowOf_.size() > items.rowCount() || rowsCounted_ != items.rowCount())
        readRows(items, column);
    auto listed = [this](int id) { return rowOf_.contains(id); };
    ChemicalNameIndex::Hit hit = names_.find(text, listed);
    // A hit whose mapped row now holds another code means the rows moved; the map is rebuilt and
    // the search repeated once.
    if (hit.found() && items.valueAt(rowOf_.value(hit.chemicalId), column).toInt() != hit.chemicalId) {
        readRows(items, column);
        hit = names_.find(text, listed);
    }
    if (!hit.found()) {
        clearMatch();
        return false;
    }
    const int row = rowOf_.value(hit.chemicalId);
    // The list moves only when the row differs, so a search that lands on the current row causes
    // no row change.
    if (row != items.currentRow())
        items.moveTo(row);
    showMatch((hit.cas ? QStringLiteral("CAS number: ") : QStringLiteral("Synonym: ")) + hit.text);
    return true;
}

void ChemicalSearch::readRows(const Dataset& items, int column)
{
    rowOf_.clear();
    rowOf_.reserve(items.rowCount());
    // Reading from the last row up lets a code listed twice keep its first row, because a later
    // insert replaces the earlier one.
    for (int row = items.rowCount() - 1; row >= 0; --row)
        rowOf_.insert(items.valueAt(row, column).toInt(), row);
    rowsCounted_ = items.rowCount();
    rowsRead_ = true;
}

void ChemicalSearch::clearMatch()
{
    matchText_.clear();
    if (label_) {
        label_->clear();
        label_->hide();
    }
}

void ChemicalSearch::showMatch(const QString& text)
{
    matchText_ = text;
    if (label_) {
        label_->setText(text);
        label_->show();
    }
}

} // namespace strativa
