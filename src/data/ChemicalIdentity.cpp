/*
 * Reads and changes a chemical's CAS number and synonyms, and resolves typed text to a chemical.
 * The setters open a WriteTransaction first, then run the same checks that checkChemicalIdentity
 * runs without writing, and only then update, so a refused value throws Error before commit is
 * reached. The checks lean on lookups that find another chemical by name, synonym or CAS number,
 * leaving out the chemical being edited by its key. findChemical tries its lookups in a fixed
 * order and passes their rows through addMatches and matchOf, which turn the distinct keys found
 * into one match, an ambiguous one, or none.
 */
#include "ChemicalIdentity.h"

#include "Database.h"
#include "Error.h"
#include "NameFolding.h"
#include "NameKeys.h"
#include "QueryHelpers.h"
#include "WriteTransaction.h"
#include "calc/CasNumber.h"

#include <QSet>

namespace strativa {

namespace {

// The setters use this both for their messages and as the name their checks compare against. An
// unknown key throws here, before any write.
QString chemicalName(Database& db, int chemicalId)
{
    QSqlQuery query =
        RunQuery(db, QStringLiteral("SELECT Chemical FROM CHEMICAL WHERE Cod_Chemical = ?"), {chemicalId});
    if (!query.next())
        throw Error(QStringLiteral("The chemical with the code %1 is not in the database.").arg(chemicalId));
    return query.value(0).toString();
}

// The first chemical other than exceptId whose name is text; -1 and "" when none.
QPair<int, QString> otherChemicalNamed(Database& db, const QString& text, int exceptId)
{
    // nameCondition supplies the SQL text and its bound values. exceptId is appended last to fill
    // the final placeholder.
    const NameCondition named = nameCondition(db, QStringLiteral("CHEMICAL"), text);
    QSqlQuery query = RunQuery(db,
                               QStringLiteral("SELECT Cod_Chemical, Chemical FROM CHEMICAL WHERE %1 AND "
                                              "Cod_Chemical <> ? ORDER BY Cod_Chemical")
                                   .arg(named.sql),
                               named.values + QVariantList{exceptId});
    // Only the lowest key is reported, since the ORDER BY puts it first. The callers only need to
    // know that some other chemical holds the text.
    if (query.next())
        return {query.value(0).toInt(), query.value(1).toString()};
    return {-1, QString()};
}

// The first chemical other than exceptId that has text as a synonym.
QPair<int, QString> otherChemicalWithSynonym(Database& db, const QString& text, int exceptId)
{
    // Same shape as otherChemicalNamed, but searches the synonym table and reports the chemical
    // that owns the synonym.
    const NameCondition named = nameCondition(db, QStringLiteral("ChemicalSynonym"), text);
    QSqlQuery query =
        RunQuery(db,
                 QStringLiteral("SELECT CHEMICAL.Cod_Chemical, CHEMICAL.Chemical FROM ChemicalSynonym "
                                "INNER JOIN CHEMICAL ON CHEMICAL.Cod_Chemical = ChemicalSynonym.ChemicalId "
                                "WHERE %1 AND ChemicalSynonym.ChemicalId <> ? "
                                "ORDER BY CHEMICAL.Cod_Chemical")
                     .arg(named.sql),
                 named.values + QVariantList{exceptId});
    if (query.next())
        return {query.value(0).toInt(), query.value(1).toString()};
    return {-1, QString()};
}

QString quoted(const QString& text)
{
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

// Throws Error when number (trimmed; empty is fine) is malformed or another chemical's.
void checkCas(Database& db, int chemicalId, const QString& name, const QString& number)
{
    // An empty number means no CAS number at all, so neither its format nor its uniqueness is
    // checked.
    if (number.isEmpty())
        return;
    const CasCheck check = checkCasNumber(number);
    if (!check.valid())
        throw Error(QStringLiteral("The CAS number %1 is wrong at position %2: %3.")
                        .arg(quoted(number))
                        .arg(check.position)
                        .arg(check.what));
    // The chemical's own key is left out, so saving its unchanged number is not reported as a
    // clash.
    QSqlQuery other =
        RunQuery(db, QStringLiteral("SELECT Chemical FROM CHEMICAL WHERE CAS = ? AND Cod_Chemical <> ?"),
                 {number, chemicalId});
    if (other.next())
        throw Error(QStringLiteral("The CAS number %1 can not be given to %2 because the chemical %3 "
                                   "already has it.")
                        .arg(number, quoted(name.trimmed()), quoted(other.value(0).toString())));
}

// The synonyms to store: trimmed, without empty ones, repeats and the name itself. Throws Error
// for one that is another chemical's name or synonym.
QStringList checkedSynonyms(Database& db, int chemicalId, const QString& name, const QStringList& synonyms)
{
    QStringList kept;
    // The name is seeded into the set, so a synonym that folds to it is dropped silently rather
    // than refused. For example, name "Benzene" with synonyms {" benzene", "Benzol", "BENZOL", ""}
    // keeps only {"Benzol"}, letter case being ignored as the header states.
    QSet<QString> seen{foldName(name.trimmed())};
    for (const QString& synonym : synonyms) {
        const QString text = synonym.trimmed();
        // Blanks and repeats are skipped before the length and database checks, so only the first
        // spelling of a repeated synonym is checked and kept.
        if (text.isEmpty() || seen.contains(foldName(text)))
            continue;
        seen.insert(foldName(text));
        // The message quotes only the first 60 characters, so a 300-character synonym reports a
        // short excerpt and the count 300.
        if (text.size() > 255)
            throw Error(QStringLiteral("The synonym %1 has %2 characters; at most 255 can be stored.")
                            .arg(quoted(text.left(60) + QStringLiteral("…")))
                            .arg(text.size()));
        const auto named = otherChemicalNamed(db, text, chemicalId);
        if (named.first >= 0)
            throw Error(QStringLiteral("The synonym %1 can not be included because it is the name of the "
                                       "chemical %2.")
                            .arg(quoted(text), quoted(named.second)));
        const auto other = otherChemicalWithSynonym(db, text, chemicalId);
        if (other.first >= 0)
            throw Error(QStringLiteral("The synonym %1 can not be included because it is a synonym of the "
                                       "chemical %2.")
                            .arg(quoted(text), quoted(other.second)));
        kept << text;
    }
    return kept;
}

// Gathers distinct chemical keys with their names, in row order. A chemical reached by several
// rows, such as two synonyms that fold alike, is counted once, and matched keeps the third column
// of the first row only.
void addMatches(QSqlQuery& query, QList<int>& ids, QStringList& names, QString* matched)
{
    while (query.next()) {
        const int id = query.value(0).toInt();
        if (ids.contains(id))
            continue;
        ids << id;
        names << query.value(1).toString();
        if (matched && matched->isEmpty())
            *matched = query.value(2).toString();
    }
}

// One distinct key gives a full match of kind by. More than one gives Ambiguous with ids and names
// filled, but id stays -1 and matched stays empty. No key gives the default None.
ChemicalMatch matchOf(ChemicalMatch::By by, const QList<int>& ids, const QStringList& names,
                      const QString& matched)
{
    ChemicalMatch match;
    if (ids.isEmpty())
        return match;
    match.ids = ids;
    match.names = names;
    if (ids.size() > 1) {
        match.by = ChemicalMatch::Ambiguous;
        return match;
    }
    match.by = by;
    match.id = ids.first();
    match.name = names.first();
    match.matched = matched;
    return match;
}

} // namespace

QString chemicalCas(Database& db, int chemicalId)
{
    QSqlQuery query =
        RunQuery(db, QStringLiteral("SELECT CAS FROM CHEMICAL WHERE Cod_Chemical = ?"), {chemicalId});
    // A NULL CAS and an unknown key both read as "".
    return query.next() ? query.value(0).toString() : QString();
}

QStringList chemicalSynonyms(Database& db, int chemicalId)
{
    QSqlQuery query = RunQuery(db,
                               QStringLiteral("SELECT Synonym FROM ChemicalSynonym WHERE ChemicalId = ? "
                                              "ORDER BY ChemicalSynonymID"),
                               {chemicalId});
    QStringList synonyms;
    while (query.next())
        synonyms << query.value(0).toString();
    return synonyms;
}

QHash<int, QStringList> allChemicalSynonyms(Database& db)
{
    QSqlQuery query = RunQuery(
        db, QStringLiteral(
                "SELECT ChemicalId, Synonym FROM ChemicalSynonym ORDER BY ChemicalId, ChemicalSynonymID"));
    QHash<int, QStringList> synonyms;
    while (query.next())
        synonyms[query.value(0).toInt()] << query.value(1).toString();
    return synonyms;
}

void setChemicalCas(Database& db, int chemicalId, const QString& cas)
{
    const QString number = cas.trimmed();
    // The transaction is opened before the check, so the uniqueness test and the update run inside
    // it. If chemicalName or checkCas throws, commit is never reached.
    WriteTransaction transaction(db.connection());
    checkCas(db, chemicalId, chemicalName(db, chemicalId), number);
    // An empty number is stored as NULL, not as "".
    ExecuteSql(db, QStringLiteral("UPDATE CHEMICAL SET CAS = ? WHERE Cod_Chemical = ?"),
               {number.isEmpty() ? QVariant() : QVariant(number), chemicalId});
    transaction.commit();
}

void setChemicalSynonyms(Database& db, int chemicalId, const QStringList& synonyms)
{
    WriteTransaction transaction(db.connection());
    // Every check runs before the delete, so a refused list leaves the old synonyms in place.
    const QStringList kept = checkedSynonyms(db, chemicalId, chemicalName(db, chemicalId), synonyms);
    // The existing synonyms are removed wholesale and the kept list is inserted in order.
    // chemicalSynonyms reads them back by ChemicalSynonymID.
    DeleteWhere(db, QStringLiteral("ChemicalId"), chemicalId, QStringLiteral("ChemicalSynonym"));
    for (const QString& text : kept) {
        // A key is asked for each row after the previous row's insert.
        const int id = NextId(db, QStringLiteral("ChemicalSynonymID"), QStringLiteral("ChemicalSynonym"));
        ExecuteSql(
            db,
            QStringLiteral("INSERT INTO ChemicalSynonym (ChemicalSynonymID, ChemicalId, Synonym, NameKey) "
                           "VALUES (?, ?, ?, ?)"),
            {id, chemicalId, text, nameKeyOf(text)});
    }
    transaction.commit();
}

void checkChemicalIdentity(Database& db, int chemicalId, const QString& name, const QString& cas,
                           const QStringList& synonyms)
{
    // The order is the name first (refused if it is another chemical's synonym), then the CAS
    // number, then the synonyms. The list from checkedSynonyms is discarded because nothing is
    // written.
    checkChemicalNameFree(db, name, chemicalId);
    // Trimmed here because checkCas takes the number already trimmed, as setChemicalCas passes it.
    checkCas(db, chemicalId, name, cas.trimmed());
    checkedSynonyms(db, chemicalId, name, synonyms);
}

void checkChemicalNameFree(Database& db, const QString& name, int exceptChemicalId)
{
    const QString text = name.trimmed();
    if (text.isEmpty())
        return;
    // Only synonyms are searched here, and a blank name is let through.
    const auto other = otherChemicalWithSynonym(db, text, exceptChemicalId);
    if (other.first >= 0)
        throw Error(QStringLiteral("The name %1 can not be included because it is a synonym of the "
                                   "chemical %2.")
                        .arg(quoted(text), quoted(other.second)));
}

QString joinSynonyms(const QStringList& synonyms)
{
    return synonyms.join(QStringLiteral("; "));
}

QStringList splitSynonyms(const QString& text)
{
    QStringList synonyms;
    // Blank pieces are dropped: "PCE; ;Perc;" gives {"PCE", "Perc"}, and joinSynonyms of that
    // gives "PCE; Perc".
    for (const QString& part : text.split(QLatin1Char(';'))) {
        const QString trimmed = part.trimmed();
        if (!trimmed.isEmpty())
            synonyms << trimmed;
    }
    return synonyms;
}

ChemicalMatch findChemical(Database& db, const QString& text)
{
    const QString typed = text.trimmed();
    // Blank text returns the default None. This also keeps front() below from reading an empty
    // string.
    if (typed.isEmpty())
        return {};
    const NameCondition name = nameCondition(db, QStringLiteral("CHEMICAL"), typed);
    const NameCondition synonym = nameCondition(db, QStringLiteral("ChemicalSynonym"), typed);
    struct Lookup {
        QString select; // chemical key, chemical name, the text matched
        QVariantList values;
        ChemicalMatch::By by;
        bool number; // asked only for a text that starts with a digit
    };
    // The array order is the order of preference: a text that is one chemical's name wins even if
    // it is also another chemical's synonym or number.
    const Lookup lookups[] = {
        {QStringLiteral("SELECT Cod_Chemical, Chemical, Chemical FROM CHEMICAL WHERE %1 "
                        "ORDER BY Cod_Chemical")
             .arg(name.sql),
         name.values, ChemicalMatch::Name, false},
        {QStringLiteral("SELECT CHEMICAL.Cod_Chemical, CHEMICAL.Chemical, ChemicalSynonym.Synonym "
                        "FROM ChemicalSynonym INNER JOIN CHEMICAL ON CHEMICAL.Cod_Chemical = "
                        "ChemicalSynonym.ChemicalId WHERE %1 ORDER BY CHEMICAL.Cod_Chemical")
             .arg(synonym.sql),
         synonym.values, ChemicalMatch::Synonym, false},
        {QStringLiteral(
             "SELECT Cod_Chemical, Chemical, CAS FROM CHEMICAL WHERE CAS = ? ORDER BY Cod_Chemical"),
         {typed},
         ChemicalMatch::Cas,
         true},
        // A number only the Chemical Properties rows record (one that disagreed on upgrade, say).
        {QStringLiteral("SELECT DISTINCT CHEMICAL.Cod_Chemical, CHEMICAL.Chemical, PriorityPollutants.CAS "
                        "FROM PriorityPollutants INNER JOIN CHEMICAL ON CHEMICAL.Cod_Chemical = "
                        "PriorityPollutants.ChemicalId WHERE PriorityPollutants.CAS = ? "
                        "ORDER BY CHEMICAL.Cod_Chemical"),
         {typed},
         ChemicalMatch::Cas,
         true},
    };
    // The two CAS lookups come last in the array, so breaking at the first one skips both for text
    // such as "benzene". Text such as "12-34-5" may run all four lookups.
    const bool number = typed.front().isDigit();
    for (const Lookup& lookup : lookups) {
        if (lookup.number && !number)
            break;
        QList<int> ids;
        QStringList names;
        QString matched;
        QSqlQuery query = RunQuery(db, lookup.select, lookup.values);
        addMatches(query, ids, names, &matched);
        // The first lookup that returns any row decides, and later lookups are not run. An
        // ambiguous name is therefore not settled by a synonym or a number.
        if (!ids.isEmpty())
            return matchOf(lookup.by, ids, names, matched);
    }
    return {};
}

QList<ChemicalName> allChemicalNames(Database& db)
{
    QList<ChemicalName> names;
    // Maps keys to names, so each synonym row can carry its chemical's name without a join.
    QHash<int, QString> chemicals;
    {
        QSqlQuery query = RunQuery(db, QStringLiteral("SELECT Cod_Chemical, Chemical FROM CHEMICAL"));
        while (query.next()) {
            const int id = query.value(0).toInt();
            const QString name = query.value(1).toString();
            chemicals.insert(id, name);
            // For a name entry, text and chemical are the same string.
            names << ChemicalName{name, id, name, false};
        }
    }
    QSqlQuery query = RunQuery(db, QStringLiteral("SELECT ChemicalId, Synonym FROM ChemicalSynonym "
                                                  "ORDER BY ChemicalId, ChemicalSynonymID"));
    while (query.next()) {
        const int id = query.value(0).toInt();
        // A synonym whose ChemicalId is not in CHEMICAL gets "" as its chemical, the default from
        // QHash::value.
        names << ChemicalName{query.value(1).toString(), id, chemicals.value(id), true};
    }
    // Names come first, in the engine's unspecified order, then synonyms grouped by chemical key
    // in entry order.
    return names;
}

} // namespace strativa
