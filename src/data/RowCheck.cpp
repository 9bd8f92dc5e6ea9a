/*
 * Writes a row edit only when the stored row still matches what the editor saw, as a
 * check-then-write inside one write transaction. updateIfUnchanged reads the listed columns of the
 * keyed row, locking it with FOR UPDATE on a server. It compares each column with its expected
 * value through sameValue and only then issues an UPDATE over the same column list. A mismatch or
 * a missing row returns false before anything is written. Every engine failure goes through one
 * lambda that finishes the query and throws Error, and rowChangedMessage is the text a caller
 * shows for false.
 */
#include "RowCheck.h"

#include "Database.h"
#include "Dataset.h"
#include "EngineError.h"
#include "Error.h"
#include "WriteTransaction.h"

#include <QSqlError>
#include <QSqlQuery>

namespace strativa {

namespace {

// Stored and read values compare as the engine gives them: numbers by value, the rest as text.
bool sameValue(const QVariant& a, const QVariant& b)
{
    // Two nulls match each other, but a null never matches a value.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    // Numbers compare as doubles, so a stored integer 3 matches an expected 3.0.
    if (Dataset::holdsNumber(a) && Dataset::holdsNumber(b))
        return a.toDouble() == b.toDouble();
    return a.toString() == b.toString();
}

} // namespace

QString rowChangedMessage()
{
    return QStringLiteral("This row was changed by another user since you opened it. Your change was not "
                          "stored; the row now shows the stored values.");
}

bool updateIfUnchanged(Database& db, const QString& table, const QString& keyColumn, const QVariant& key,
                       const QStringList& columns, const QVariantList& values, const QVariantList& expected)
{
    QSqlDatabase connection = db.connection();
    WriteTransaction transaction(connection);
    QSqlQuery query(connection);
    // The message is taken before finish() releases the query, and the throw leaves the function
    // without reaching the commit.
    const auto fail = [&](const QSqlError& error) {
        const QString message = engineMessage(error);
        query.finish();
        throw Error(message);
    };
    // The row as stored now; on a server it stays locked until the commit.
    if (!query.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?%4")
                           .arg(columns.join(QStringLiteral(", ")), table, keyColumn,
                                db.isServer() ? QStringLiteral(" FOR UPDATE") : QString())))
        fail(query.lastError());
    query.addBindValue(key);
    if (!query.exec())
        fail(query.lastError());
    // A missing row makes next() false, so the loop never runs and the result is false, the same
    // as for a changed row.
    bool unchanged = query.next();
    for (int i = 0; unchanged && i < columns.size(); ++i)
        unchanged = sameValue(query.value(i), expected.value(i));
    // The read's result set is released before the same query object is prepared again for the
    // UPDATE.
    query.finish();
    if (!unchanged)
        return false;
    QStringList sets;
    for (const QString& column : columns)
        sets << column + QStringLiteral(" = ?");
    if (!query.prepare(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                           .arg(table, sets.join(QStringLiteral(", ")), keyColumn)))
        fail(query.lastError());
    // Values are bound in placeholder order: one per SET column in the order of columns, then the
    // key for the WHERE clause.
    for (const QVariant& v : values)
        query.addBindValue(v);
    query.addBindValue(key);
    if (!query.exec())
        fail(query.lastError());
    query.finish();
    // The commit is reached only after the UPDATE succeeded; on a server, the lock taken by the
    // SELECT is held until here, so no other writer can slip in between the check and the write.
    transaction.commit();
    return true;
}

} // namespace strativa
