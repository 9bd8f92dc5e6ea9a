/*
 * Applies one schema upgrade step to a file or server database, then does the row work that some
 * steps need. runUpgradeStep runs the statements of the step's upgrade file and then those of the
 * schema section marked for that version. It skips any ADD COLUMN whose column already exists,
 * then fills chemical CAS numbers for version 2 or name keys for version 3. schemaStatements
 * splits SQL text into statements at lines ending in ";". Engine failures throw Error inside the
 * caller's transaction, while doubtful chemical data becomes notes for the user instead of a
 * failure.
 */
#include "SchemaUpgrade.h"

#include "EngineError.h"
#include "Error.h"
#include "NameKeys.h"
#include "ServerDatabase.h"
#include "calc/CasNumber.h"

#include <QMap>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace strativa {

namespace {

// Any failing statement throws at once, so the rest of the step does not run.
void run(QSqlQuery& query, const QString& statement)
{
    if (!query.exec(statement))
        throw Error(engineMessage(query.lastError()));
}

// The part of a schema from its line "-- Tables that came with schema version N" up to the next
// such line.
QString tablesAddedIn(const QString& schema, int version)
{
    const QString marker = QStringLiteral("-- Tables that came with schema version %1").arg(version);
    const qsizetype at = schema.indexOf(marker);
    if (at < 0)
        return {};
    // The search starts at at + 1 so the marker just found is not found again; the section ends at
    // the next version marker, or at the end of the schema when there is none.
    const qsizetype next = schema.indexOf(QStringLiteral("-- Tables that came with schema version "), at + 1);
    // mid with -1 takes the rest of the text.
    return schema.mid(at, next < 0 ? -1 : next - at);
}

// An "ALTER TABLE t ADD COLUMN c" whose table has the column already: a table an earlier step of
// the same upgrade made from the newest schema, which has every column.
bool addsColumnThereIs(QSqlDatabase& db, const QString& statement, bool server)
{
    // The pattern is compiled once for all statements; it captures only word characters, so a
    // quoted name does not match and that statement runs as written.
    static const QRegularExpression pattern(
        QStringLiteral("^ALTER\\s+TABLE\\s+(\\w+)\\s+ADD\\s+COLUMN\\s+(\\w+)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = pattern.match(statement);
    if (!match.hasMatch())
        return false;
    const QString table = match.captured(1);
    // On a server, unquoted names are stored in lower case, so the table is looked up in lower
    // case there. A table that does not exist gives an empty record, indexOf returns -1, and the
    // statement runs.
    return db.record(server ? table.toLower() : table).indexOf(match.captured(2)) >= 0;
}

} // namespace

QStringList schemaStatements(const QString& sql)
{
    QStringList statements;
    QString current;
    // A line is dropped only when it starts with "--" after trimming; a comment after code on the
    // same line stays in the statement.
    for (const QString& line : sql.split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("--")))
            continue;
        current += line + QLatin1Char('\n');
        // Only a ";" at the end of a line closes a statement. For example, "CREATE TABLE a (x
        // INT);\n-- note\nCREATE INDEX i ON a(x);" gives two statements, and the comment line
        // between them is gone.
        if (line.trimmed().endsWith(QLatin1Char(';'))) {
            statements << current.trimmed();
            current.clear();
        }
    }
    // Text left without a closing ";" becomes the last statement.
    if (!current.trimmed().isEmpty())
        statements << current.trimmed();
    return statements;
}

QStringList runUpgradeStep(QSqlDatabase& db, int toVersion, bool server)
{
    QSqlQuery query(db);
    const QString schema = server ? serverSchemaText() : fileSchemaText();
    // The upgrade file's statements run before the new tables of that version are made.
    for (const QString& statement : schemaStatements(upgradeText(toVersion, server)) +
                                        schemaStatements(tablesAddedIn(schema, toVersion))) {
        if (!addsColumnThereIs(db, statement, server))
            run(query, statement);
    }
    // The row work that follows uses queries of its own.
    query.finish();
    // Row work runs after the step's statements, so it sees the tables and columns they made.
    if (toVersion == 2)
        return fillChemicalCasNumbers(db);
    if (toVersion == 3) {
        QStringList notes;
        for (const NameKeyTable& table : nameKeyTables())
            notes << fillNameKeys(db, table, server);
        return notes;
    }
    return {};
}

QStringList fillChemicalCasNumbers(QSqlDatabase& db)
{
    struct Chemical {
        QString name;
        QStringList numbers; // distinct, in the order of the rows
    };
    // Keyed by Cod_Chemical, so chemicals, and their notes before sorting, come in key order.
    QMap<qint64, Chemical> chemicals;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Only chemicals without a CAS of their own are read, with their rows ordered so each
    // chemical's numbers keep the row order.
    run(query, QStringLiteral("SELECT c.Cod_Chemical, c.Chemical, p.CAS FROM CHEMICAL c "
                              "JOIN PriorityPollutants p ON p.ChemicalId = c.Cod_Chemical "
                              "WHERE c.CAS IS NULL AND p.CAS IS NOT NULL "
                              "ORDER BY c.Cod_Chemical, p.EPAPriorityPollutantsID"));
    while (query.next()) {
        const QString number = query.value(2).toString().trimmed();
        // A blank or whitespace-only CAS is skipped. A chemical whose rows are all blank never
        // gets an entry, so every entry below has at least one number.
        if (number.isEmpty())
            continue;
        Chemical& chemical = chemicals[query.value(0).toLongLong()];
        chemical.name = query.value(1).toString();
        // Numbers that repeat after trimming count once; "50-00-0" and " 50-00-0 " are one number.
        if (!chemical.numbers.contains(number))
            chemical.numbers << number;
    }
    query.finish();

    QStringList notes;
    QMap<QString, QList<qint64>> takers; // a valid number -> the chemicals it would go to
    for (auto it = chemicals.cbegin(); it != chemicals.cend(); ++it) {
        const Chemical& chemical = it.value();
        // For example, rows giving "64-17-5" and "67-56-1" produce a note, and the chemical keeps
        // no CAS.
        if (chemical.numbers.size() > 1) {
            notes << QStringLiteral("%1: its Chemical Properties rows give different CAS numbers (%2); none "
                                    "was taken.")
                         .arg(chemical.name, chemical.numbers.join(QStringLiteral(", ")));
        } else if (!isValidCasNumber(chemical.numbers.first())) {
            notes << QStringLiteral("%1: its Chemical Properties rows give %2, which is not a valid CAS "
                                    "number; it was not taken.")
                         .arg(chemical.name, chemical.numbers.first());
        } else {
            // The decision waits until every chemical has been seen, because two chemicals may
            // give the same valid number.
            takers[chemical.numbers.first()] << it.key();
        }
    }

    // Both statements are prepared once and reused for every number.
    QSqlQuery taken(db);
    if (!taken.prepare(QStringLiteral("SELECT COUNT(*) FROM CHEMICAL WHERE CAS = ?")))
        throw Error(engineMessage(taken.lastError()));
    QSqlQuery update(db);
    if (!update.prepare(QStringLiteral("UPDATE CHEMICAL SET CAS = ? WHERE Cod_Chemical = ?")))
        throw Error(engineMessage(update.lastError()));
    for (auto it = takers.cbegin(); it != takers.cend(); ++it) {
        taken.addBindValue(it.key());
        if (!taken.exec() || !taken.next())
            throw Error(engineMessage(taken.lastError()));
        // Only chemicals with a NULL CAS were read, so a count above zero means some other
        // chemical already holds this number.
        const bool heldElsewhere = taken.value(0).toInt() > 0;
        taken.finish();
        // For example, chemicals 12 and 40 that both give the same valid number produce one note
        // naming both, and neither is updated.
        if (it.value().size() > 1 || heldElsewhere) {
            QStringList names;
            for (const qint64 key : it.value())
                names << chemicals.value(key).name;
            notes << QStringLiteral("%1: the CAS number %2 of the Chemical Properties rows belongs to more "
                                    "than one chemical; it was not taken.")
                         .arg(names.join(QStringLiteral(", ")), it.key());
            continue;
        }
        // Bound in placeholder order: the CAS number, then the one chemical's key.
        update.addBindValue(it.key());
        update.addBindValue(it.value().first());
        if (!update.exec())
            throw Error(engineMessage(update.lastError()));
    }
    // Each note begins with the chemical names, so a case-insensitive sort lists them
    // alphabetically for the user.
    notes.sort(Qt::CaseInsensitive);
    return notes;
}

} // namespace strativa
