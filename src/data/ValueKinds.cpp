/*
 * Holds the fixed vocabularies for a value row's kind, qualifier, origin and suggested conditions
 * as function-local static lists, and the helpers that match typed words against them. allowedWord
 * finds an exact match ignoring case, closestWord falls back to the fewest edits, and
 * splitQualifier strips a leading < or >. valueFilterCondition turns a ValueFilter into an SQL
 * fragment of quoted, lower-cased literals that callers append after a WHERE clause.
 */
#include "ValueKinds.h"

#include "ParameterTables.h"

#include <algorithm>
#include <vector>

namespace strativa {

const QStringList& valueKinds()
{
    // A function-local static is built once on the first call, so the returned reference stays
    // valid for the program's life.
    static const QStringList words{"single",  "mean",    "geometric mean", "median",
                                   "minimum", "maximum", "representative", "limit"};
    return words;
}

const QStringList& valueQualifiers()
{
    static const QStringList words{"<", ">"};
    return words;
}

const QStringList& valueOrigins()
{
    static const QStringList words{"laboratory", "field", "estimated", "compiled", "regulatory"};
    return words;
}

const QStringList& suggestedConditions(ParameterKind kind)
{
    static const QStringList soil{"pumping test", "slug test",   "permeameter",
                                  "grain size",   "tracer test", "model calibration"};
    static const QStringList adsorption{"batch test", "column test", "field", "Koc regression"};
    static const QStringList dispersivity{"high reliability", "intermediate reliability", "low reliability"};
    static const QStringList halfLife{
        "aerobic",      "anaerobic", "nitrate-reducing", "iron-reducing", "sulfate-reducing",
        "methanogenic", "enhanced",  "hydrolysis",       "abiotic",       "radioactive decay"};
    static const QStringList none;
    switch (kind) {
    case ParameterKind::SoilProperties:
        return soil;
    case ParameterKind::Adsorption:
        return adsorption;
    case ParameterKind::Dispersivity:
        return dispersivity;
    case ParameterKind::HalfLife:
        return halfLife;
    default:
        return none;
    }
}

bool isRangeEnd(const QString& kind)
{
    return kind.compare(QLatin1String("minimum"), Qt::CaseInsensitive) == 0 ||
           kind.compare(QLatin1String("maximum"), Qt::CaseInsensitive) == 0;
}

QString allowedWord(const QString& word, const QStringList& allowed)
{
    // Only surrounding spaces of word are ignored, and the result takes the list's spelling: "
    // MEAN " gives "mean". An empty list gives an empty text.
    const QString trimmed = word.trimmed();
    for (const QString& candidate : allowed) {
        if (candidate.compare(trimmed, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return {};
}

namespace {

int editDistance(const QString& a, const QString& b)
{
    // This is a two-row Levenshtein table: previous holds row i-1 and current holds row i, and
    // each cell counts the edits that turn a's first i characters into b's first j. For example,
    // "meen" to "mean" is 1.
    std::vector<int> previous(b.size() + 1), current(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        previous[j] = int(j);
    for (qsizetype i = 1; i <= a.size(); ++i) {
        current[0] = int(i);
        for (qsizetype j = 1; j <= b.size(); ++j) {
            const int substitution = previous[j - 1] + (a[i - 1] == b[j - 1] ? 0 : 1);
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, substitution});
        }
        std::swap(previous, current);
    }
    return previous[b.size()];
}

QString sqlLiteral(const QString& text)
{
    QString doubled = text;
    // Doubling single quotes is SQL's escape, so O'Brien becomes 'O''Brien'.
    doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

// " AND Lower(table.column) IN ('a', 'b')" for the chosen words.
QString oneOf(const QString& table, const QString& column, const QStringList& words)
{
    QStringList literals;
    for (const QString& word : words)
        literals << sqlLiteral(word.trimmed().toLower());
    return QStringLiteral(" AND Lower(%1.%2) IN (%3)")
        .arg(table, column, literals.join(QStringLiteral(", ")));
}

} // namespace

QString closestWord(const QString& word, const QStringList& allowed)
{
    const QString typed = word.trimmed().toLower();
    QString best;
    int bestDistance = 0;
    for (const QString& candidate : allowed) {
        const int distance = editDistance(typed, candidate.toLower());
        // Only a strictly smaller distance replaces best, so a tie keeps the earlier candidate; an
        // empty allowed list returns an empty text.
        if (best.isEmpty() || distance < bestDistance) {
            best = candidate;
            bestDistance = distance;
        }
    }
    return best;
}

QualifiedText splitQualifier(const QString& text)
{
    const QString trimmed = text.trimmed();
    for (const QString& qualifier : valueQualifiers()) {
        // "> 100" gives qualifier > and number 100.
        if (trimmed.startsWith(qualifier))
            return {qualifier, trimmed.mid(qualifier.size()).trimmed()};
    }
    // Unlike the qualified case, number is the untrimmed original text.
    return {QString(), text};
}

QString valueFilterCondition(const QString& table, const QString& conditionColumn, const ValueFilter& filter,
                             bool columnsStored)
{
    QString condition;
    // A conditionColumn other than Condition counts as stored even in a version-1 file.
    const bool conditionStored = columnsStored || conditionColumn != QLatin1String("Condition");
    // Filtering on a field the file lacks selects nothing rather than ignoring the filter, because
    // " AND 1 = 0" is never true.
    if ((!columnsStored && (!filter.kinds.isEmpty() || !filter.origins.isEmpty())) ||
        (!conditionStored && !filter.conditions.isEmpty()))
        return QStringLiteral(" AND 1 = 0");
    if (!filter.kinds.isEmpty())
        condition += oneOf(table, QStringLiteral("Kind"), filter.kinds);
    if (!filter.origins.isEmpty())
        condition += oneOf(table, QStringLiteral("Origin"), filter.origins);
    if (!filter.conditions.isEmpty())
        condition += oneOf(table, conditionColumn, filter.conditions);
    return condition;
}

} // namespace strativa
