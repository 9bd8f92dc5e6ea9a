/*
 * Keeps the dataset behind a row's reference grid, where links already in EPA_REF show with Status
 * 'O' and links picked during an edit show with Status 'N'. Every change rebuilds the grid with a
 * UNION query. The pending IDs exist only as grid rows: addPicked and removeCurrent read them back
 * with PendingLinkIds. Removed stored links build up in removed_, which StoredLinkIds filters out
 * and only forgetRemovals clears. SavePendingLinks deletes the removed links and then inserts the
 * pending ones inside one WriteTransaction, so forgetRemovals must run between edits.
 */
#include "ReferenceLinks.h"

#include "Error.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "data/WriteTransaction.h"

namespace strativa {

namespace {

const QString kStatus = QStringLiteral("Status");
const QString kReferenceId = QStringLiteral("ReferenceID");
// The column of EPA_REF that holds the value row's key, used as the row filter when deleting
// links.
const QString kRowId = QStringLiteral("EPAPriorityPollutantsID");
const QString kLinkTable = QStringLiteral("EPA_REF");

// Builds the body of an SQL IN list, for example {3, 7} becomes "3,7".
QString idList(const QList<int>& ids)
{
    if (ids.isEmpty())
        return QStringLiteral("0"); // ReferenceIDs start at 1, so this matches nothing
    QStringList texts;
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

} // namespace

ReferenceLinks::ReferenceLinks(Database& database, QObject* parent) : QObject(parent), database_(database)
{
    // The grid dataset is a child of this object, so it goes when this object goes.
    links_ = new Dataset(database, this);
    links_->setObjectName(QStringLiteral("qryEPA_REF"));
}

void ReferenceLinks::LoadReferenceLinks(int rowId)
{
    links_->close();
    // The row key is written into the SQL as a number. The columns match those of
    // ShowReferenceLinks, plus EPAPriorityPollutantsID, and every listed link is 'O'.
    links_->setSql(
        {QStringLiteral("SELECT "), QStringLiteral("'O' AS Status,"),
         QStringLiteral("  REFERENCE.ReferenceID, "), QStringLiteral("  EPA_REF.EPAPriorityPollutantsID, "),
         QStringLiteral("  REFERENCE.Reference AS Reference, "), QStringLiteral("  REFERENCE.Type "),
         QStringLiteral("FROM REFERENCE INNER JOIN EPA_REF "),
         QStringLiteral("  ON REFERENCE.ReferenceID = EPA_REF.ReferenceID "), QStringLiteral("WHERE "),
         QStringLiteral("  EPA_REF.EPAPriorityPollutantsID = ") + QString::number(rowId),
         QStringLiteral("ORDER BY Reference")});
    links_->open();
}

void ReferenceLinks::ShowReferenceLinks(const QList<int>& pendingIds, const QList<int>& storedIds)
{
    // Builds one SELECT that tags each reference in ids with the given status letter. An empty
    // list selects nothing.
    auto part = [](const QString& status, const QList<int>& ids) {
        return QStringList{QStringLiteral("SELECT "),
                           QStringLiteral("'%1' AS Status,").arg(status),
                           QStringLiteral("  REFERENCE.ReferenceID, "),
                           QStringLiteral("  REFERENCE.Reference AS Reference, "),
                           QStringLiteral("  REFERENCE.Type "),
                           QStringLiteral("FROM REFERENCE "),
                           QStringLiteral("WHERE "),
                           QStringLiteral("  REFERENCE.ReferenceID in (") + idList(ids) +
                               QStringLiteral(")")};
    };
    QStringList lines = part(QStringLiteral("N"), pendingIds);
    // UNION drops only identical rows, so a reference that is both pending and stored stays twice,
    // once per status.
    lines << QStringLiteral("UNION");
    lines << part(QStringLiteral("O"), storedIds);
    // 'N' sorts before 'O', so pending links come first and each group is sorted by reference
    // text.
    lines << QStringLiteral("ORDER BY Status, Reference");
    links_->close();
    links_->setSql(lines);
    links_->open();
}

// Reads the pending IDs from the grid itself, in grid order. A closed grid gives an empty list,
// and a repeated ID is kept once.
QList<int> ReferenceLinks::PendingLinkIds(int leaveOut) const
{
    QList<int> ids;
    if (!links_->isOpen())
        return ids;
    const int status = links_->columnIndex(kStatus);
    const int id = links_->columnIndex(kReferenceId);
    for (int row = 0; row < links_->rowCount(); ++row) {
        const int reference = links_->valueAt(row, id).toInt();
        if (links_->valueAt(row, status).toString() == QLatin1String("N") && reference != leaveOut &&
            !ids.contains(reference))
            ids << reference;
    }
    return ids;
}

QList<int> ReferenceLinks::StoredLinkIds(int rowId) const
{
    // Reads the database, not the grid, so the stored set is always current.
    Dataset query(database_);
    query.setSql({QStringLiteral("Select ReferenceId From EPA_REF Where EPAPriorityPollutantsID = ?")});
    query.addBindValue(rowId);
    query.open();
    QList<int> ids;
    for (int row = 0; row < query.rowCount(); ++row) {
        const int id = query.valueAt(row, 0).toInt();
        if (!removed_.contains(id))
            ids << id;
    }
    return ids;
}

// Keeps the existing pending order and appends new picks, skipping IDs already pending. For
// example, pending {4} and picked {4, 9} give {4, 9}.
void ReferenceLinks::addPicked(int rowId, const QList<int>& picked)
{
    QList<int> pending = PendingLinkIds();
    for (int id : picked) {
        if (!pending.contains(id))
            pending << id;
    }
    ShowReferenceLinks(pending, StoredLinkIds(rowId));
}

void ReferenceLinks::removeCurrent(int rowId)
{
    const int id = links_->value(kReferenceId).toInt();
    const bool pending = links_->value(kStatus).toString() == QLatin1String("N");
    // A stored link goes when the row is saved, so Cancel can still keep it.
    if (!pending && !removed_.contains(id))
        removed_ << id;
    // A pending link is dropped by leaving its ID out of the rebuild. For a stored one, leaveOut
    // is 0, so every pending link stays and removed_ hides the stored one.
    ShowReferenceLinks(PendingLinkIds(pending ? id : 0), StoredLinkIds(rowId));
}

void ReferenceLinks::SavePendingLinks(int rowId)
{
    // The pending IDs are taken from the grid before any write starts.
    const QList<int> adding = PendingLinkIds();
    try {
        WriteTransaction transaction(database_.connection());
        // Deletes run before inserts, so an ID that was removed and then picked again ends up
        // linked.
        for (int id : std::as_const(removed_))
            DeleteWhere(database_, kReferenceId, id, kLinkTable, kRowId, rowId);
        for (int id : adding)
            ExecuteSql(database_,
                       QStringLiteral("INSERT INTO EPA_REF(ReferenceID,EPAPriorityPollutantsID) VALUES(?,?)"),
                       {id, rowId});
        // Commit is reached only after every delete and insert has succeeded.
        transaction.commit();
    } catch (const Error& e) {
        // A busy, read-only or damaged file says so itself.
        if (isDatabaseFileFailure(e.message()))
            throw;
        // Any other failure is thrown again with the reason added, so the caller's row is not
        // stored.
        throw Error(QStringLiteral("The row was not stored, because its references could not be stored: %1")
                        .arg(e.message()));
    }
}

void ReferenceLinks::deleteRowLinks(int rowId)
{
    // Deletes every EPA_REF link of one value row. This does not touch removed_.
    DeleteWhere(database_, kRowId, rowId, kLinkTable);
}

void ReferenceLinks::deleteItemLinks(int chemicalId)
{
    // The subquery finds every PriorityPollutants row of the chemical, and all of their links go
    // in one statement.
    ExecuteSql(
        database_,
        QStringLiteral("DELETE FROM EPA_REF WHERE EPAPriorityPollutantsID IN "
                       "(SELECT EPAPriorityPollutantsID FROM PriorityPollutants WHERE ChemicalId = ?)"),
        {chemicalId});
}

} // namespace strativa
