/*
 * Turns names typed on the command line into catalogue ids, parameter tables and export captions,
 * and words the UsageError when one is not found. closestNames ranks candidates by case-folded
 * edit distance, within a limit scaled to the typed length. didYouMean, requireParameterTable,
 * chemicalIdByName and itemIdByName build their "Did you mean" suggestions from it. compactName
 * folds case and keeps only letters and digits, so table and export names match whatever their
 * spacing or punctuation.
 */
#include "NameLookup.h"

#include "CliSupport.h"
#include "calc/CasNumber.h"
#include "data/ChemicalIdentity.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "export/ExportQueries.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace strativa::cli {

namespace {

// Edit distance of two texts (insertions, deletions, substitutions), stopping early past limit.
int editDistance(const QString& a, const QString& b, int limit)
{
    // When the lengths alone differ by more than limit, the distance cannot be within it. limit +
    // 1 stands for "too far" throughout.
    if (std::abs(int(a.size()) - int(b.size())) > limit)
        return limit + 1;
    QList<int> previous(b.size() + 1);
    QList<int> current(b.size() + 1);
    for (int j = 0; j <= b.size(); ++j)
        previous[j] = j;
    for (int i = 1; i <= a.size(); ++i) {
        current[0] = i;
        int best = current[0];
        for (int j = 1; j <= b.size(); ++j) {
            const int cost = a.at(i - 1) == b.at(j - 1) ? 0 : 1;
            current[j] = std::min({previous[j] + 1, current[j - 1] + 1, previous[j - 1] + cost});
            best = std::min(best, current[j]);
        }
        // A row's smallest value never decreases in later rows, so once it passes limit the texts
        // cannot come within it. For example, "benzen" against "benzene" ends at 1.
        if (best > limit)
            return limit + 1;
        std::swap(previous, current);
    }
    return previous[b.size()];
}

// Gives "'A', 'B' or 'C'"; a single name comes back quoted alone.
QString quotedList(const QStringList& names)
{
    QStringList quoted;
    for (const QString& name : names)
        quoted << QLatin1Char('\'') + name + QLatin1Char('\'');
    if (quoted.size() == 1)
        return quoted.first();
    const QString last = quoted.takeLast();
    return quoted.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

QStringList catalogueNames(Database& db, const ItemCatalogue& catalogue)
{
    Dataset names(db);
    names.setSql({QStringLiteral("SELECT %1.%2 FROM %1").arg(catalogue.table, catalogue.nameColumn)});
    names.open();
    QStringList result;
    for (int row = 0; row < names.rowCount(); ++row)
        result << names.valueAt(row, 0).toString();
    names.close();
    return result;
}

// "'PCE' (Tetrachloroethylene)" for a synonym, "'Benzene'" for a name, as a list ("A, B or C").
QString labelledList(const QStringList& texts, const QHash<QString, QString>& chemicalOf)
{
    QStringList labelled;
    for (const QString& text : texts) {
        const QString chemical = chemicalOf.value(text);
        labelled << QLatin1Char('\'') + text + QLatin1Char('\'') +
                        (chemical.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(chemical));
    }
    if (labelled.size() == 1)
        return labelled.first();
    const QString last = labelled.takeLast();
    return labelled.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

int chemicalIdByName(Database& db, const QString& typed)
{
    const QString name = typed.trimmed();
    const ChemicalMatch match = findChemical(db, name);
    if (match.found())
        return match.id;
    if (match.by == ChemicalMatch::Ambiguous) {
        // An ambiguous text is worded as a CAS number when it starts with a digit and is not
        // itself one of the matched names.
        const bool cas =
            !name.isEmpty() && name.front().isDigit() && !match.names.contains(name, Qt::CaseInsensitive);
        throw UsageError((cas ? QStringLiteral("The CAS number %1 is recorded for %2 chemicals.")
                              : QStringLiteral("'%1' names %2 chemicals."))
                             .arg(name)
                             .arg(match.ids.size()) +
                         QStringLiteral(" Did you mean %1?").arg(quotedList(match.names)));
    }
    // When casCheckDigit is not negative, the text is treated as a CAS number. The message then
    // says whether the number itself is malformed and where, and no names are suggested.
    if (casCheckDigit(name) >= 0) {
        const CasCheck check = checkCasNumber(name);
        throw UsageError(check.valid()
                             ? QStringLiteral("No chemical has the CAS number %1.").arg(name)
                             : QStringLiteral("No chemical has the CAS number %1, which is wrong at position "
                                              "%2: %3.")
                                   .arg(name)
                                   .arg(check.position)
                                   .arg(check.what));
    }
    // Suggest among every name and synonym; a synonym shows the chemical it names.
    QStringList candidates;
    QHash<QString, QString> chemicalOf;
    for (const ChemicalName& entry : allChemicalNames(db)) {
        candidates << entry.text;
        // When several chemicals share a synonym, the first one listed is the one shown.
        if (entry.synonym && !chemicalOf.contains(entry.text))
            chemicalOf.insert(entry.text, entry.chemical);
    }
    // One suggestion a chemical: a synonym is left out when its chemical is offered already.
    QStringList close;
    QSet<QString> offered;
    for (const QString& text : closestNames(name, candidates)) {
        // A synonym counts as the chemical it names and a name as itself, case-folded. So "PCE"
        // and "Tetrachloroethylene" are one chemical, and only the closer-ranked of them is
        // offered.
        const QString chemical = chemicalOf.value(text, text).toCaseFolded();
        if (offered.contains(chemical))
            continue;
        offered.insert(chemical);
        close << text;
    }
    throw UsageError(
        QStringLiteral("No chemical named '%1'.%2")
            .arg(name, close.isEmpty()
                           ? QString()
                           : QStringLiteral(" Did you mean %1?").arg(labelledList(close, chemicalOf))));
}

} // namespace

// Parameter tables come first, by title or stored name. Then come fixed editor words, where
// "chemical" and "chemicals" differ, and then export captions. An unknown name is returned
// unchanged.
QString exportCaptionOf(const QString& name)
{
    if (const ParameterTable* table = findParameterTable(name))
        return table->title;
    const QString compact = compactName(name);
    if (compact == QLatin1String("material") || compact == QLatin1String("materials"))
        return QStringLiteral("Material Editor");
    if (compact == QLatin1String("chemical"))
        return QStringLiteral("Chemical Editor");
    if (compact == QLatin1String("chemicals"))
        return QStringLiteral("Chemicals");
    if (compact == QLatin1String("reference") || compact == QLatin1String("references"))
        return QStringLiteral("Reference");
    for (const ExportQuery& query : exportQueries()) {
        if (compactName(query.caption) == compact)
            return query.caption;
    }
    return name;
}

QString exportSuggestion(const QString& name)
{
    QStringList captions;
    for (const ExportQuery& query : exportQueries())
        captions << query.caption;
    return didYouMean(name, captions);
}

QString compactName(const QString& name)
{
    QString compact;
    for (const QChar c : name.toCaseFolded()) {
        if (c.isLetterOrNumber())
            compact += c;
    }
    return compact;
}

QStringList parameterTableTitles()
{
    QStringList titles;
    for (ParameterKind kind : parameterKinds())
        titles << parameterTableTitle(kind);
    return titles;
}

const ParameterTable* findParameterTable(const QString& name)
{
    const QString wanted = compactName(name);
    // A name with no letters or digits, such as "--", matches no table.
    if (wanted.isEmpty())
        return nullptr;
    for (ParameterKind kind : parameterKinds()) {
        if (compactName(parameterTableTitle(kind)) == wanted ||
            compactName(parameterTableName(kind)) == wanted)
            return &parameterTable(kind);
    }
    return nullptr;
}

const ParameterTable& requireParameterTable(const QString& name)
{
    if (const ParameterTable* table = findParameterTable(name))
        return *table;
    // Suggest among both spellings, and name each table by its window title.
    QStringList candidates;
    for (ParameterKind kind : parameterKinds())
        candidates << parameterTableTitle(kind) << parameterTableName(kind);
    QStringList titles;
    // Each close candidate is a table's own title or stored name, so findParameterTable finds it.
    // The titles are deduplicated because both spellings of one table may come close.
    for (const QString& close : closestNames(name, candidates)) {
        const QString title = findParameterTable(close)->title;
        if (!titles.contains(title))
            titles << title;
    }
    throw UsageError(
        QStringLiteral("Unknown table '%1' (one of: %2).%3")
            .arg(name, parameterTableTitles().join(QStringLiteral(", ")),
                 titles.isEmpty() ? QString() : QStringLiteral(" Did you mean %1?").arg(quotedList(titles))));
}

QStringList closestNames(const QString& typed, const QStringList& candidates)
{
    const QString wanted = typed.toCaseFolded().trimmed();
    if (wanted.isEmpty())
        return {};
    // Up to a third of the letters may be wrong (at least one, at most four).
    const int limit = std::clamp(int(wanted.size()) / 3, 1, 4);
    struct Match {
        int score;
        QString name;
    };
    QList<Match> matches;
    QSet<QString> seen;
    for (const QString& candidate : candidates) {
        const QString folded = candidate.toCaseFolded();
        // Candidates that differ only in letter case are suggested once, in the first matching
        // spelling.
        if (seen.contains(folded))
            continue;
        int score = editDistance(wanted, folded, limit);
        // A name that begins with what was typed is as good as one letter off.
        if (score > limit && wanted.size() >= 3 && folded.startsWith(wanted))
            score = limit;
        if (score <= limit) {
            seen.insert(folded);
            matches << Match{score, candidate};
        }
    }
    // Among equal scores the stable sort keeps the candidates' given order.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const Match& a, const Match& b) { return a.score < b.score; });
    QStringList names;
    for (const Match& match : matches) {
        // At most three names are kept, all within one of the best score.
        if (names.size() == 3 || match.score > matches.first().score + 1)
            break;
        names << match.name;
    }
    return names;
}

QString didYouMean(const QString& typed, const QStringList& candidates)
{
    const QStringList names = closestNames(typed, candidates);
    return names.isEmpty() ? QString() : QStringLiteral(" Did you mean %1?").arg(quotedList(names));
}

// Chemicals go through chemicalIdByName, which handles synonyms and CAS numbers. Other kinds are
// matched by exact name with LookupCode, where a negative id means not found.
int itemIdByName(Database& db, ItemKind kind, const QString& name)
{
    if (kind == ItemKind::Chemical)
        return chemicalIdByName(db, name);
    const ItemCatalogue& catalogue = catalogueOf(kind);
    const QString trimmed = name.trimmed();
    const int id = LookupCode(db, catalogue.nameColumn, trimmed, catalogue.table);
    if (id >= 0)
        return id;
    throw UsageError(
        QStringLiteral("No %1 named '%2'.%3")
            .arg(catalogue.kindName.toLower(), trimmed, didYouMean(trimmed, catalogueNames(db, catalogue))));
}

} // namespace strativa::cli
