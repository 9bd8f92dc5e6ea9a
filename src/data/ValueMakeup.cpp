/*
 * Counts the rows behind a figure by kind and qualifier with one grouped query, and turns the
 * counts into short notices about left-out and mixed rows. valueMakeupOf and uncensoredWhere both
 * ask valueFieldsStored whether Kind and Qualifier exist; without them, every row is unspecified
 * and uncensored. The two notice functions work only from the resulting ValueMakeup.
 */
#include "ValueMakeup.h"

#include "Database.h"
#include "EngineError.h"
#include "Error.h"
#include "ParameterTables.h"
#include "ValueKinds.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

namespace strativa {

namespace {

QString counted(const QLocale& locale, int count, const char* one, const char* many)
{
    // counted(c, 3, "limit", "limits") gives "3 limits"; the number is written in locale.
    return QStringLiteral("%1 %2").arg(locale.toString(count), QLatin1String(count == 1 ? one : many));
}

} // namespace

int ValueMakeup::used() const
{
    // Rows without a kind are kept outside kinds, so they are added separately.
    int total = unspecified;
    for (int count : kinds)
        total += count;
    return total;
}

ValueMakeup valueMakeupOf(Database& db, const ParameterTable& table, const QString& valueColumn,
                          const QString& wherePart)
{
    const QString tableName = db.requireTable(table.table);
    const QString value = db.requireColumn(table.table, valueColumn);
    ValueMakeup makeup;
    const bool stored = valueFieldsStored(db, table);
    // A blank wherePart still needs a WHERE for the statement's shape; 1 = 1 selects every row.
    const QString where = wherePart.trimmed().isEmpty() ? QStringLiteral("WHERE 1 = 1") : wherePart;
    // Count(value) skips nulls, so only rows with a value count, and grouping on Lower(Kind)
    // merges kinds that differ only in case.
    const QString statement =
        stored ? QStringLiteral("SELECT Lower(%1.Kind), %1.Qualifier, Count(%1.%2) FROM %1 %3 GROUP BY "
                                "Lower(%1.Kind), %1.Qualifier")
                     .arg(tableName, value, where)
               : QStringLiteral("SELECT NULL, NULL, Count(%1.%2) FROM %1 %3").arg(tableName, value, where);
    // Run as it is, without binding (nothing to bind): a lost server is then told as such.
    QSqlQuery query(db.connection());
    query.setForwardOnly(true);
    if (!query.exec(statement))
        throw Error(engineMessage(query.lastError()));
    while (query.next()) {
        const QString kind = query.value(0).toString();
        const QString qualifier = query.value(1).toString().trimmed();
        const int count = query.value(2).toInt();
        // A group whose values are all null counts 0 and is skipped, so it adds no empty entry to
        // kinds.
        if (count == 0)
            continue;
        // The qualifier is checked before the kind, so a qualified row counts only as censored,
        // never in kinds or unspecified.
        if (qualifier == QLatin1String("<"))
            makeup.below += count;
        else if (qualifier == QLatin1String(">"))
            makeup.above += count;
        else if (kind.isEmpty())
            makeup.unspecified += count;
        else
            makeup.kinds[kind] += count;
    }
    return makeup;
}

QString uncensoredWhere(Database& db, const ParameterTable& table, const QString& wherePart)
{
    if (!valueFieldsStored(db, table))
        return wherePart;
    // Both NULL and a blank cell mean no qualifier.
    const QString condition = QStringLiteral("(%1.Qualifier IS NULL OR %1.Qualifier = '')").arg(table.table);
    if (wherePart.trimmed().isEmpty())
        return QStringLiteral("WHERE ") + condition;
    return wherePart + QStringLiteral(" AND ") + condition;
}

QString censoredNotice(const ValueMakeup& makeup, const QLocale& locale)
{
    const int total = makeup.censored();
    if (total == 0)
        return {};
    QString reason;
    // With only one side, the count is not repeated: below 0 and above 4 gives "4 rows left out:
    // above a limit".
    if (makeup.above == 0)
        reason = QStringLiteral("below a limit");
    else if (makeup.below == 0)
        reason = QStringLiteral("above a limit");
    else
        reason = QStringLiteral("%1 below a limit, %2 above a limit")
                     .arg(locale.toString(makeup.below), locale.toString(makeup.above));
    return counted(locale, total, "row left out:", "rows left out:") + QLatin1Char(' ') + reason;
}

QString mixingNotice(const ValueMakeup& makeup, const QLocale& locale)
{
    const int total = makeup.used();
    int rangeEnds = 0;
    int limits = 0;
    for (auto it = makeup.kinds.constBegin(); it != makeup.kinds.constEnd(); ++it) {
        if (isRangeEnd(it.key()))
            rangeEnds += it.value();
        else if (it.key() == QLatin1String("limit"))
            limits += it.value();
    }
    // Range ends are checked first, so rows with both range ends and limits get only the range-end
    // notice. For example, 2 maximum, 1 limit and 5 mean give "mixes 2 range ends with 6 other
    // values".
    if (rangeEnds > 0 && rangeEnds < total)
        return QStringLiteral("mixes %1 with %2")
            .arg(counted(locale, rangeEnds, "range end", "range ends"),
                 counted(locale, total - rangeEnds, "other value", "other values"));
    if (limits > 0 && limits < total)
        return QStringLiteral("mixes %1 with %2")
            .arg(counted(locale, limits, "limit", "limits"),
                 counted(locale, total - limits, "other value", "other values"));
    return {};
}

} // namespace strativa
