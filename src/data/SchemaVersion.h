#pragma once

#include <QString>

class QSqlDatabase;

namespace strativa {

// Every Strativa database file says what it is in its SQLite header: the application id "STRV"
// and the schema version in user_version. A file of version 0 was made before the numbers were
// kept.
constexpr int kApplicationId = 0x53545256; // 'S' 'T' 'R' 'V'
constexpr int kSchemaVersion = 1;

// Writes the application id and the current schema version into a new database.
// Throws Error with the engine's message.
void stampNewDatabase(QSqlDatabase& db);

// What opening a file found out about its schema version, for the user.
struct SchemaNotice {
    QString message;       // empty: nothing to say
    bool readOnly = false; // written by a newer version: the connection refuses to write
};

// Run when a database file has been opened. An older schema is upgraded in place, in one
// transaction, after a backup copy is made beside the file; a newer one is left alone and the
// connection is made read-only. A file of another application throws Error; so does a failed
// upgrade, which leaves the file as it was.
SchemaNotice prepareSchemaVersion(QSqlDatabase& db, const QString& path);

// The file name a backup of path taken before an upgrade from version gets: "site.sqlite" ->
// "site-backup-v0.sqlite", with a number added when that name is taken.
QString upgradeBackupPath(const QString& path, int fromVersion);

} // namespace strativa
