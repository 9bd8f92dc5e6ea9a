#include "SchemaVersion.h"

#include "EngineError.h"
#include "Error.h"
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

// The steps from one schema version to the next, each run inside the upgrade's transaction.
// Version 0 -> 1 only sets the numbers, which the caller does after the last step.
void upgradeStep(QSqlQuery& query, int fromVersion)
{
    Q_UNUSED(query);
    Q_UNUSED(fromVersion);
}

void backUp(QSqlDatabase& db, const QString& target)
{
    QSqlQuery query(db);
    if (!query.prepare(QStringLiteral("VACUUM INTO ?")))
        throw Error(engineMessage(query.lastError()));
    query.addBindValue(target);
    if (!query.exec()) {
        const QString message = engineMessage(query.lastError());
        QFile::remove(target);
        throw Error(QStringLiteral("Cannot make the backup %1 before upgrading the database: %2")
                        .arg(QDir::toNativeSeparators(target), message));
    }
}

} // namespace

void stampNewDatabase(QSqlDatabase& db)
{
    QSqlQuery query(db);
    run(query, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
    run(query, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
}

QString upgradeBackupPath(const QString& path, int fromVersion)
{
    const QFileInfo info(path);
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const QString base =
        info.dir().filePath(info.completeBaseName() + QStringLiteral("-backup-v%1").arg(fromVersion));
    QString candidate = base + suffix;
    for (int n = 2; QFileInfo::exists(candidate); ++n)
        candidate = base + QStringLiteral("-%1").arg(n) + suffix;
    return candidate;
}

SchemaNotice prepareSchemaVersion(QSqlDatabase& db, const QString& path)
{
    if (db.driverName() != QLatin1String("QSQLITE"))
        return {};
    const int applicationId = pragmaValue(db, QStringLiteral("application_id"));
    const int version = pragmaValue(db, QStringLiteral("user_version"));
    if (applicationId != kApplicationId && (applicationId != 0 || version != 0))
        throw Error(QStringLiteral("%1 is not a Strativa database: it belongs to another application.")
                        .arg(QDir::toNativeSeparators(path)));

    if (version > kSchemaVersion) {
        QSqlQuery query(db);
        run(query, QStringLiteral("PRAGMA query_only = ON"));
        return {QStringLiteral("The database %1 was made by a newer version of Strativa (schema version %2; "
                               "this version knows up to %3). It is opened read-only: nothing can be "
                               "changed in it until Strativa is updated.")
                    .arg(QDir::toNativeSeparators(path))
                    .arg(version)
                    .arg(kSchemaVersion),
                true};
    }
    if (version == kSchemaVersion)
        return {};

    // A file that cannot be written is read as it is; it is upgraded when opened writable.
    if (!QFileInfo(path).isWritable())
        return {};
    const QString backup = upgradeBackupPath(path, version);
    backUp(db, backup);
    {
        WriteTransaction transaction(db);
        QSqlQuery query(db);
        for (int step = version; step < kSchemaVersion; ++step)
            upgradeStep(query, step);
        run(query, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
        run(query, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaVersion));
        query.finish();
        transaction.commit();
    }
    return {QStringLiteral("The database %1 was upgraded to schema version %2; the file as it was is kept "
                           "in %3.")
                .arg(QDir::toNativeSeparators(path))
                .arg(kSchemaVersion)
                .arg(QDir::toNativeSeparators(backup)),
            false};
}

} // namespace strativa
