#include "DatabaseCopy.h"

#include "Database.h"
#include "DatabaseLocation.h"
#include "EngineError.h"
#include "Error.h"
#include "WriteTransaction.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace strativa {

namespace {

void exec(QSqlQuery& query, const QString& statement)
{
    if (!query.exec(statement))
        throw Error(engineMessage(query.lastError()));
}

// The columns of a table in their stored order (a server keeps unquoted names in lower case).
QSqlRecord recordOf(Database& db, const QString& table)
{
    const QString t = db.requireTable(table);
    return db.connection().record(db.isServer() ? t.toLower() : t);
}

// The key column of a table (the first column; EPA_REF has none).
QString keyColumnOf(Database& db, const QString& table)
{
    if (table.compare(QLatin1String("EPA_REF"), Qt::CaseInsensitive) == 0)
        return {};
    const QSqlRecord record = recordOf(db, table);
    return record.isEmpty() ? QString() : db.requireColumn(table, record.fieldName(0));
}

void copyTable(Database& source, Database& target, const QString& table)
{
    const QString from = source.requireTable(table);
    const QString to = target.requireTable(table);
    // The columns both sides have, in the target's order.
    const QSqlRecord record = recordOf(target, to);
    QStringList sourceColumns;
    QStringList targetColumns;
    for (int i = 0; i < record.count(); ++i) {
        const QString s = source.columnName(from, record.fieldName(i));
        if (s.isEmpty())
            continue;
        sourceColumns << s;
        targetColumns << target.requireColumn(to, record.fieldName(i));
    }
    const QString key = keyColumnOf(source, table);
    QSqlQuery read(source.connection());
    read.setForwardOnly(true);
    exec(read, QStringLiteral("SELECT %1 FROM %2%3")
                   .arg(sourceColumns.join(QStringLiteral(", ")), from,
                        key.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + key));
    QStringList marks;
    for (qsizetype i = 0; i < targetColumns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery write(target.connection());
    if (!write.prepare(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(to, targetColumns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
        throw Error(engineMessage(write.lastError()));
    const int n = int(sourceColumns.size());
    while (read.next()) {
        for (int i = 0; i < n; ++i)
            write.bindValue(i, read.value(i));
        if (!write.exec())
            throw Error(QStringLiteral("%1: %2").arg(to, engineMessage(write.lastError())));
    }
    if (read.lastError().isValid())
        throw Error(engineMessage(read.lastError()));
    if (target.isServer() && !key.isEmpty()) {
        const QString targetKey = target.requireColumn(to, key);
        QSqlQuery sequence(target.connection());
        if (!sequence.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                                             "(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2), false)")
                                  .arg(targetKey, to)))
            throw Error(engineMessage(sequence.lastError()));
        sequence.addBindValue(to);
        sequence.addBindValue(targetKey.toLower());
        if (!sequence.exec())
            throw Error(engineMessage(sequence.lastError()));
    }
}

} // namespace

bool isDatabaseEmpty(Database& db)
{
    QSqlQuery query(db.connection());
    for (const QString& table : Database::requiredTables()) {
        exec(query, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(db.requireTable(table)));
        if (query.next())
            return false;
    }
    return true;
}

void copyDatabase(Database& source, Database& target, bool replace)
{
    WriteTransaction transaction(target.connection());
    if (!isDatabaseEmpty(target)) {
        if (!replace)
            throw Error(
                QStringLiteral("The database %1 is not empty; nothing was copied.").arg(target.path()));
        QSqlQuery clear(target.connection());
        const QStringList& tables = Database::requiredTables();
        for (auto it = tables.crbegin(); it != tables.crend(); ++it)
            exec(clear, QStringLiteral("DELETE FROM %1").arg(target.requireTable(*it)));
    }
    // Catalogues first, links last: the order of requiredTables().
    for (const QString& table : Database::requiredTables())
        copyTable(source, target, table);
    transaction.commit();
}

} // namespace strativa
