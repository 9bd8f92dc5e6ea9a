#pragma once

#include <QSqlDatabase>
#include <QString>

namespace strativa {

// Starts a write transaction. On SQLite it takes the write lock at once (BEGIN IMMEDIATE), so a
// database another program is writing makes it wait for the busy timeout instead of failing at
// its first write; a plain transaction that has read first cannot wait for the lock. Returns
// false when the engine cannot start one (the caller goes on without, as with
// QSqlDatabase::transaction()); throws Error naming the file when another program holds the
// lock past the busy timeout.
bool beginWriteTransaction(QSqlDatabase& connection);

// The file of an SQLite connection (its database name without "file:" and options), for messages.
QString databaseFileOf(const QSqlDatabase& connection);

// The message for an engine failure on the database at path: the engine's text (engineText) made
// one line that names the file and says what is wrong (busy, damaged, read-only, disk full),
// or the engine's text after the file name for anything else.
QString databaseFailureMessage(const QString& path, const QString& engineText);

// True when text is one of the engine's failures databaseFailureMessage explains.
bool isDatabaseFileFailure(const QString& engineText);

// message as it is, unless it is such an engine failure that does not name the file at path yet:
// then databaseFailureMessage(path, message).
QString namingDatabaseFile(const QString& path, const QString& message);

} // namespace strativa
