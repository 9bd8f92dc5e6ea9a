#pragma once

#include <QList>
#include <QObject>

namespace strativa {

class Database;
class Dataset;

// The references of one Chemical Properties row, linked through EPA_REF, as the window's reference
// grid lists them: stored links (Status 'O') and links picked during an edit (Status 'N'). Picked
// links and removals of stored links wait for SavePendingLinks(), which the window runs inside the row's own
// transaction, so a row is never stored without its references nor links without their row.
class ReferenceLinks final : public QObject {
    Q_OBJECT
public:
    ReferenceLinks(Database& database, QObject* parent = nullptr);

    // The grid's dataset (columns Status, ReferenceID, Reference, Type).
    Dataset* dataset() const { return links_; }

    // Lists the stored links of a value row (0: none). Throws Error.
    void LoadReferenceLinks(int rowId);
    // Lists these references, pending ('N') and stored ('O'). Throws Error.
    void ShowReferenceLinks(const QList<int>& pendingIds, const QList<int>& storedIds);
    // The ReferenceIDs of the listed pending links in grid order, leaving out one (0: none).
    QList<int> PendingLinkIds(int leaveOut = 0) const;
    // The ReferenceIDs stored for a row, less the removals waiting for SavePendingLinks(). Throws Error.
    QList<int> StoredLinkIds(int rowId) const;

    // Adds picked references to the pending ones of the row being edited. Throws Error.
    void addPicked(int rowId, const QList<int>& picked);
    // Takes the grid's current link out of the row being edited: a pending one is dropped, a
    // stored one is removed by SavePendingLinks(). Throws Error.
    void removeCurrent(int rowId);
    // Forgets the removals waiting for SavePendingLinks() (the edit ended).
    void forgetRemovals() { removed_.clear(); }

    // Writes the pending links of the row and deletes the removed ones. Runs inside the row's
    // transaction; throws Error, naming what failed, so that the caller stores nothing.
    void SavePendingLinks(int rowId);

    // Deletes the stored links of one row, or of every row of a chemical.
    void deleteRowLinks(int rowId);
    void deleteItemLinks(int chemicalId);

private:
    Database& database_;
    Dataset* links_ = nullptr;
    // Stored links the user removed during the pending edit.
    QList<int> removed_;
};

} // namespace strativa
