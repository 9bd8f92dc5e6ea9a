#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace strativa {

// The schema of a new database file (schema.sql, built into the program).
QString fileSchemaText();

// The upgrade file that brings a database from toVersion - 1 to toVersion on a file or a server;
// empty for a version that has none.
QString upgradeText(int toVersion, bool server);

// The statements of a schema or upgrade file: comment lines dropped, split at ";" ending a line.
QStringList schemaStatements(const QString& sql);

// Brings the database on db from toVersion - 1 to toVersion inside the caller's transaction: the
// upgrade file's statements, then the tables the schema makes after its line "Tables that came with
// schema version N", then the step's work on rows. Returns what the user should know about that
// work, a line each (nothing when all went as expected). Throws Error with the engine's message.
QStringList runUpgradeStep(QSqlDatabase& db, int toVersion, bool server);

// Gives each chemical without a CAS number of its own the one its Chemical Properties rows give,
// when they agree on one valid number that no other chemical takes. Every case left out is
// returned as a line for the user, naming the chemical and the numbers.
QStringList fillChemicalCasNumbers(QSqlDatabase& db);

} // namespace strativa
