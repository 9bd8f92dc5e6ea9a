/*
 * Integration tests that import reference files into a database, check the added count and the
 * duplicate report, reject faulty files and export stored references to be imported again.
 * initTestCase_data adds one global row per database engine, so every test runs against each
 * engine; init creates a fresh test environment and opens the "first" database, and cleanup
 * releases the second database, then the first, then the environment, so that the databases are
 * closed before their files go away. The round-trip test opens a "second" database and compares
 * what it holds with what was exported.
 */
#include "Error.h"
#include "ReferenceSamples.h"
#include "TestEnvironment.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"
#include "data/ReferenceStore.h"
#include "export/ReferenceExport.h"
#include "import/ReferenceImport.h"

#include <QSqlQuery>
#include <QtTest>

using namespace strativa;

namespace {

int referenceCount(Database& db)
{
    QSqlQuery query = RunQuery(db, QStringLiteral("SELECT COUNT(*) FROM REFERENCE"));
    // Returns -1 when the query yields no row, which cannot be confused with the 0 of an empty
    // table.
    return query.next() ? query.value(0).toInt() : -1;
}

// Every stored reference in key order, as records.
QList<ReferenceRecord> storedRecords(Database& db)
{
    return loadReferenceRecords(db, referenceIdsOfType(db, QString()));
}

} // namespace

class ReferenceImportTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void importsAndReportsDuplicatesWithTheirLines();
    void fileWithUnreadableEntriesImportsNothing_data();
    void fileWithUnreadableEntriesImportsNothing();
    void roundTripThroughTheDatabase_data();
    void roundTripThroughTheDatabase();

private:
    Database& openNew(std::unique_ptr<Database>& db, const QString& connection);

    std::unique_ptr<test::TestEnvironment> env_;
    std::unique_ptr<Database> db_;
    std::unique_ptr<Database> second_;
};

void ReferenceImportTest::initTestCase_data()
{
    test::addEngineRows();
}

// Reads the engine from the current global row, so it only works inside a test function or init;
// it replaces whatever database the pointer held, and distinct connection names let two databases
// stay open at once.
Database& ReferenceImportTest::openNew(std::unique_ptr<Database>& db, const QString& connection)
{
    QFETCH_GLOBAL(test::Engine, engine);
    db = std::make_unique<Database>(connection);
    db->setPath(env_->database(engine));
    db->open();
    return *db;
}

void ReferenceImportTest::init()
{
    env_ = std::make_unique<test::TestEnvironment>();
    openNew(db_, QStringLiteral("first"));
}

void ReferenceImportTest::cleanup()
{
    second_.reset();
    db_.reset();
    env_.reset();
}

// The first import stores all 7 zotero.bib entries with type HL and non-empty Reference text; a
// repeat import names all 7 as duplicates with their lines; then 2 of the 4 mendeley.ris entries
// match stored works, so only 2 are added, for 9 in total.
void ReferenceImportTest::importsAndReportsDuplicatesWithTheirLines()
{
    const ReferenceImportSummary first =
        importReferenceFile(*db_, test::referenceFile("zotero.bib"), QStringLiteral("HL"));
    QCOMPARE(first.added, 7);
    QVERIFY2(first.duplicates.isEmpty(), qPrintable(first.describe()));
    QCOMPARE(referenceCount(*db_), 7);
    {
        QSqlQuery query =
            RunQuery(*db_, "SELECT COUNT(*) FROM REFERENCE WHERE Type = 'HL' AND Reference <> ''");
        QVERIFY(query.next());
        QCOMPARE(query.value(0).toInt(), 7);
    }

    // The same file again adds nothing; every entry is named with its line.
    const ReferenceImportSummary again =
        importReferenceFile(*db_, test::referenceFile("zotero.bib"), QStringLiteral("HL"));
    QCOMPARE(again.added, 0);
    QCOMPARE(again.duplicates.size(), 7);
    QVERIFY2(again.duplicates.first().startsWith(
                 QStringLiteral("zotero.bib, line 6: already stored as \"Freeze, ")),
             qPrintable(again.duplicates.first()));
    // Only the first line of describe() is the summary; the duplicate lines follow it.
    QCOMPARE(again.describe().section(QLatin1Char('\n'), 0, 0),
             QStringLiteral("0 references added, 7 duplicates not added."));

    // Mendeley's export of two of the same works (one by DOI, one by author, year and title).
    const ReferenceImportSummary ris =
        importReferenceFile(*db_, test::referenceFile("mendeley.ris"), QString());
    QCOMPARE(ris.added, 2);
    QCOMPARE(ris.duplicates.size(), 2);
    QVERIFY2(
        ris.duplicates.first().startsWith(QStringLiteral("mendeley.ris, line 1: already stored as \"Théis")),
        qPrintable(ris.describe()));
    QCOMPARE(referenceCount(*db_), 9);
}

void ReferenceImportTest::fileWithUnreadableEntriesImportsNothing_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    // The expected values are message prefixes; the last row reaches a source file outside the
    // fixture folder, and its error names the file without its directory.
    QTest::newRow("BibTeX") << "broken.bib"
                            << "broken.bib, line 7: ";
    QTest::newRow("RIS") << "broken.ris"
                         << "broken.ris, line ";
    QTest::newRow("CSL-JSON") << "broken.json"
                              << "broken.json, line ";
    QTest::newRow("not JSON") << "unparsable.json"
                              << "unparsable.json, line ";
    QTest::newRow("another suffix") << "../tst_referenceformats.cpp"
                                    << "tst_referenceformats.cpp is not a reference file";
}

void ReferenceImportTest::fileWithUnreadableEntriesImportsNothing()
{
    QFETCH(QString, file);
    QFETCH(QString, message);
    // The import must throw an Error, since reaching QFAIL means it returned normally; a count of
    // 0 afterwards shows that nothing was stored partially.
    try {
        importReferenceFile(*db_, test::referenceFile(file), QStringLiteral("SP"));
        QFAIL("a file with errors was imported");
    } catch (const Error& e) {
        QVERIFY2(e.message().startsWith(message), qPrintable(e.message()));
    }
    QCOMPARE(referenceCount(*db_), 0);
}

void ReferenceImportTest::roundTripThroughTheDatabase_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<int>("format");
    // Three sources times three export formats gives 9 rows.
    for (const char* source : {"zotero.bib", "mendeley.ris", "zotero.json"}) {
        for (ReferenceExportFormat format :
             {ReferenceExportFormat::BibTeX, ReferenceExportFormat::Ris, ReferenceExportFormat::CslJson})
            QTest::addRow("%s as %s", source, qPrintable(referenceExportFormatName(format)))
                << QString::fromLatin1(source) << int(format);
    }
}

void ReferenceImportTest::roundTripThroughTheDatabase()
{
    QFETCH(QString, source);
    QFETCH(int, format);
    // Imports the source into the first database, adds a citation-only row with plain SQL, exports
    // everything and imports the output into the second database, where the added count must equal
    // the number exported.
    importReferenceFile(*db_, test::referenceFile(source), QStringLiteral("DI"));
    // A reference typed in by hand, with only its citation, travels as well.
    ExecuteSql(*db_, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (?, ?, ?)",
               {NextId(*db_, "ReferenceID", "REFERENCE"),
                "Bear, J., 1972, Dynamics of Fluids in Porous Media", "DI"});
    const QList<ReferenceRecord> exported = storedRecords(*db_);

    const auto exportFormat = ReferenceExportFormat(format);
    const QString file = env_->filePath("out." + referenceExportSuffix(exportFormat));
    writeReferenceFile(file, writeReferences(exported, exportFormat));
    Database& second = openNew(second_, QStringLiteral("second"));
    const ReferenceImportSummary summary = importReferenceFile(second, file, QStringLiteral("DI"));
    QCOMPARE(summary.added, int(exported.size()));

    QStringList expected;
    for (ReferenceRecord r : exported) {
        // Worked out before the fields are adjusted, so a citation that composeCitation produced
        // is composed again from the adjusted fields, while hand-typed text such as the inserted
        // row keeps its own citation.
        const bool composed = r.citation == composeCitation(r);
        // Only BibTeX marks authors left out, and RIS reads a corporate name with a comma as
        // "family, given"; a composed citation follows.
        if (exportFormat != ReferenceExportFormat::BibTeX)
            r.moreAuthors = false;
        if (exportFormat == ReferenceExportFormat::Ris) {
            for (ReferenceAuthor& author : r.authors) {
                // For example, the family "Geological Survey, U.S." with no given name becomes the
                // family "Geological Survey" with the given name "U.S."; section from field 1
                // keeps everything after the first separator.
                if (author.given.isEmpty() && author.family.contains(QStringLiteral(", "))) {
                    author.given = author.family.section(QStringLiteral(", "), 1);
                    author.family = author.family.section(QStringLiteral(", "), 0, 0);
                }
            }
        }
        if (composed)
            r.citation = composeCitation(r);
        expected << test::referenceLine(r);
    }
    QStringList got;
    for (const ReferenceRecord& r : storedRecords(second))
        got << test::referenceLine(r);
    QCOMPARE(got, expected);
}

QTEST_GUILESS_MAIN(ReferenceImportTest)
#include "tst_referenceimport.moc"
