/*
 * Stores structured references in REFERENCE and ReferenceAuthor and loads them back. Every write
 * first passes the record through recordForStorage, then runs inside a WriteTransaction.
 * saveReferenceRecord and insertReference reject a DOI held by another row through requireFreeDoi.
 * addReferences instead checks each record against a SameWorkIndex, which is filled from the
 * stored rows and grows with every record the call adds. kFieldColumns fixes the column order that
 * fieldValues, recordOfRow and the insert and update statements share. Reads fetch rows and their
 * authors in chunks of keys written into the statement text.
 */
#include "ReferenceStore.h"

#include "Database.h"
#include "Error.h"
#include "NameKeys.h"
#include "ParameterTables.h"
#include "QueryHelpers.h"
#include "WriteTransaction.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace strativa {

namespace {

// This order must match fieldValues, recordOfRow and the positional placeholders of the INSERT in
// storeNew and of the UPDATE.
const QString kFieldColumns = QStringLiteral(
    "Reference, Doi, EntryType, Year, Title, Container, Volume, Issue, Pages, Publisher, ReportNumber, Url");

QVariant textOrNull(const QString& text)
{
    // An empty text is stored as a typed NULL, which toString reads back as an empty string, so a
    // field round-trips.
    return text.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(text);
}

// The values of kFieldColumns, in order.
QVariantList fieldValues(const ReferenceRecord& r)
{
    // A reference without fields keeps no entry type, like one written before the fields existed.
    const QString entryType =
        r.hasFields() || r.type != ReferenceEntryType::Other ? referenceEntryTypeName(r.type) : QString();
    // A missing year is written as a NULL of integer type.
    return {textOrNull(r.citation),     textOrNull(r.doi),
            textOrNull(entryType),      r.year ? QVariant(*r.year) : QVariant(QMetaType::fromType<int>()),
            textOrNull(r.title),        textOrNull(r.container),
            textOrNull(r.volume),       textOrNull(r.issue),
            textOrNull(r.pages),        textOrNull(r.publisher),
            textOrNull(r.reportNumber), textOrNull(r.url)};
}

// A record from a row whose columns from first on are kFieldColumns.
ReferenceRecord recordOfRow(const QSqlQuery& query, int first)
{
    ReferenceRecord r;
    // A NULL column reads as an empty string, which matches how textOrNull wrote it.
    auto text = [&](int column) { return query.value(first + column).toString(); };
    r.citation = text(0);
    r.doi = text(1);
    // A NULL or unknown entry type reads as Other.
    r.type = referenceEntryTypeFromName(text(2)).value_or(ReferenceEntryType::Other);
    if (!query.value(first + 3).isNull())
        r.year = query.value(first + 3).toInt();
    r.title = text(4);
    r.container = text(5);
    r.volume = text(6);
    r.issue = text(7);
    r.pages = text(8);
    r.publisher = text(9);
    r.reportNumber = text(10);
    r.url = text(11);
    return r;
}

// Adds an author row (ReferenceID, Position, Family, Given) to its record.
void addAuthorOfRow(ReferenceRecord& r, const QSqlQuery& query)
{
    // A row with both names NULL is the "and others" marker that writeAuthors puts last. A row
    // with only one name NULL is a real author, and its NULL name reads as empty.
    if (query.value(2).isNull() && query.value(3).isNull()) {
        r.moreAuthors = true;
        return;
    }
    r.authors.append({query.value(2).toString(), query.value(3).toString()});
}

void writeAuthors(Database& db, int referenceId, const ReferenceRecord& r)
{
    // The old rows are deleted first, so a shorter list leaves no stale positions; positions are
    // numbered from 1.
    ExecuteSql(db, QStringLiteral("DELETE FROM ReferenceAuthor WHERE ReferenceID = ?"), {referenceId});
    const QString insert = QStringLiteral(
        "INSERT INTO ReferenceAuthor (ReferenceID, Position, Family, Given) VALUES (?, ?, ?, ?)");
    int position = 0;
    for (const ReferenceAuthor& author : r.authors)
        ExecuteSql(db, insert,
                   {referenceId, ++position, textOrNull(author.family), textOrNull(author.given)});
    // The marker takes the position after the last author.
    if (r.moreAuthors)
        ExecuteSql(db, insert,
                   {referenceId, ++position, QVariant(QMetaType::fromType<QString>()),
                    QVariant(QMetaType::fromType<QString>())});
}

void requireFreeDoi(Database& db, const QString& doi, int referenceId)
{
    if (doi.isEmpty())
        return;
    // A negative holder means no other reference has this DOI. The error names the other
    // reference's citation, or its key when it cannot be loaded.
    const int holder = referenceWithDoi(db, doi, referenceId);
    if (holder < 0)
        return;
    const std::optional<ReferenceRecord> other = loadReferenceRecord(db, holder);
    throw Error(QStringLiteral("The DOI %1 is already stored with the reference \"%2\".")
                    .arg(doi, other ? other->citation : QString::number(holder)));
}

int storeNew(Database& db, const ReferenceRecord& r, const QString& type)
{
    const int id = NextId(db, QStringLiteral("ReferenceID"), QStringLiteral("REFERENCE"));
    // The list holds the key, the type, the twelve field values and the NameKey, filling the
    // fifteen placeholders. values.at(2) is the citation, the first of fieldValues.
    QVariantList values{id, type};
    values << fieldValues(r) << nameKeyOf(values.at(2));
    ExecuteSql(
        db,
        QStringLiteral("INSERT INTO REFERENCE (ReferenceID, Type, %1, NameKey) VALUES (?, ?, ?, ?, ?, ?, ?, "
                       "?, ?, ?, ?, ?, ?, ?, ?)")
            .arg(kFieldColumns),
        values);
    writeAuthors(db, id, r);
    return id;
}

QString idList(const QList<int>& ids)
{
    QStringList texts;
    texts.reserve(ids.size());
    // The keys are integers, so the joined text holds only digits, minus signs and commas.
    for (int id : ids)
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

// The index of a result column by name, letter case ignored (a server folds unquoted names).
int columnOf(const QSqlQuery& query, const QString& name)
{
    const QSqlRecord record = query.record();
    for (int i = 0; i < record.count(); ++i)
        if (record.fieldName(i).compare(name, Qt::CaseInsensitive) == 0)
            return i;
    throw Error(QStringLiteral("The query has no column %1.").arg(name));
}

// Keys of references stored and added so far, for the duplicate rule of sameReference without
// comparing every pair.
class SameWorkIndex {
public:
    // storedId names a stored reference, index names an earlier record of the same call, and the
    // unused one stays at -1.
    struct Holder {
        int storedId = -1;
        QString citation;
        int index = -1;
    };

    // The holder of a reference that is the same work as r, if any.
    std::optional<Holder> find(const ReferenceRecord& r) const
    {
        // This mirrors sameReference: a DOI is looked up first among all DOIs. Failing that, the
        // key or, when there is no key, the citation is tried.
        const QString key = authorYearTitleKey(r);
        const QString citation = citationKey(r.citation);
        const QHash<QString, Holder>* map = nullptr;
        QString lookup;
        if (!r.doi.isEmpty()) {
            if (const auto it = byDoi_.constFind(doiKey(r.doi)); it != byDoi_.constEnd())
                return *it;
            // Against references without a DOI only: two different DOIs are two works.
            map = key.isEmpty() ? &byCitationNoDoi_ : &byKeyNoDoi_;
            lookup = key.isEmpty() ? citation : key;
        } else {
            // A record without a DOI is compared against every reference, with or without a DOI,
            // because sameReference falls through to the key when one side lacks a DOI.
            map = key.isEmpty() ? &byCitation_ : &byKey_;
            lookup = key.isEmpty() ? citation : key;
        }
        // No key and an empty citation never match, as in sameReference.
        if (lookup.isEmpty())
            return std::nullopt;
        if (const auto it = map->constFind(lookup); it != map->constEnd())
            return *it;
        return std::nullopt;
    }

    void add(const ReferenceRecord& r, const Holder& holder)
    {
        const QString key = authorYearTitleKey(r);
        const QString citation = citationKey(r.citation);
        const bool doi = !r.doi.isEmpty();
        // A DOI is always indexed. The key goes into both key maps, or only byKey_ when a DOI is
        // present. A citation is indexed only when there is no key, because a key on either side
        // decides sameness.
        if (doi)
            keepFirst(byDoi_, doiKey(r.doi), holder);
        if (!key.isEmpty()) {
            keepFirst(byKey_, key, holder);
            if (!doi)
                keepFirst(byKeyNoDoi_, key, holder);
        } else if (!citation.isEmpty()) {
            keepFirst(byCitation_, citation, holder);
            if (!doi)
                keepFirst(byCitationNoDoi_, citation, holder);
        }
    }

private:
    // A duplicate names the first reference of its work.
    static void keepFirst(QHash<QString, Holder>& map, const QString& key, const Holder& holder)
    {
        // The first holder stays, so every duplicate names the earliest reference of its work.
        if (!map.contains(key))
            map.insert(key, holder);
    }

    QHash<QString, Holder> byDoi_, byKey_, byKeyNoDoi_, byCitation_, byCitationNoDoi_;
};

void loadStoredWorks(Database& db, SameWorkIndex& index)
{
    // Rows come ordered by key and position, so the first row kept per reference is its first
    // author that has a family name; marker rows have none and are skipped.
    QHash<int, QString> firstFamily;
    QSqlQuery authors = RunQuery(
        db, QStringLiteral("SELECT ReferenceID, Family FROM ReferenceAuthor WHERE Family IS NOT NULL "
                           "ORDER BY ReferenceID, Position"));
    while (authors.next()) {
        const int id = authors.value(0).toInt();
        if (!firstFamily.contains(id))
            firstFamily.insert(id, authors.value(1).toString());
    }
    QSqlQuery rows = RunQuery(
        db, QStringLiteral(
                "SELECT ReferenceID, Reference, Doi, Year, Title FROM REFERENCE ORDER BY ReferenceID"));
    // Only the columns that the keys use are read. Given names are not needed because the key uses
    // only the family name.
    while (rows.next()) {
        ReferenceRecord r;
        const int id = rows.value(0).toInt();
        r.citation = rows.value(1).toString();
        r.doi = rows.value(2).toString();
        if (!rows.value(3).isNull())
            r.year = rows.value(3).toInt();
        r.title = rows.value(4).toString();
        if (const auto it = firstFamily.constFind(id); it != firstFamily.constEnd())
            r.authors.append({*it, QString()});
        // Index -1 marks the holder as a stored reference rather than a record of this call.
        index.add(r, {id, r.citation, -1});
    }
}

} // namespace

ReferenceRecord recordForStorage(const ReferenceRecord& record)
{
    ReferenceRecord r = record;
    // The DOI is not in this list because normalizeDoi trims it below.
    for (QString* text : {&r.citation, &r.title, &r.container, &r.volume, &r.issue, &r.pages, &r.publisher,
                          &r.reportNumber, &r.url})
        *text = text->trimmed();
    for (ReferenceAuthor& author : r.authors) {
        author.family = author.family.trimmed();
        author.given = author.given.trimmed();
    }
    // An author with both names empty would be written as two NULLs, which would read back as the
    // "and others" marker.
    r.authors.removeIf([](const ReferenceAuthor& a) { return a.family.isEmpty() && a.given.isEmpty(); });
    r.doi = normalizeDoi(r.doi);
    // The message shows the DOI as it was given, trimmed, not its bare form.
    if (!r.doi.isEmpty() && !isValidDoi(r.doi))
        throw Error(QStringLiteral("\"%1\" is not a DOI: a DOI reads 10.NNNN/... (for example "
                                   "10.1029/WR012i003p00423).")
                        .arg(record.doi.trimmed()));
    // A citation is composed only when there are fields to compose it from; a record with neither
    // keeps an empty citation.
    if (r.citation.isEmpty() && r.hasFields())
        r.citation = composeCitation(r);
    return r;
}

std::optional<ReferenceRecord> loadReferenceRecord(Database& db, int referenceId)
{
    const QList<ReferenceRecord> records = loadReferenceRecords(db, {referenceId});
    if (records.isEmpty())
        return std::nullopt;
    return records.first();
}

QList<ReferenceRecord> loadReferenceRecords(Database& db, const QList<int>& referenceIds)
{
    QHash<int, ReferenceRecord> found;
    // Keys go into the statement text (integers only), a bounded number at a time.
    constexpr qsizetype kChunk = 500;
    for (qsizetype start = 0; start < referenceIds.size(); start += kChunk) {
        const QString ids = idList(referenceIds.mid(start, kChunk));
        QSqlQuery rows =
            RunQuery(db, QStringLiteral("SELECT ReferenceID, %1 FROM REFERENCE WHERE ReferenceID IN (%2)")
                             .arg(kFieldColumns, ids));
        while (rows.next())
            found.insert(rows.value(0).toInt(), recordOfRow(rows, 1));
        QSqlQuery authors = RunQuery(db, QStringLiteral("SELECT ReferenceID, Position, Family, Given FROM "
                                                        "ReferenceAuthor WHERE ReferenceID IN (%1) "
                                                        "ORDER BY ReferenceID, Position")
                                             .arg(ids));
        // Authors arrive ordered by position, so appending keeps their order.
        while (authors.next()) {
            const auto it = found.find(authors.value(0).toInt());
            if (it != found.end())
                addAuthorOfRow(*it, authors);
        }
    }
    QList<ReferenceRecord> records;
    records.reserve(referenceIds.size());
    for (int id : referenceIds)
        if (const auto it = found.constFind(id); it != found.constEnd())
            records.append(*it);
    return records;
}

int referenceWithDoi(Database& db, const QString& doi, int exceptId)
{
    const QString bare = normalizeDoi(doi);
    if (bare.isEmpty())
        return -1;
    // lower() on both sides makes the match ignore case. exceptId leaves out the reference being
    // saved, and the lowest matching key is returned.
    QSqlQuery query =
        RunQuery(db,
                 QStringLiteral("SELECT ReferenceID FROM REFERENCE WHERE Doi IS NOT NULL AND "
                                "lower(Doi) = lower(?) AND ReferenceID <> ? ORDER BY ReferenceID"),
                 {bare, exceptId});
    return query.next() ? query.value(0).toInt() : -1;
}

void saveReferenceRecord(Database& db, int referenceId, const ReferenceRecord& record)
{
    // The record is prepared before the transaction opens, so an invalid DOI throws before
    // anything is written.
    const ReferenceRecord r = recordForStorage(record);
    WriteTransaction transaction(db.connection());
    if (!RecordExists(db, QStringLiteral("ReferenceID"), referenceId, QStringLiteral("REFERENCE")))
        throw Error(QStringLiteral("There is no reference with the key %1.").arg(referenceId));
    requireFreeDoi(db, r.doi, referenceId);
    QVariantList values = fieldValues(r);
    // The NameKey comes from the citation (values.at(0)), and the key closes the list for the
    // WHERE clause.
    values << nameKeyOf(values.at(0)) << referenceId;
    ExecuteSql(
        db,
        QStringLiteral("UPDATE REFERENCE SET Reference = ?, Doi = ?, EntryType = ?, Year = ?, Title = ?, "
                       "Container = ?, Volume = ?, Issue = ?, Pages = ?, Publisher = ?, ReportNumber = ?, "
                       "Url = ?, NameKey = ? WHERE ReferenceID = ?"),
        values);
    writeAuthors(db, referenceId, r);
    transaction.commit();
}

int insertReference(Database& db, const ReferenceRecord& record, const QString& type)
{
    const ReferenceRecord r = recordForStorage(record);
    WriteTransaction transaction(db.connection());
    requireFreeDoi(db, r.doi, -1);
    const int id = storeNew(db, r, type);
    transaction.commit();
    return id;
}

ReferenceAddResult addReferences(Database& db, const QList<ReferenceRecord>& records, const QString& type)
{
    // Every record is prepared before the transaction, so one invalid DOI throws before any write.
    QList<ReferenceRecord> prepared;
    prepared.reserve(records.size());
    for (const ReferenceRecord& record : records)
        prepared.append(recordForStorage(record));

    ReferenceAddResult result;
    WriteTransaction transaction(db.connection());
    SameWorkIndex index;
    loadStoredWorks(db, index);
    // Each record is either stored or reported, so ids holds exactly one entry per record, in
    // order.
    for (int i = 0; i < prepared.size(); ++i) {
        const ReferenceRecord& r = prepared.at(i);
        if (const std::optional<SameWorkIndex::Holder> holder = index.find(r)) {
            result.ids.append(-1);
            result.duplicates.append({i, holder->storedId, holder->citation, holder->index});
            continue;
        }
        result.ids.append(storeNew(db, r, type));
        // Indexing each added record lets later records of the same call be matched against it.
        index.add(r, {-1, r.citation, i});
    }
    transaction.commit();
    return result;
}

QList<int> referenceIdsOfType(Database& db, const QString& type)
{
    // A type code also lists the references whose type is empty or NULL, which are the ones
    // insertReference stored for every type.
    QSqlQuery query =
        type.isEmpty()
            ? RunQuery(db, QStringLiteral("SELECT ReferenceID FROM REFERENCE ORDER BY ReferenceID"))
            : RunQuery(
                  db,
                  QStringLiteral("SELECT ReferenceID FROM REFERENCE WHERE Type = ? OR Type = '' OR Type IS "
                                 "NULL ORDER BY ReferenceID"),
                  {type});
    QList<int> ids;
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

QList<int> referenceIdsOfRows(Database& db, const ParameterTable& table, const QStringList& valueQueryLines)
{
    QSet<int> ids;
    QSqlQuery rows = RunQuery(db, valueQueryLines.join(QLatin1Char('\n')));
    if (!table.referenceColumn.isEmpty()) {
        // NULL references are skipped, and the set keeps each key once before sorting.
        const int column = columnOf(rows, table.referenceColumn);
        while (rows.next())
            if (!rows.value(column).isNull())
                ids.insert(rows.value(column).toInt());
    } else {
        const int column = columnOf(rows, table.rowIdColumn);
        QList<int> rowIds;
        while (rows.next())
            rowIds.append(rows.value(column).toInt());
        // referenceIdsLinkedTo already returns distinct, sorted keys.
        return referenceIdsLinkedTo(db, rowIds);
    }
    QList<int> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

QList<int> referenceIdsLinkedTo(Database& db, const QList<int>& rowIds)
{
    QSet<int> ids;
    constexpr qsizetype kChunk = 500;
    for (qsizetype start = 0; start < rowIds.size(); start += kChunk) {
        // Keys go in chunks of 500, and the set removes keys repeated across chunks.
        QSqlQuery links = RunQuery(
            db, QStringLiteral("SELECT ReferenceID FROM EPA_REF WHERE EPAPriorityPollutantsID IN (%1)")
                    .arg(idList(rowIds.mid(start, kChunk))));
        while (links.next())
            ids.insert(links.value(0).toInt());
    }
    QList<int> sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    return sorted;
}

} // namespace strativa
