/*
 * Copies a Strativa database into another one, between files, servers or both. copyFileDatabase
 * makes a whole-file copy of an SQLite database and then upgrades it or refills its name keys in
 * the copy. copyDatabase copies table by table into an open target inside one write transaction:
 * it refuses a source of a newer schema or with clashing names, attaches a file source to a file
 * target, clears the target or refuses it when not empty, then copies each table in the order of
 * Database::copiedTables, recomputes name keys and reports row progress. Column lists are matched
 * by name, so a source of an older schema copies only the columns it has.
 */
#include "DatabaseCopy.h"

#include "BulkCopy.h"
#include "Database.h"
#include "DatabaseLocation.h"
#include "EngineError.h"
#include "Error.h"
#include "NameKeys.h"
#include "SchemaVersion.h"
#include "SqliteFileConnection.h"
#include "SqliteResult.h"
#include "Utf8Check.h"
#include "WriteTransaction.h"

#include <sqlite3.h>

#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace strativa {

namespace {

void exec(QSqlQuery& query, const QString& statement)
{
    // A failed statement throws with the engine's own message.
    if (!query.exec(statement))
        throw Error(engineMessage(query.lastError()));
}

// The columns of a table in their stored order (a server keeps unquoted names in lower case).
QSqlRecord recordOf(Database& db, const QString& table)
{
    const QString t = db.requireTable(table);
    // A server keeps unquoted names in lower case, so the record is asked for under that spelling.
    return db.connection().record(db.isServer() ? t.toLower() : t);
}

// The key column of a table (the first column; EPA_REF has none).
QString keyColumnOf(Database& db, const QString& table)
{
    if (table.compare(QLatin1String("EPA_REF"), Qt::CaseInsensitive) == 0)
        return {};
    const QSqlRecord record = recordOf(db, table);
    // The key is the first stored column, in the spelling the database uses; a table without
    // columns gives an empty key.
    return record.isEmpty() ? QString() : db.requireColumn(table, record.fieldName(0));
}

// The columns both sides have: the source's spelling and the target's, in the target's order.
QPair<QStringList, QStringList> sharedColumns(Database& source, Database& target, const QString& table)
{
    const QString from = source.requireTable(table);
    const QString to = target.requireTable(table);
    const QSqlRecord record = recordOf(target, to);
    QStringList sourceColumns;
    QStringList targetColumns;
    // Walking the target's columns keeps the target's order; a column the source lacks is skipped,
    // and so is NameKey.
    for (int i = 0; i < record.count(); ++i) {
        const QString s = source.columnName(from, record.fieldName(i));
        // Name keys are the target's own, made from the copied names (fillCopiedNameKeys).
        if (s.isEmpty() || s.compare(QLatin1String("NameKey"), Qt::CaseInsensitive) == 0)
            continue;
        sourceColumns << s;
        targetColumns << target.requireColumn(to, record.fieldName(i));
    }
    return {sourceColumns, targetColumns};
}

// A file may hold text that is not UTF-8 (written by another program); read through the driver it
// would arrive with U+FFFD in place of the bad bytes. Refused with its table and row instead.
void refuseBrokenText(Database& source, const QString& table, const QStringList& columns, const QString& key)
{
    sqlite3* handle = sqliteConnectionHandle(source.connection());
    // Without an SQLite handle the check is skipped.
    if (!handle)
        return;
    const QString from = source.requireTable(table);
    // The key or rowid comes first, so a bad value can be reported with its row; the checked
    // columns are at positions 1 to n.
    const QByteArray sql = QStringLiteral("SELECT %1, %2 FROM %3")
                               .arg(key.isEmpty() ? QStringLiteral("rowid") : key, columns.join(", "), from)
                               .toUtf8();
    SqliteStatement st;
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &st.stmt, nullptr) != SQLITE_OK)
        throw Error(QString::fromUtf8(sqlite3_errmsg(handle)));
    int rc;
    while ((rc = sqlite3_step(st.stmt)) == SQLITE_ROW) {
        for (int c = 1; c <= columns.size(); ++c) {
            // Only TEXT values are checked; numbers, blobs and nulls pass.
            if (sqlite3_column_type(st.stmt, c) != SQLITE_TEXT)
                continue;
            const unsigned char* text = sqlite3_column_text(st.stmt, c);
            // invalidUtf8At gives the offset of the first bad byte, or a negative number when all
            // bytes are valid UTF-8.
            if (invalidUtf8At(text, sqlite3_column_bytes(st.stmt, c)) >= 0)
                throw Error(brokenTextMessage(source.path(), from, columns.at(c - 1), key,
                                              sqlite3_column_int64(st.stmt, 0)));
        }
    }
    // The loop also ends on an error code, so anything other than SQLITE_DONE is reported.
    if (rc != SQLITE_DONE)
        throw Error(QString::fromUtf8(sqlite3_errmsg(handle)));
}

// Both files are SQLite: the target reads the source's rows itself, byte for byte.
void copyAttached(Database& target, const QString& table, const QStringList& sourceColumns,
                  const QStringList& targetColumns, const QString& key)
{
    QSqlQuery query(target.connection());
    // The i-th source column fills the i-th target column; the table name as the target spells it
    // is used on both sides, and ordering by key inserts rows in key order.
    exec(query, QStringLiteral("INSERT INTO main.%1 (%2) SELECT %3 FROM strativa_source.%1%4")
                    .arg(target.requireTable(table), targetColumns.join(QStringLiteral(", ")),
                         sourceColumns.join(QStringLiteral(", ")),
                         key.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + key));
}

void copyRows(Database& source, Database& target, const QString& table, const QStringList& sourceColumns,
              const QStringList& targetColumns, const QString& key)
{
    const QString from = source.requireTable(table);
    const QString to = target.requireTable(table);
    if (!source.isServer())
        refuseBrokenText(source, table, sourceColumns, key);
    QSqlQuery read(source.connection());
    read.setForwardOnly(true);
    exec(read, QStringLiteral("SELECT %1 FROM %2%3")
                   .arg(sourceColumns.join(QStringLiteral(", ")), from,
                        key.isEmpty() ? QString() : QStringLiteral(" ORDER BY ") + key));
    QStringList marks;
    // One placeholder per target column; sharedColumns gives both lists the same length.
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
    // An error while reading is only seen once next() stops returning rows.
    if (read.lastError().isValid())
        throw Error(engineMessage(read.lastError()));
}

// The copied names of a table get their keys by the program's folding, whatever the source held
// (a source written by another program, or too old to have keys).
void fillCopiedNameKeys(Database& target, const QString& table)
{
    const NameKeyTable* keyed = nameKeyTableOf(table);
    // Tables without name keys, or whose target has no NameKey column, are left as copied.
    if (!keyed || target.columnName(table, QStringLiteral("NameKey")).isEmpty())
        return;
    QSqlDatabase connection = target.connection();
    fillNameKeys(connection, *keyed, target.isServer());
}

void copyTable(Database& source, Database& target, const QString& table, const RowCount& rowsDone)
{
    const QString from = source.requireTable(table);
    const QString to = target.requireTable(table);
    const auto [sourceColumns, targetColumns] = sharedColumns(source, target, table);
    const QString key = keyColumnOf(source, table);
    // Between engines the rows go in bulk; row by row only when the handles cannot be reached.
    bool bulk = false;
    // The bulk helpers return false when they cannot be used, and the rows then go one by one.
    if (!source.isServer() && target.isServer())
        bulk = copyFileTableToServer(source, target, table, sourceColumns, targetColumns, key, rowsDone);
    else if (source.isServer() && !target.isServer())
        bulk = copyServerTableToFile(source, target, table, sourceColumns, targetColumns, key, rowsDone);
    if (!bulk)
        copyRows(source, target, table, sourceColumns, targetColumns, key);
    // On a server, the key's sequence is set past the highest copied key: with a largest key of
    // 41, setval(..., 42, false) makes the next generated key 42; an empty table gives 1.
    if (target.isServer() && !key.isEmpty()) {
        const QString targetKey = target.requireColumn(to, key);
        QSqlQuery sequence(target.connection());
        if (!sequence.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, ?), "
                                             "(SELECT COALESCE(MAX(%1), 0) + 1 FROM %2), false)")
                                  .arg(targetKey, to)))
            throw Error(engineMessage(sequence.lastError()));
        sequence.addBindValue(to);
        // The column is passed in lower case, the spelling a server keeps for unquoted names.
        sequence.addBindValue(targetKey.toLower());
        if (!sequence.exec())
            throw Error(engineMessage(sequence.lastError()));
    }
}

} // namespace

int schemaVersionOf(Database& db)
{
    QSqlQuery query(db.connection());
    if (!db.isServer()) {
        exec(query, QStringLiteral("PRAGMA user_version"));
        return query.next() ? query.value(0).toInt() : 0;
    }
    const QString table = db.tableName(QStringLiteral("StrativaSchema"));
    if (table.isEmpty())
        return 0;
    exec(query, QStringLiteral("SELECT MAX(Version) FROM %1").arg(table));
    return query.next() ? query.value(0).toInt() : 0;
}

void refuseNewerSchema(Database& db)
{
    const int version = schemaVersionOf(db);
    // Only a newer schema is refused; an older one is copied and upgraded later.
    if (version > kSchemaVersion)
        throw Error(
            QStringLiteral("The database %1 has schema version %2, but this version of Strativa knows "
                           "only up to schema version %3; nothing was copied. Copy it with a newer "
                           "version of Strativa.")
                .arg(db.path())
                .arg(version)
                .arg(kSchemaVersion));
}

void refuseNameClashes(Database& source)
{
    QStringList pairs;
    // At most ten pairs are named in the message; the rest are only counted.
    qsizetype more = 0;
    QSqlDatabase connection = source.connection();
    for (const NameKeyTable& table : nameKeyTables()) {
        // Only tables whose names must be unique and that exist in the source are checked.
        if (!table.unique || source.tableName(table.table).isEmpty())
            continue;
        for (const NameClash& clash : nameClashes(connection, table)) {
            if (pairs.size() < 10)
                pairs
                    << QStringLiteral("the %1 \"%2\" and \"%3\"").arg(table.rows, clash.first, clash.second);
            else
                ++more;
        }
    }
    if (pairs.isEmpty())
        return;
    if (more > 0)
        pairs << QStringLiteral("%1 more").arg(more);
    throw Error(QStringLiteral("The database %1 holds names that are the same regardless of letter case: %2. "
                               "Nothing was copied: rename one of each pair first.")
                    .arg(source.path(), pairs.join(QStringLiteral("; "))));
}

void copyFileDatabase(Database& source, const QString& target)
{
    // Both checks run before any target file exists.
    refuseNewerSchema(source);
    refuseNameClashes(source);
    source.copyTo(target);
    // A source too old for this version (read-only, so never upgraded) is upgraded in its copy.
    onSqliteFile(target, QStringLiteral("strativa-copy-stamp"), [](QSqlDatabase& db) {
        QSqlQuery query(db);
        exec(query, QStringLiteral("PRAGMA user_version"));
        // When user_version returns no row, the copy counts as current and only gets its keys
        // refilled.
        const int version = query.next() ? query.value(0).toInt() : kSchemaVersion;
        query.finish();
        if (version < kSchemaVersion) {
            upgradeFileSchema(db, version);
        } else {
            // Keys as the program folds the names, whoever wrote the source's rows.
            WriteTransaction transaction(db);
            for (const NameKeyTable& table : nameKeyTables())
                fillNameKeys(db, table, false);
            transaction.commit();
        }
    });
}

// The tables of a copy that the source has, in the order of Database::copiedTables().
QStringList tablesToCopy(Database& source)
{
    QStringList tables;
    for (const QString& table : Database::copiedTables()) {
        // Tables the source lacks are left out, keeping the order of copiedTables.
        if (!source.tableName(table).isEmpty())
            tables << table;
    }
    return tables;
}

bool isDatabaseEmpty(Database& db)
{
    QSqlQuery query(db.connection());
    for (const QString& table : tablesToCopy(db)) {
        // One row anywhere makes the database count as not empty.
        exec(query, QStringLiteral("SELECT 1 FROM %1 LIMIT 1").arg(db.requireTable(table)));
        if (query.next())
            return false;
    }
    return true;
}

void copyDatabase(Database& source, Database& target, bool replace,
                  const std::function<void(qint64 rows, qint64 total)>& progress)
{
    refuseNewerSchema(source);
    refuseNameClashes(source);
    // Two files: the target's engine reads the source directly (attached outside the transaction).
    const bool attached = !source.isServer() && !target.isServer();
    // Only two files share an engine that can read the other's file directly.
    if (attached) {
        QSqlQuery attach(target.connection());
        if (!attach.prepare(QStringLiteral("ATTACH DATABASE ? AS strativa_source")))
            throw Error(engineMessage(attach.lastError()));
        // The source's path is bound as a parameter, not written into the statement.
        attach.addBindValue(source.path());
        if (!attach.exec())
            throw Error(engineMessage(attach.lastError()));
    }
    // The guard is declared before the transaction, so it runs after the transaction object is
    // destroyed, on success and on every throw.
    const auto detach = qScopeGuard([&] {
        if (attached)
            QSqlQuery(target.connection()).exec(QStringLiteral("DETACH DATABASE strativa_source"));
    });
    WriteTransaction transaction(target.connection());
    if (!isDatabaseEmpty(target)) {
        if (!replace)
            throw Error(
                QStringLiteral("The database %1 is not empty; nothing was copied.").arg(target.path()));
        QSqlQuery clear(target.connection());
        const QStringList tables = tablesToCopy(target);
        // Tables are cleared in reverse copy order, so rows are deleted before the rows they refer
        // to.
        for (auto it = tables.crbegin(); it != tables.crend(); ++it)
            exec(clear, QStringLiteral("DELETE FROM %1").arg(target.requireTable(*it)));
    }
    // Catalogues first, links last.
    const QStringList tables = tablesToCopy(source);
    qint64 total = 0;
    // Rows are counted only when progress is wanted; the total comes from the source.
    if (progress) {
        QSqlQuery count(source.connection());
        for (const QString& table : tables) {
            exec(count, QStringLiteral("SELECT COUNT(*) FROM %1").arg(source.requireTable(table)));
            total += count.next() ? count.value(0).toLongLong() : 0;
        }
    }
    qint64 done = 0;
    for (const QString& table : tables) {
        if (attached) {
            const auto [sourceColumns, targetColumns] = sharedColumns(source, target, table);
            copyAttached(target, table, sourceColumns, targetColumns, keyColumnOf(source, table));
        } else {
            copyTable(source, target, table,
                      progress ? RowCount([&](qint64 rows) { progress(done + rows, total); }) : RowCount());
        }
        // Keys are recomputed for each table right after its rows arrive.
        fillCopiedNameKeys(target, table);
        if (progress) {
            QSqlQuery count(target.connection());
            exec(count, QStringLiteral("SELECT COUNT(*) FROM %1").arg(target.requireTable(table)));
            // done moves on by the target's row count for the table, so the next table starts from
            // it: tables of 100 and 50 rows report 100 of 150, then 150 of 150.
            done += count.next() ? count.value(0).toLongLong() : 0;
            progress(done, total);
        }
    }
    // Nothing is committed before every table has been copied.
    transaction.commit();
}

} // namespace strativa
