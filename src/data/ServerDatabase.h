#pragma once

#include "Error.h"

#include <QSqlDatabase>
#include <QString>

namespace strativa {

// The schema of a server database (schema-postgresql.sql, built into the program).
QString serverSchemaText();

// The server asked for a password and none was given (nor found by libpq in ~/.pgpass,
// PGPASSFILE or a service file). The window asks for one; the command-line tool reports it.
class PasswordRequired : public Error {
public:
    explicit PasswordRequired(const QString& location);
};

// A server database that should be empty holds tables.
class DatabaseNotEmpty : public Error {
public:
    using Error::Error;
};

// A new QPSQL connection named name to the server location (its password, if written in it,
// or password). Throws PasswordRequired, or Error with the server's message naming the location
// without its password. The caller removes the connection.
QSqlDatabase openServerConnection(const QString& name, const QString& location, const QString& password);

// Creates the tables of the schema in the server database at location, in one transaction.
// A database that already holds tables is refused (DatabaseNotEmpty) and nothing is changed.
// To fill the new tables in the same transaction, use Database::createOnServer.
void createServerSchema(const QString& location, const QString& password = QString());

// Drops what createServerSchema made, in one transaction: for a database whose new tables could
// not be filled, so it is left as empty as it was found.
void dropServerSchema(const QString& location, const QString& password = QString());

// True when the server database at location holds any table.
bool serverDatabaseHasTables(const QString& location, const QString& password = QString());

} // namespace strativa
