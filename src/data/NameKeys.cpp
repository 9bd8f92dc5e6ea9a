/*
 * Computes and stores the NameKey of each row of the tables listed in nameKeyTables, and builds
 * the SQL that finds a row by name through that key. fillNameKeys reads every named row in
 * ascending key order through namedRows, folds each name with foldName, gives a later row that
 * clashes in a unique table a key of its own, and hands the whole list to writeKeys. writeKeys
 * sends one UPDATE per row on a file and batched UPDATEs on a server. nameClashes repeats the scan
 * without writing, and nameCondition falls back to comparing the plain name when the table has no
 * NameKey column.
 */
#include "NameKeys.h"

#include "Database.h"
#include "EngineError.h"
#include "Error.h"
#include "NameFolding.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace strativa {

namespace {

// Rows per server UPDATE; each row binds two values, so a full batch binds 1000, and the last
// batch holds whatever is left.
constexpr int kServerBatch = 500;

// The folded name, a control character no name is meant to hold, then the row's key: unique,
// and not the key of any name a person types.
QString keyOfLaterClash(const QString& folded, qint64 rowKey)
{
    // Row 7 whose name folds like an earlier row's gets the folded name, U+001F, then "7"; a
    // search folds typed text with foldName, which never yields this key.
    return folded + QChar(0x1F) + QString::number(rowKey);
}

struct NamedRow {
    qint64 key;
    QString name;
};

// Rows are returned in ascending key order, so the first row seen for a folded name is always the
// one with the smallest key; an error during execution or while stepping through the rows throws
// Error.
QList<NamedRow> namedRows(QSqlDatabase& db, const NameKeyTable& table)
{
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("SELECT %1, %2 FROM %3 WHERE %2 IS NOT NULL ORDER BY %1")
                        .arg(table.keyColumn, table.nameColumn, table.table)))
        throw Error(engineMessage(query.lastError()));
    QList<NamedRow> rows;
    while (query.next())
        rows.append({query.value(0).toLongLong(), query.value(1).toString()});
    if (query.lastError().isValid())
        throw Error(engineMessage(query.lastError()));
    return rows;
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// On a file, one statement is prepared and run once per row, binding the new key before the row
// key to match the placeholders. On a server, the statement is prepared again for each batch
// because the last batch may have fewer rows: 1201 keys go as 500, 500 and 201. The casts fix the
// types of the VALUES columns. An empty list writes nothing.
void writeKeys(QSqlDatabase& db, const NameKeyTable& table, const QList<QPair<qint64, QString>>& keys,
               bool server)
{
    QSqlQuery query(db);
    if (!server) {
        if (!query.prepare(
                QStringLiteral("UPDATE %1 SET NameKey = ? WHERE %2 = ?").arg(table.table, table.keyColumn)))
            throw Error(engineMessage(query.lastError()));
        for (const auto& [rowKey, key] : keys) {
            query.addBindValue(key);
            query.addBindValue(rowKey);
            if (!query.exec())
                throw Error(engineMessage(query.lastError()));
        }
        return;
    }
    // One round trip per batch rather than per row: a server copy of a large catalogue.
    for (qsizetype from = 0; from < keys.size(); from += kServerBatch) {
        const qsizetype n = std::min<qsizetype>(kServerBatch, keys.size() - from);
        QStringList rows;
        for (qsizetype i = 0; i < n; ++i)
            rows << QStringLiteral("(CAST(? AS BIGINT), CAST(? AS TEXT))");
        if (!query.prepare(QStringLiteral("UPDATE %1 SET NameKey = v.k FROM (VALUES %2) AS v(id, k) "
                                          "WHERE %1.%3 = v.id")
                               .arg(table.table, rows.join(QStringLiteral(", ")), table.keyColumn)))
            throw Error(engineMessage(query.lastError()));
        for (qsizetype i = from; i < from + n; ++i) {
            query.addBindValue(keys.at(i).first);
            query.addBindValue(keys.at(i).second);
        }
        if (!query.exec())
            throw Error(engineMessage(query.lastError()));
    }
}

} // namespace

const QList<NameKeyTable>& nameKeyTables()
{
    static const QList<NameKeyTable> tables{
        {QStringLiteral("MATERIAL"), QStringLiteral("Cod_Material"), QStringLiteral("Material"),
         QStringLiteral("materials"), true},
        {QStringLiteral("CHEMICAL"), QStringLiteral("Cod_Chemical"), QStringLiteral("Chemical"),
         QStringLiteral("chemicals"), true},
        {QStringLiteral("ChemicalSynonym"), QStringLiteral("ChemicalSynonymID"), QStringLiteral("Synonym"),
         QStringLiteral("chemical synonyms"), true},
        {QStringLiteral("REFERENCE"), QStringLiteral("ReferenceID"), QStringLiteral("Reference"),
         QStringLiteral("references"), false},
    };
    return tables;
}

const NameKeyTable* nameKeyTableOf(const QString& table)
{
    for (const NameKeyTable& entry : nameKeyTables()) {
        if (entry.table.compare(table, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

QVariant nameKeyOf(const QVariant& name)
{
    // A NULL name keeps a NULL key, typed as text.
    if (name.isNull())
        return QVariant(QMetaType(QMetaType::QString));
    return foldName(name.toString());
}

NameCondition nameCondition(Database& db, const QString& table, const QString& text)
{
    const NameKeyTable* entry = nameKeyTableOf(table);
    if (!entry)
        throw Error(QStringLiteral("The table %1 has no name key.").arg(table));
    const QString t = db.requireTable(entry->table);
    const QString name = db.requireColumn(t, entry->nameColumn);
    const QString key = db.columnName(t, QStringLiteral("NameKey"));
    // Without a NameKey column the engine compares the name itself. Otherwise the row matches on
    // its key, or, when its key is NULL, on the name; the folded text is bound first and the raw
    // text second, matching the placeholders.
    if (key.isEmpty())
        return {QStringLiteral("%1.%2 = ?").arg(t, name), {text}};
    return {QStringLiteral("(%1.%2 = ? OR (%1.%2 IS NULL AND %1.%3 = ?))").arg(t, key, name),
            {foldName(text), text}};
}

QStringList fillNameKeys(QSqlDatabase& db, const NameKeyTable& table, bool server)
{
    QStringList notes;
    QHash<QString, QString> firstNamed; // folded name -> the earliest row's name
    QList<QPair<qint64, QString>> keys;
    for (const NamedRow& row : namedRows(db, table)) {
        const QString folded = foldName(row.name);
        const auto earlier = firstNamed.constFind(folded);
        // A non-unique table gives every row its plain folded key. In a unique table only the
        // first row of a folded name gets it; with rows 3 "Benzène" and 9 "BENZÈNE", row 9 gets a
        // clash key and the note names both rows. Every key is written only after the whole scan.
        if (!table.unique || earlier == firstNamed.constEnd()) {
            firstNamed.insert(folded, row.name);
            keys.append({row.key, folded});
            continue;
        }
        keys.append({row.key, keyOfLaterClash(folded, row.key)});
        notes << QStringLiteral("The %1 %2 and %3 have the same name regardless of letter case: a search by "
                                "that name finds %2; rename %3 to find it by its name.")
                     .arg(table.rows, quoted(*earlier), quoted(row.name));
    }
    writeKeys(db, table, keys, server);
    return notes;
}

// Each later row is paired with the first row of its folded name, so three rows folding alike give
// two pairs that share the first. The table's unique flag is not consulted.
QList<NameClash> nameClashes(QSqlDatabase& db, const NameKeyTable& table)
{
    QList<NameClash> clashes;
    QHash<QString, QString> firstNamed;
    for (const NamedRow& row : namedRows(db, table)) {
        const QString folded = foldName(row.name);
        const auto earlier = firstNamed.constFind(folded);
        if (earlier == firstNamed.constEnd())
            firstNamed.insert(folded, row.name);
        else
            clashes.append({*earlier, row.name});
    }
    return clashes;
}

} // namespace strativa
