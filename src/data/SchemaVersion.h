#pragma once

#include <QString>
#include <QStringList>

class QSqlDatabase;

namespace strativa {

// Every Strativa database file says what it is in its SQLite header: the application id "STRV"
// and the schema version in user_version. A file of version 0 was made before the numbers were
// kept.
constexpr int kApplicationId = 0x53545256; // 'S' 'T' 'R' 'V'
constexpr int kSchemaVersion = 3;

// Writes the application id and the current schema version into a new database.
// Throws Error with the engine's message.
void stampNewDatabase(QSqlDatabase& db);

// Writes a consistent copy of the file database into `target` (a new or empty file) with the
// engine's VACUUM INTO. Throws Error with the engine's message and removes a partial target.
void vacuumInto(QSqlDatabase& db, const QString& target);

// What opening a file found out about its schema version, for the user.
struct SchemaNotice {
    QString message;       // empty: nothing to say
    bool readOnly = false; // written by a newer version: the connection refuses to write
    bool upgraded = false; // the tables changed: read the catalogue again
};

// Run when a database file has been opened. An older schema is upgraded in place, in one
// transaction, after a backup copy is made beside the file; a newer one is left alone and the
// connection is made read-only. A file of another application throws Error; so does a failed
// upgrade, which leaves the file as it was.
SchemaNotice prepareSchemaVersion(QSqlDatabase& db, const QString& path);

// Brings a database file of an older version (0 and up) to the current one in one transaction,
// without a backup: for a file just made, such as a copy. Returns the upgrade's notes for the user.
QStringList upgradeFileSchema(QSqlDatabase& db, int version);

// Run when a server database has been opened; readOnlyRole: the role may not write its tables.
// The version is read from its StrativaSchema table. An older schema is upgraded in one
// transaction when the role may change the tables (it owns them); otherwise, and for a newer
// schema, the session is made read-only and the notice says why. A failed upgrade throws Error and
// leaves the database as it was.
SchemaNotice prepareServerSchemaVersion(QSqlDatabase& db, const QString& location, bool readOnlyRole);

// The file name a backup of path taken before an upgrade from version gets: "site.sqlite" ->
// "site-backup-v0.sqlite", with a number added when that name is taken.
QString upgradeBackupPath(const QString& path, int fromVersion);

} // namespace strativa
