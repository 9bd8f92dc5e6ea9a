#pragma once

#include <QSqlQuery>

#include <QString>
#include <QVariant>

namespace strativa {

class Database;
enum class ItemKind;

// Small helpers every window uses. Table and column names must be names of the schema
// (matched without regard to letter case; anything else throws Error); values are always bound.
// Engine failures (a refused delete, say) throw Error with the engine's message.

// The largest key of table plus 1, or 1 for an empty table.
int NextId(Database& db, const QString& idField, const QString& table);

// Whether a row has field = value (and field2 = value2 when field2 is given). Texts compare
// without regard to letter case.
bool RecordExists(Database& db, const QString& field, const QVariant& value, const QString& table,
                  const QString& field2 = {}, const QVariant& value2 = {});

// Deletes every row with field = value (and field2 = value2 when given). No match is no failure.
void DeleteWhere(Database& db, const QString& field, const QVariant& value, const QString& table,
                 const QString& field2 = {}, const QVariant& value2 = {});

// Runs a statement with its "?" parameters bound to values, in order.
void ExecuteSql(Database& db, const QString& statement, const QVariantList& values = {});

// statement prepared, values bound in order and run, forward only; the query for reading its
// rows. A failure to prepare or run throws Error with the engine's message.
QSqlQuery RunQuery(Database& db, const QString& statement, const QVariantList& values = {});

// The "Cod_" + name column of the first row of table whose name column equals value, or -1. A
// material or chemical name is compared through its folded key (NameKeys.h).
int LookupCode(Database& db, const QString& name, const QString& value, const QString& table);

// The condition part of a query text: from the first "WHERE" (or the start) to just before the
// first "ORDER" (or the end). Both searches are exact, letter case included.
QString WhereClauseOf(const QString& text);

// value with the LIKE wildcards and the escape character escaped, for "LIKE ? ESCAPE '\'".
QString EscapeLike(const QString& value);

// The name of the material or chemical with the key id; empty when there is none.
QString catalogueNameOf(Database& db, ItemKind kind, int id);

} // namespace strativa
