#include "SchemaVersion.h"

#include "EngineError.h"
#include "Error.h"
#include "SchemaUpgrade.h"
#include "WriteTransaction.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace strativa {

namespace {

int pragmaValue(QSqlDatabase& db, const QString& name)
{
    QSqlQuery query(db);
    if (!query.exec(QStringLiteral("PRAGMA ") + name) || !query.next())
        throw Error(engineMessage(query.lastError()));
    return query.value(0).toInt();
}

void run(QSqlQuery& query, const QString& statement)
{
    if (!query.exec(statement))
        throw Error(engineMessage(query.lastError()));
}

QString newerSchemaMessage(const QString& location, int version)
{
    return QStringLiteral("The database %1 was made by a newer version of Strativa (schema version %2; this "
                          "version knows up to %3). It is opened read-only: nothing can be changed in it "
                          "until Strativa is updated.")
        .arg(location)
        .arg(version)
        .arg(kSchemaVersion);
}

QString withNotes(const QString& message, const QStringList& notes)
{
    // The notes follow the message after a blank line, one per line.
    return notes.isEmpty() ? message : message + QStringLiteral("\n\n") + notes.join(QLatin1Char('\n'));
}

// The version a server database says it has; one made before it said so has version 1.
int serverSchemaVersion(QSqlQuery& query)
{
    // to_regclass gives NULL for a table that does not exist instead of failing, so a database
    // without StrativaSchema reads as version 1. The name is in lower case, as the server stores
    // unquoted names.
    run(query, QStringLiteral("SELECT to_regclass('strativaschema') IS NOT NULL"));
    if (!query.next() || !query.value(0).toBool())
        return 1;
    run(query, QStringLiteral("SELECT MAX(Version) FROM StrativaSchema"));
    return query.next() ? query.value(0).toInt() : 1;
}

void backUp(QSqlDatabase& db, const QString& target)
{
    try {
        vacuumInto(db, target);
    } catch (const Error& e) {
        throw Error(QStringLiteral("Cannot make the backup %1 before upgrading the database: %2")
                        .arg(QDir::toNativeSeparators(target), e.message()));
    }
}

} // namespace

void vacuumInto(QSqlDatabase& db, const QString& target)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("VACUUM INTO ?")))
        throw Error(engineMessage(query.lastError()));
    query.addBindValue(target);
    if (!query.exec()) {
        const QString message = engineMessage(query.lastError());
        // A partial copy is removed, so a later upgradeBackupPath does not treat its name as
        // taken.
        QFile::remove(target);
        throw Error(message);
    }
}

void stampNewDatabase(QSqlDatabase& db)
{
    QSqlQuery query(db);
    run(query, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    run(query, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
}

QString upgradeBackupPath(const QString& path, int fromVersion)
{
    const QFileInfo info(path);
    // Only the last suffix is split off: "site.old.sqlite" gives base "site.old-backup-v0" and
    // suffix ".sqlite". A name without a suffix gets none.
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base =
        info.dir().filePath(info.completeBaseName() + QStringLiteral("-backup-v%1").arg(fromVersion));
    QString candidate = base + suffix;
    // For example, if site-backup-v0.sqlite exists, the function tries site-backup-v0-2.sqlite,
    // then -3, and so on.
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QStringLiteral("-%1").arg(n) + suffix;
    return candidate;
}

QStringList upgradeFileSchema(QSqlDatabase& db, int version)
{
    QStringList notes;
    WriteTransaction transaction(db);
    // From version 0, this runs steps 1, 2 and 3, appending each step's notes.
    for (int step = version + 1; step <= kSchemaVersion; ++step)
        notes << runUpgradeStep(db, step, false);
    QSqlQuery query(db);
    // The header is written inside the same transaction, so it commits with the tables; a throw
    // from any step means the commit is never reached.
    run(query, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    run(query, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
    query.finish();
    transaction.commit();
    return notes;
}

SchemaNotice prepareSchemaVersion(QSqlDatabase& db, const QString& path)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return {};
    const int applicationId = pragmaValue(db, QStringLiteral("application_id"));
    const int version = pragmaValue(db, QStringLiteral("user_version"));
    // An id of 0 is accepted only together with version 0, which is a file from before the numbers
    // were kept. A foreign id, or an id of 0 with a version set, is refused.
    if (applicationId != kApplicationId && (applicationId != 0 || version != 0))
        throw Error(QStringLiteral("%1 is not a Strativa database: it belongs to another application.")
                        .arg(QDir::toNativeSeparators(path)));

    if (version > kSchemaVersion) {
        QSqlQuery query(db);
        // query_only makes the engine refuse every write on this connection, matching the readOnly
        // flag of the notice.
        run(query, QStringLiteral("PRAGMA query_only = ON"));
        return {newerSchemaMessage(QDir::toNativeSeparators(path), version), true};
    }
    if (version == kSchemaVersion)
        return {};

    // A file that cannot be written is read as it is; it is upgraded when opened writable.
    if (!QFileInfo(path).isWritable())
        return {};
    // The backup is made outside the upgrade's transaction and before it, so a failed copy throws
    // before anything is changed.
    const QString backup = upgradeBackupPath(path, version);
    backUp(db, backup);
    const QStringList notes = upgradeFileSchema(db, version);
    // upgraded is true so the caller reads the catalogue again.
    return {
        withNotes(QStringLiteral("The database %1 was upgraded to schema version %2; the file as it was is "
                                 "kept in %3.")
                      .arg(QDir::toNativeSeparators(path))
                      .arg(kSchemaVersion)
                      .arg(QDir::toNativeSeparators(backup)),
                  notes),
        false, true};
}

SchemaNotice prepareServerSchemaVersion(QSqlDatabase& db, const QString& location, bool readOnlyRole)
{
    QSqlQuery query(db);
    // One query object serves every statement below.
    const int version = serverSchemaVersion(query);
    if (version == kSchemaVersion)
        return {};
    const auto readOnlySession = [&query] {
        run(query, QStringLiteral("SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY"));
    };
    if (version > kSchemaVersion) {
        readOnlySession();
        return {newerSchemaMessage(location, version), true};
    }
    // Changing the tables takes their owner; new tables take the right to create in the schema.
    run(query, QStringLiteral("SELECT has_schema_privilege(current_schema(), 'CREATE') AND "
                              "COALESCE(bool_and(pg_has_role(tableowner, 'USAGE')), true) "
                              "FROM pg_catalog.pg_tables WHERE schemaname = current_schema()"));
    const bool mayAlter = query.next() && query.value(0).toBool();
    query.finish();
    // Either a role without write rights on the tables or a role that cannot alter them leaves the
    // schema as it is.
    if (readOnlyRole || !mayAlter) {
        readOnlySession();
        return {
            QStringLiteral("The database %1 has schema version %2; this version of Strativa needs version "
                           "%3. Only a role that may change its tables (such as their owner) can upgrade "
                           "it, by opening it once. Until then it is opened read-only.")
                .arg(location)
                .arg(version)
                .arg(kSchemaVersion),
            true};
    }
    QStringList notes;
    {
        WriteTransaction transaction(db);
        // One client upgrades; one that connects meanwhile waits here and then finds it done.
        run(query, QStringLiteral("LOCK TABLE StrativaSchema IN ACCESS EXCLUSIVE MODE"));
        // Reading the version again under the lock decides how many steps are still needed; it may
        // already be current.
        const int current = serverSchemaVersion(query);
        query.finish();
        for (int step = current + 1; step <= kSchemaVersion; ++step)
            notes << runUpgradeStep(db, step, true);
        transaction.commit();
        // Another client finished the upgrade first, so there is nothing to tell. upgraded is
        // still true, since the tables changed after the catalogue was read.
        if (current == kSchemaVersion)
            return {{}, false, true};
    }
    return {withNotes(QStringLiteral("The database %1 was upgraded to schema version %2.")
                          .arg(location)
                          .arg(kSchemaVersion),
                      notes),
            false, true};
}

} // namespace strativa
