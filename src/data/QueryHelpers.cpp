/*
 * Runs the small parameterised queries the windows share. RunQuery() prepares, binds positionally
 * and executes, throwing Error with the engine's message. The other helpers build their statement
 * texts from names passed through the database's requireTable()/requireColumn() and bind every
 * value. NextId() takes MAX plus 1 on a file and the column's sequence on a server.
 */
#include "QueryHelpers.h"

#include "ParameterTables.h"

#include "Database.h"
#include "EngineError.h"
#include "Error.h"
#include "NameKeys.h"

#include <QSqlError>
#include <QSqlQuery>

namespace strativa {

QSqlQuery RunQuery(Database& db, const QString& statement, const QVariantList& values)
{
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.prepare(statement))
        throw Error(engineMessage(query.lastError()));
    for (const QVariant& v : values)
        query.addBindValue(v);
    if (!query.exec())
        throw Error(engineMessage(query.lastError()));
    return query;
}

namespace {

// " WHERE field = ? [AND field2 = ?]" with the names checked against the schema.
QString condition(Database& db, const QString& table, const QString& field, const QVariant& value,
                  const QString& field2, const QVariant& value2, QVariantList& values)
{
    // Only the values are bound, in the order their placeholders appear.
    QString text = QStringLiteral(" WHERE %1 = ?").arg(db.requireColumn(table, field));
    values << value;
    if (!field2.isEmpty()) {
        text += QStringLiteral(" AND %1 = ?").arg(db.requireColumn(table, field2));
        values << value2;
    }
    return text;
}

// On a server the key comes from the column's identity sequence, so clients adding rows at the
// same time never get the same key. Should stored keys have outrun the sequence (rows written with
// keys of their own), the sequence moves past them first; it never moves back.
int serverNextId(Database& db, const QString& table, const QString& column)
{
    // The column is lowered because pg_get_serial_sequence takes it as written, while the table
    // name is folded like an identifier. Example: with the sequence's next value 11 and a largest
    // key of 40, n = 11 is not above m = 40, so setval sets 41, which is returned; the next call's
    // nextval gives 42.
    QSqlQuery query = RunQuery(
        db,
        QStringLiteral("SELECT CASE WHEN n > m THEN n ELSE setval(pg_get_serial_sequence(?, ?), m + 1) END "
                       "FROM (SELECT nextval(pg_get_serial_sequence(?, ?)) AS n, "
                       "(SELECT COALESCE(MAX(%1), 0) FROM %2) AS m) AS k")
            .arg(column, table),
        {table, column.toLower(), table, column.toLower()});
    if (!query.next())
        throw Error(QStringLiteral("The table %1 gave no new key.").arg(table));
    return query.value(0).toInt();
}

} // namespace

int NextId(Database& db, const QString& idField, const QString& table)
{
    const QString t = db.requireTable(table);
    if (db.isServer())
        return serverNextId(db, t, db.requireColumn(t, idField));
    // On a file, keys 1, 2 and 7 give 8; an empty table yields a null MAX and so 1.
    QSqlQuery query = RunQuery(
        db, QStringLiteral("SELECT MAX(%1) AS MAX \nFROM %2").arg(db.requireColumn(t, idField), t), {});
    if (!query.next() || query.value(0).isNull())
        return 1;
    return query.value(0).toInt() + 1;
}

bool RecordExists(Database& db, const QString& field, const QVariant& value, const QString& table,
                  const QString& field2, const QVariant& value2)
{
    const QString t = db.requireTable(table);
    QVariantList values;
    const QString where = condition(db, t, field, value, field2, value2, values);
    // Any returned row is enough; only whether one exists is read.
    QSqlQuery query = RunQuery(db, QStringLiteral("SELECT * FROM %1%2").arg(t, where), values);
    return query.next();
}

void DeleteWhere(Database& db, const QString& field, const QVariant& value, const QString& table,
                 const QString& field2, const QVariant& value2)
{
    const QString t = db.requireTable(table);
    QVariantList values;
    const QString where = condition(db, t, field, value, field2, value2, values);
    RunQuery(db, QStringLiteral("DELETE FROM %1%2").arg(t, where), values);
}

void ExecuteSql(Database& db, const QString& statement, const QVariantList& values)
{
    RunQuery(db, statement, values);
}

int LookupCode(Database& db, const QString& name, const QString& value, const QString& table)
{
    const QString t = db.requireTable(table);
    const QString code = db.requireColumn(t, QStringLiteral("Cod_") + name);
    const QString column = db.requireColumn(t, name);
    const NameKeyTable* keyed = nameKeyTableOf(t);
    // A name-keyed table's name column is matched through nameCondition() rather than plain
    // equality; ordering by the code makes the returned first row that of the lowest code.
    if (keyed && keyed->nameColumn.compare(column, Qt::CaseInsensitive) == 0) {
        const NameCondition named = nameCondition(db, t, value);
        QSqlQuery query =
            RunQuery(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1").arg(code, t, named.sql),
                     named.values);
        return query.next() ? query.value(0).toInt() : -1;
    }
    // Other columns compare by equality with the value bound; with several matches the first row
    // the engine gives is taken.
    QSqlQuery query =
        RunQuery(db, QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(code, t, column), {value});
    if (!query.next())
        return -1;
    return query.value(0).toInt();
}

QString WhereClauseOf(const QString& text)
{
    // Example: "SELECT * FROM T WHERE a = 1 ORDER BY b" gives "WHERE a = 1 "; without WHERE the
    // text from its start up to ORDER comes back, and an ORDER before the WHERE gives an empty
    // string.
    const qsizetype where = text.indexOf(QStringLiteral("WHERE"));
    const qsizetype order = text.indexOf(QStringLiteral("ORDER"));
    const qsizetype start = where < 0 ? 0 : where;
    const qsizetype end = order < 0 ? text.size() : order;
    return end <= start ? QString() : text.mid(start, end - start);
}

QString EscapeLike(const QString& value)
{
    QString escaped = value;
    // Backslashes are doubled first, so those added for % and _ are not doubled again: "5%_x"
    // becomes "5\%\_x".
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    escaped.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return escaped;
}

QString catalogueNameOf(Database& db, ItemKind kind, int id)
{
    const ItemCatalogue& catalogue = catalogueOf(kind);
    // Table and column names come from the catalogue, not through requireColumn(); the id is
    // bound.
    QSqlQuery q = RunQuery(db,
                           QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                               .arg(catalogue.nameColumn, catalogue.table, catalogue.codeColumn),
                           {id});
    return q.next() ? q.value(0).toString() : QString();
}

} // namespace strativa
