/*
 * Tests the reference store: writing a ReferenceRecord with insertReference, reading it back with
 * loadReferenceRecord and loadReferenceRecords, replacing it with saveReferenceRecord, and adding
 * batches with addReferences, which reports duplicates instead of storing them. Other cases check
 * how DOIs are trimmed to their bare form and kept unique regardless of letter case, that a failed
 * batch leaves the tables as they were, which references a Type selects, and which references sit
 * behind the value rows of a parameter table. The helpers in the anonymous namespace build records
 * and count rows, and each test gets a fresh fixture per engine row.
 */
#include "DatabaseFixture.h"
#include "Error.h"
#include "data/Database.h"
#include "data/ParameterTables.h"
#include "data/QueryHelpers.h"
#include "data/ReferenceStore.h"

#include <QSqlQuery>
#include <QtTest>

using namespace strativa;

namespace {

// A record with every field set, three authors (one without a given name) and moreAuthors, so a
// round trip covers each column and the author rows.
ReferenceRecord fullArticle()
{
    ReferenceRecord r;
    r.type = ReferenceEntryType::Article;
    r.authors = {{QStringLiteral("Théis"), QStringLiteral("C. V.")},
                 {QStringLiteral("U.S. Geological Survey"), QString()},
                 {QStringLiteral("Müller"), QStringLiteral("Jörg")}};
    r.moreAuthors = true;
    r.year = 1935;
    r.title = QStringLiteral("The relation between the lowering of the piezometric surface");
    r.container = QStringLiteral("Transactions, American Geophysical Union");
    r.volume = QStringLiteral("16");
    r.issue = QStringLiteral("2");
    r.pages = QStringLiteral("519–524");
    r.publisher = QStringLiteral("AGU");
    r.reportNumber = QStringLiteral("R-1");
    r.url = QStringLiteral("https://example.org/theis");
    r.doi = QStringLiteral("10.1029/TR016i002p00519");
    return r;
}

// A book by one author with the given name A.; the DOI is empty unless one is passed.
ReferenceRecord work(const QString& family, int year, const QString& title, const QString& doi = {})
{
    ReferenceRecord r;
    r.type = ReferenceEntryType::Book;
    r.authors = {{family, QStringLiteral("A.")}};
    r.year = year;
    r.title = title;
    r.doi = doi;
    return r;
}

// A record holding only citation text, like a row written without any structured fields.
ReferenceRecord citationOnly(const QString& citation)
{
    ReferenceRecord r;
    r.citation = citation;
    return r;
}

// Runs sql with bound values and returns the first column of the first row as an int, or -1 when
// there is no row.
int count(Database& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery query = RunQuery(db, sql, values);
    return query.next() ? query.value(0).toInt() : -1;
}

} // namespace

class ReferenceStoreTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void fieldsAndAuthorsRoundTrip();
    void savingReplacesFieldsAndAuthors();
    void referenceWithoutFieldsReadsAsBefore();
    void emptyCitationIsComposed();
    void doiIsStoredBareAndChecked_data();
    void doiIsStoredBareAndChecked();
    void duplicatesAreReportedNotAdded_data();
    void duplicatesAreReportedNotAdded();
    void failingBatchAddsNothing();
    void referencesOfATypeIncludeUntyped();
    void referencesBehindAFilteredSelection();

private:
    std::unique_ptr<test::DatabaseFixture> f_;
};

void ReferenceStoreTest::initTestCase_data()
{
    test::addEngineRows();
}

void ReferenceStoreTest::init()
{
    f_ = std::make_unique<test::DatabaseFixture>();
}

void ReferenceStoreTest::cleanup()
{
    f_.reset();
}

void ReferenceStoreTest::fieldsAndAuthorsRoundTrip()
{
    const ReferenceRecord article = fullArticle();
    const int id = insertReference(f_->db, article, QStringLiteral("HL"));
    const std::optional<ReferenceRecord> loaded = loadReferenceRecord(f_->db, id);
    QVERIFY(loaded);
    ReferenceRecord expected = article;
    // fullArticle leaves citation empty, so the stored record carries the composed citation.
    expected.citation = composeCitation(article);
    QCOMPARE(loaded->citation, expected.citation);
    QVERIFY(*loaded == expected);
    // The type passed to insertReference lands in the Type column of REFERENCE.
    QCOMPARE(count(f_->db, "SELECT COUNT(*) FROM REFERENCE WHERE Type = 'HL' AND ReferenceID = ?", {id}), 1);
    // Three authors and the mark for the ones left out, in order.
    QCOMPARE(count(f_->db, "SELECT COUNT(*) FROM ReferenceAuthor WHERE ReferenceID = ?", {id}), 4);
    // An id without a row gives an empty optional, not an Error.
    QVERIFY(!loadReferenceRecord(f_->db, id + 100));
    // Several at once keep the order asked for and leave out unknown keys.
    const int second = insertReference(
        f_->db, work(QStringLiteral("Freeze"), 1979, QStringLiteral("Groundwater")), QStringLiteral("SP"));
    const QList<ReferenceRecord> both = loadReferenceRecords(f_->db, {second, id + 100, id});
    // The unknown id + 100 is dropped, leaving two records in the order second, then id.
    QCOMPARE(both.size(), 2);
    QCOMPARE(both.at(0).title, QStringLiteral("Groundwater"));
    QVERIFY(both.at(1) == expected);
}

void ReferenceStoreTest::savingReplacesFieldsAndAuthors()
{
    const int id = insertReference(f_->db, fullArticle(), QStringLiteral("HL"));
    ReferenceRecord changed = work(QStringLiteral("Freeze"), 1979, QStringLiteral("Groundwater"));
    changed.citation = QStringLiteral("Freeze & Cherry, Groundwater");
    // Saving replaces every field and the author list: the three authors and the more-authors mark
    // give way to the single author of changed.
    saveReferenceRecord(f_->db, id, changed);
    const std::optional<ReferenceRecord> loaded = loadReferenceRecord(f_->db, id);
    QVERIFY(loaded);
    QVERIFY(*loaded == changed);
    QCOMPARE(count(f_->db, "SELECT COUNT(*) FROM ReferenceAuthor WHERE ReferenceID = ?", {id}), 1);
    // Saving to an id without a row throws Error instead of creating one.
    QVERIFY_THROWS_EXCEPTION(Error, saveReferenceRecord(f_->db, id + 100, changed));
}

void ReferenceStoreTest::referenceWithoutFieldsReadsAsBefore()
{
    // Written straight into REFERENCE with only citation text and a type, like a row without
    // structured fields.
    ExecuteSql(f_->db, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (?, ?, ?)",
               {5, "Freeze, R.A., and Cherry, J.A., 1979, Groundwater", "SP"});
    const std::optional<ReferenceRecord> loaded = loadReferenceRecord(f_->db, 5);
    QVERIFY(loaded);
    // Such a row loads as a record holding just the citation, with hasFields false.
    QVERIFY(*loaded == citationOnly("Freeze, R.A., and Cherry, J.A., 1979, Groundwater"));
    QVERIFY(!loaded->hasFields());
    // Saved again unchanged, it stays a reference without fields: nothing but the citation is stored.
    saveReferenceRecord(f_->db, 5, *loaded);
    QCOMPARE(
        count(
            f_->db,
            "SELECT COUNT(*) FROM REFERENCE WHERE ReferenceID = 5 AND Doi IS NULL AND EntryType IS NULL AND "
            "Year IS NULL AND Title IS NULL AND Url IS NULL"),
        1);
}

void ReferenceStoreTest::emptyCitationIsComposed()
{
    // Two authors with full given names; the expected citation shortens them to initials, joins
    // the authors with &, and follows with the year in parentheses, the title and the publisher.
    ReferenceRecord book = work(QStringLiteral("Freeze"), 1979, QStringLiteral("Groundwater"));
    book.authors = {{QStringLiteral("Freeze"), QStringLiteral("R. Allan")},
                    {QStringLiteral("Cherry"), QStringLiteral("John A.")}};
    book.publisher = QStringLiteral("Prentice-Hall");
    // citation is left empty, so insertReference writes a composed citation into the Reference
    // column.
    const int id = insertReference(f_->db, book, QStringLiteral("SP"));
    QSqlQuery query = RunQuery(f_->db, "SELECT Reference FROM REFERENCE WHERE ReferenceID = ?", {id});
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toString(),
             QStringLiteral("Freeze, R.A. & Cherry, J.A. (1979) Groundwater. Prentice-Hall."));
}

void ReferenceStoreTest::doiIsStoredBareAndChecked_data()
{
    // stored is the bare DOI expected in the database; an empty value marks a DOI that must be
    // refused.
    QTest::addColumn<QString>("doi");
    QTest::addColumn<QString>("stored"); // empty: refused
    QTest::newRow("bare") << "10.1029/WR012i003p00423"
                          << "10.1029/WR012i003p00423";
    // Surrounding spaces and the resolver link prefix are stripped.
    QTest::newRow("as a link") << " https://doi.org/10.1029/WR012i003p00423 "
                               << "10.1029/WR012i003p00423";
    // A doi: prefix is stripped as well.
    QTest::newRow("doi: prefix") << "doi:10.1111/j.1745-6584.1990.tb02227.x"
                                 << "10.1111/j.1745-6584.1990.tb02227.x";
    // A DOI that does not start with 10. is refused.
    QTest::newRow("not a DOI") << "11.1029/x" << QString();
    // A registrant of only two digits is refused.
    QTest::newRow("short registrant") << "10.12/x" << QString();
    // A space inside the suffix is refused.
    QTest::newRow("space in suffix") << "10.1029/a b" << QString();
}

void ReferenceStoreTest::doiIsStoredBareAndChecked()
{
    QFETCH(QString, doi);
    QFETCH(QString, stored);
    ReferenceRecord r = work(QStringLiteral("Theis"), 1935, QStringLiteral("Relation"), doi);
    // A refused DOI throws from both insertReference and addReferences, and neither leaves a row
    // behind.
    if (stored.isEmpty()) {
        QVERIFY_THROWS_EXCEPTION(Error, insertReference(f_->db, r, QStringLiteral("HL")));
        QVERIFY_THROWS_EXCEPTION(Error, addReferences(f_->db, {r}, QStringLiteral("HL")));
        QCOMPARE(count(f_->db, "SELECT COUNT(*) FROM REFERENCE"), 0);
        return;
    }
    const int id = insertReference(f_->db, r, QStringLiteral("HL"));
    QCOMPARE(loadReferenceRecord(f_->db, id)->doi, stored);
    // referenceWithDoi finds the row whatever the letter case of the DOI asked for.
    QCOMPARE(referenceWithDoi(f_->db, stored.toUpper()), id);
    // The third argument leaves out that id, so searching with the reference's own row excluded
    // gives -1.
    QCOMPARE(referenceWithDoi(f_->db, stored, id), -1);

    // Another reference may not take the DOI in any letter case, by insert or by save.
    ReferenceRecord other = work(QStringLiteral("Other"), 2000, QStringLiteral("Else"), stored.toLower());
    // The Error message must contain the phrase saying the DOI is already stored with a reference.
    try {
        insertReference(f_->db, other, QStringLiteral("HL"));
        QFAIL("a DOI was stored twice");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(QStringLiteral("is already stored with the reference")),
                 qPrintable(e.message()));
    }
    // Without a DOI the same record is accepted, which gives a second reference for trying the
    // save path.
    other.doi.clear();
    const int otherId = insertReference(f_->db, other, QStringLiteral("HL"));
    other.doi = stored.toUpper();
    // Saving an upper-case copy of the first reference's DOI onto the other reference throws too.
    QVERIFY_THROWS_EXCEPTION(Error, saveReferenceRecord(f_->db, otherId, other));
    // The reference keeps its own DOI when saved again.
    saveReferenceRecord(f_->db, id, *loadReferenceRecord(f_->db, id));
    // The engine itself refuses a second row with the DOI in other letters.
    QVERIFY_THROWS_EXCEPTION(
        Error, ExecuteSql(f_->db, "INSERT INTO REFERENCE (ReferenceID, Reference, Doi) VALUES (?, ?, ?)",
                          {900, "x", stored.toLower()}));
}

// The stored records are inserted first, then batch is passed to addReferences; outcome says, per
// batch record, what the result must report.
void ReferenceStoreTest::duplicatesAreReportedNotAdded_data()
{
    using Records = QList<ReferenceRecord>;
    QTest::addColumn<Records>("stored");
    QTest::addColumn<Records>("batch");
    // Per batch record: "new", "stored N" (the Nth stored record, from 0) or "earlier N".
    QTest::addColumn<QStringList>("outcome");

    const ReferenceRecord theis = work(QStringLiteral("Theis"), 1935, QStringLiteral("The relation"),
                                       QStringLiteral("10.1029/TR016i002p00519"));
    // DOIs compare without letter case, so a different author, year and title still make this a
    // duplicate.
    QTest::newRow("same DOI in other letter case")
        << Records{theis}
        << Records{work(QStringLiteral("Other"), 1999, QStringLiteral("Other"),
                        QStringLiteral("10.1029/tr016I002P00519"))}
        << QStringList{"stored 0"};
    // Without DOIs a work is matched by author, year and title after letter case, spaces and
    // punctuation are folded away.
    QTest::newRow("same author, year and title without DOI, spelled differently")
        << Records{work(QStringLiteral("Freeze"), 1979, QStringLiteral("Groundwater: a text"))}
        << Records{work(QStringLiteral("FREEZE"), 1979, QStringLiteral("groundwater  -- A Text."))}
        << QStringList{"stored 0"};
    QTest::newRow("accents do not count")
        << Records{work(QStringLiteral("Théis"), 1935, QStringLiteral("Relation"))}
        << Records{work(QStringLiteral("Theis"), 1935, QStringLiteral("Relation"))}
        << QStringList{"stored 0"};
    // A DOI on one side only does not separate the works; author, year and title still match.
    QTest::newRow("new DOI, stored work without DOI")
        << Records{work(QStringLiteral("Freeze"), 1979, QStringLiteral("Groundwater"))}
        << Records{work(QStringLiteral("Freeze"), 1979, QStringLiteral("Groundwater"),
                        QStringLiteral("10.1000/fc1979"))}
        << QStringList{"stored 0"};
    // Two different DOIs outweigh a matching author, year and title.
    QTest::newRow("two different DOIs are two works")
        << Records{work(QStringLiteral("Freeze"), 1979, QStringLiteral("Groundwater"),
                        QStringLiteral("10.1000/a"))}
        << Records{work(QStringLiteral("Freeze"), 1979, QStringLiteral("Groundwater"),
                        QStringLiteral("10.1000/b"))}
        << QStringList{"new"};
    QTest::newRow("another year or title is another work")
        << Records{work(QStringLiteral("Freeze"), 1979, QStringLiteral("Groundwater"))}
        << Records{work(QStringLiteral("Freeze"), 1980, QStringLiteral("Groundwater")),
                   work(QStringLiteral("Freeze"), 1979, QStringLiteral("Groundwater II"))}
        << QStringList{"new", "new"};
    // Citation-only records compare by their folded text: case and punctuation go, but the other
    // year makes the second record new.
    QTest::newRow("citations without fields, folded")
        << Records{citationOnly(QStringLiteral("Domenico, P.A. (1990) Physical and Chemical Hydrogeology."))}
        << Records{citationOnly(QStringLiteral("domenico p a 1990 physical and chemical hydrogeology")),
                   citationOnly(QStringLiteral("Domenico, P.A. (1998) Physical and Chemical Hydrogeology."))}
        << QStringList{"stored 0", "new"};
    // Nothing is stored, so duplicates are found within the batch: the third matches the first by
    // its title in another case, and the fourth matches the second by DOI alone.
    QTest::newRow("the same work twice in one batch")
        << Records{}
        << Records{work(QStringLiteral("Fetter"), 1994, QStringLiteral("Applied Hydrogeology")),
                   work(QStringLiteral("Bear"), 1972, QStringLiteral("Dynamics"),
                        QStringLiteral("10.1000/bear")),
                   work(QStringLiteral("Fetter"), 1994, QStringLiteral("Applied hydrogeology")),
                   work(QStringLiteral("Nobody"), 2000, QStringLiteral("X"), QStringLiteral("10.1000/BEAR"))}
        << QStringList{"new", "new", "earlier 0", "earlier 1"};
}

void ReferenceStoreTest::duplicatesAreReportedNotAdded()
{
    using Records = QList<ReferenceRecord>;
    QFETCH(Records, stored);
    QFETCH(Records, batch);
    QFETCH(QStringList, outcome);
    QList<int> storedIds;
    // The stored records get Type SP and the batch AD, so the Type check below tells added rows
    // from stored ones.
    for (const ReferenceRecord& r : stored)
        storedIds << insertReference(f_->db, r, QStringLiteral("SP"));
    const int before = count(f_->db, "SELECT COUNT(*) FROM REFERENCE");

    // result.ids has one entry per batch record, the new id or a negative value for a duplicate;
    // the details of each duplicate are in result.duplicates, keyed by batch index.
    const ReferenceAddResult result = addReferences(f_->db, batch, QStringLiteral("AD"));
    QCOMPARE(result.ids.size(), batch.size());
    QStringList got;
    for (int i = 0; i < batch.size(); ++i) {
        if (result.ids.at(i) >= 0) {
            got << QStringLiteral("new");
            QCOMPARE(count(f_->db, "SELECT COUNT(*) FROM REFERENCE WHERE ReferenceID = ? AND Type = 'AD'",
                           {result.ids.at(i)}),
                     1);
            continue;
        }
        const auto it = std::find_if(result.duplicates.cbegin(), result.duplicates.cend(),
                                     [i](const ReferenceDuplicate& d) { return d.index == i; });
        QVERIFY(it != result.duplicates.cend());
        // A non-negative storedId means a match with a row already in the database; otherwise
        // earlierIndex points at an earlier record of the batch.
        if (it->storedId >= 0) {
            got << QStringLiteral("stored %1").arg(storedIds.indexOf(it->storedId));
            // The reported citation is the stored row's own citation.
            QCOMPARE(it->storedCitation, loadReferenceRecord(f_->db, it->storedId)->citation);
        } else {
            got << QStringLiteral("earlier %1").arg(it->earlierIndex);
        }
    }
    QCOMPARE(got, outcome);
    // The table grows by exactly result.added() rows.
    QCOMPARE(count(f_->db, "SELECT COUNT(*) FROM REFERENCE"), before + result.added());
}

void ReferenceStoreTest::failingBatchAddsNothing()
{
    insertReference(f_->db, work(QStringLiteral("Freeze"), 1979, QStringLiteral("Groundwater")),
                    QStringLiteral("SP"));
    // doi:12.3/x fails the DOI check and comes last, after two valid records.
    ReferenceRecord bad =
        work(QStringLiteral("Bad"), 2000, QStringLiteral("Bad"), QStringLiteral("doi:12.3/x"));
    QVERIFY_THROWS_EXCEPTION(
        Error,
        addReferences(f_->db,
                      {fullArticle(), work(QStringLiteral("Bear"), 1972, QStringLiteral("Dynamics")), bad},
                      QStringLiteral("SP")));
    // Only the reference inserted first remains, with its single author row, so the two valid
    // records of the failed batch were not kept either.
    QCOMPARE(count(f_->db, "SELECT COUNT(*) FROM REFERENCE"), 1);
    QCOMPARE(count(f_->db, "SELECT COUNT(*) FROM ReferenceAuthor"), 1);
}

void ReferenceStoreTest::referencesOfATypeIncludeUntyped()
{
    // The types are SP, HL, the empty string, NULL and a lower-case sp.
    ExecuteSql(f_->db,
               "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'a', 'SP'), (2, 'b', 'HL'), "
               "(3, 'c', ''), (4, 'd', NULL), (5, 'e', 'sp')");
    // SP selects the SP row, the untyped rows 3 and 4 and the lower-case row 5, in key order; HL
    // leaves out both spellings of SP.
    QCOMPARE(referenceIdsOfType(f_->db, QStringLiteral("SP")), (QList<int>{1, 3, 4, 5}));
    QCOMPARE(referenceIdsOfType(f_->db, QStringLiteral("HL")), (QList<int>{2, 3, 4}));
    // An empty type selects every reference.
    QCOMPARE(referenceIdsOfType(f_->db, QString()), (QList<int>{1, 2, 3, 4, 5}));
}

void ReferenceStoreTest::referencesBehindAFilteredSelection()
{
    ExecuteSql(f_->db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene'), (2, 'Toluene')");
    for (int id = 1; id <= 5; ++id)
        ExecuteSql(f_->db, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (?, ?, 'HL')",
                   {id, QStringLiteral("ref %1").arg(id)});
    // Benzene's half-lives cite 3 (twice) and 1; toluene's cite 2.
    ExecuteSql(f_->db, "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateUnit) VALUES "
                       "(1, 1, 3, 'day'), "
                       "(2, 2, 2, 'day'), (3, 1, 1, 'day'), (4, 1, 3, 'day')");
    // valueRowLines for a key selects the half-life rows of one chemical, and referenceIdsOfRows
    // returns the distinct references those rows cite, in ascending order.
    const ParameterTable& halfLife = parameterTable(ParameterKind::HalfLife);
    ValueRowKey key;
    key.itemId = 1;
    // Chemical 1 has half-lives 1, 3 and 4, citing 3, 1 and 3; the repeat collapses to {1, 3}.
    QCOMPARE(referenceIdsOfRows(f_->db, halfLife, halfLife.valueRowLines(key)), (QList<int>{1, 3}));
    key.itemId = 2;
    QCOMPARE(referenceIdsOfRows(f_->db, halfLife, halfLife.valueRowLines(key)), (QList<int>{2}));

    // Chemical properties name their references through links.
    const ParameterTable& properties = parameterTable(ParameterKind::ChemicalProperties);
    // Property rows 10 and 11 belong to chemical 1 and row 12 to chemical 2; the table and column
    // names come from the parameter table itself.
    ExecuteSql(f_->db, QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (10, 1), (11, 1), (12, 2)")
                           .arg(properties.table, properties.rowIdColumn, properties.itemIdColumn));
    // EPA_REF links references to property rows: row 10 to 4, row 11 to 5 and 4, and row 12 to 1.
    ExecuteSql(f_->db,
               "INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (4, 10), (5, 11), (4, 11), "
               "(1, 12)");
    key.itemId = 1;
    // Chemical 1 owns rows 10 and 11, which link to 4, 5 and 4, giving {4, 5}; reference 1 is
    // linked only to chemical 2's row.
    QCOMPARE(referenceIdsOfRows(f_->db, properties, properties.valueRowLines(key)), (QList<int>{4, 5}));
    // A chemical without rows has no references behind it.
    key.itemId = 99;
    QCOMPARE(referenceIdsOfRows(f_->db, properties, properties.valueRowLines(key)), QList<int>{});
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(ReferenceStoreTest)
#include "tst_referencestore.moc"
