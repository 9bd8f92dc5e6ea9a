/*
 * Tests Database and the query helpers on each engine row: opening the template, and refusing
 * files that are not the program's databases without creating or altering them. It also covers
 * name comparison by Unicode case folding in both equality and LIKE, refusal to delete catalogue
 * rows that other tables use, and copying to a new file. Each slot builds its own TestEnvironment
 * and Database, so no state passes between slots. The slots marked SQLITE_ONLY concern database
 * files.
 */
#include "Error.h"
#include "TestEnvironment.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QtTest>

using namespace strativa;

namespace {

// A database made from the empty template on the engine of the current global row.
QString emptyDatabase(test::TestEnvironment& env)
{
    // QFETCH_GLOBAL reads the engine column of the global row now running, so this helper works
    // only inside a test function.
    QFETCH_GLOBAL(test::Engine, engine);
    return env.database(engine);
}

} // namespace

class DatabaseTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void opensTheTemplateWithEveryTable();
    void refusesFilesThatAreNotStrativaDatabases_data();
    void refusesFilesThatAreNotStrativaDatabases();
    void missingPathIsNeverCreated();
    void pathCannotChangeWhileOpen();
    void namesMatchWithoutLetterCase();
    void namesMatchByUnicodeCaseFolding_data();
    void namesMatchByUnicodeCaseFolding();
    void likeFoldsCaseAndKeepsItsWildcards_data();
    void likeFoldsCaseAndKeepsItsWildcards();
    void catalogueRowsInUseCannotBeDeleted_data();
    void catalogueRowsInUseCannotBeDeleted();
    void copyToMakesAConsistentCopy();
};

// Each required table is looked up under its lower-cased name and must come back in the exact
// spelling of requiredTables, so the lookup ignores case but reports the stored case.
void DatabaseTest::opensTheTemplateWithEveryTable()
{
    test::TestEnvironment env;
    Database db;
    db.setPath(emptyDatabase(env));
    db.open();
    QVERIFY(db.isConnected());
    for (const QString& table : Database::requiredTables())
        QCOMPARE(db.tableName(table.toLower()), table);
    db.close();
    QVERIFY(!db.isConnected());
}

void DatabaseTest::refusesFilesThatAreNotStrativaDatabases_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("messagePart");
    // SQLite refuses a file with a text header itself. A zero-length file opens as an empty SQLite
    // database, so that refusal has to come from the program's own check for its tables.
    QTest::newRow("text file") << QByteArray("hello, this is not a database\n") << "not an SQLite database";
    QTest::newRow("empty file") << QByteArray() << "is not a Strativa database";
}

// Only part of each message is compared. The final size check proves that opening never wrote into
// the file, for example by turning the empty file into a database.
void DatabaseTest::refusesFilesThatAreNotStrativaDatabases()
{
    SQLITE_ONLY("about database files: SQLite only");
    QFETCH(QByteArray, content);
    QFETCH(QString, messagePart);
    test::TestEnvironment env;
    const QString path = env.filePath("bad.sqlite");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    Database db;
    db.setPath(path);
    try {
        db.open();
        QFAIL("open succeeded");
    } catch (const Error& e) {
        QVERIFY2(e.message().contains(messagePart), qPrintable(e.message()));
    }
    QVERIFY(!db.isConnected());
    QCOMPARE(QFileInfo(path).size(), qint64(content.size()));
}

// Opening a missing path must throw rather than create a new database file there.
void DatabaseTest::missingPathIsNeverCreated()
{
    SQLITE_ONLY("about database files: SQLite only");
    test::TestEnvironment env;
    const QString path = env.filePath("nothing-here.sqlite");
    Database db;
    db.setPath(path);
    QVERIFY_THROWS_EXCEPTION(Error, db.open());
    QVERIFY(!QFileInfo::exists(path));
    // A query on a closed connection opens it first, and fails the same way.
    QVERIFY_THROWS_EXCEPTION(Error, NextId(db, "Cod_Material", "MATERIAL"));
    QVERIFY(!QFileInfo::exists(path));
}

void DatabaseTest::pathCannotChangeWhileOpen()
{
    test::TestEnvironment env;
    Database db;
    db.setPath(emptyDatabase(env));
    db.open();
    QVERIFY_THROWS_EXCEPTION(Error, db.setPath(env.filePath("other.sqlite")));
}

// The insert uses lower-case table and column names and the query uses mixed case. The value 'fine
// sand' finds 'Fine Sand', so the Material column compares without letter case.
void DatabaseTest::namesMatchWithoutLetterCase()
{
    test::TestEnvironment env;
    Database db;
    db.setPath(emptyDatabase(env));
    // ExecuteSql binds the list to the ? placeholders in order.
    ExecuteSql(db, "INSERT INTO material (cod_material, material) VALUES (?, ?)", {1, "Fine Sand"});
    QSqlQuery query(db.connection());
    QVERIFY(query.exec("SELECT Cod_Material FROM MATERIAL WHERE Material = 'fine sand'"));
    QVERIFY(query.next());
    QCOMPARE(query.value(0).toInt(), 1);
    // columnName returns the stored spelling of a column and an empty string when the table is
    // unknown.
    QCOMPARE(db.columnName("material", "COD_MATERIAL"), QString("Cod_Material"));
    QCOMPARE(db.columnName("referenceX", "x"), QString());
}

// One rule for every name comparison of the engine: Unicode case folding, as the program's own
// comparisons (QString's case-insensitive compare, toCaseFolded) do.
void DatabaseTest::namesMatchByUnicodeCaseFolding_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("matches");
    QTest::newRow("accented capital") << "Benzène"
                                      << "BENZÈNE" << true;
    QTest::newRow("accented first letter") << "Écorce de pin"
                                           << "écorce DE PIN" << true;
    QTest::newRow("Greek") << "δ-Hexachlorocyclohexane"
                           << "Δ-HEXACHLOROCYCLOHEXANE" << true;
    QTest::newRow("ligature") << "Æther"
                              << "æTHER" << true;
    QTest::newRow("ASCII as before") << "Fine Sand"
                                     << "FINE SAND" << true;
    // Case folding leaves accents alone, so è and e differ. The "longer name" row shows that
    // equality is required, not a prefix match.
    QTest::newRow("accent is not case") << "Benzène"
                                        << "Benzene" << false;
    QTest::newRow("longer name") << "Benzène"
                                 << "Benzènes" << false;
}

// The same expectation is checked three ways: LookupCode returns code 4 or -1, RecordExists
// returns a bool, and QString's own case-insensitive compare agrees. This keeps the engine and the
// program on one rule.
void DatabaseTest::namesMatchByUnicodeCaseFolding()
{
    QFETCH(QString, stored);
    QFETCH(QString, asked);
    QFETCH(bool, matches);
    test::TestEnvironment env;
    Database db;
    db.setPath(emptyDatabase(env));
    ExecuteSql(db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (?, ?)", {4, stored});
    QCOMPARE(LookupCode(db, "Chemical", asked, "CHEMICAL"), matches ? 4 : -1);
    QCOMPARE(RecordExists(db, "Chemical", asked, "CHEMICAL"), matches);
    QCOMPARE(QString::compare(stored, asked, Qt::CaseInsensitive) == 0, matches);
}

// Patterns run with ESCAPE '\'. "benz_ne%" shows that _ takes the whole character è. "50\%%" is a
// literal '%' followed by anything, so it finds "50% of the values" but not "500 values". "a\_b"
// finds "a_b" but not "axb". "Ecorce%" fails on the accent.
void DatabaseTest::likeFoldsCaseAndKeepsItsWildcards_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("found");
    QTest::newRow("prefix") << "ÉTUDE%" << QStringList{"Étude de terrain", "étude en laboratoire"};
    QTest::newRow("one character") << "benz_ne%" << QStringList{"Benzène, 1990"};
    QTest::newRow("escaped percent") << "50\\%%" << QStringList{"50% of the values"};
    QTest::newRow("escaped underscore") << "a\\_b" << QStringList{"a_b"};
    QTest::newRow("inside") << "%TERRAIN%" << QStringList{"Étude de terrain"};
    QTest::newRow("no match") << "Ecorce%" << QStringList{};
}

void DatabaseTest::likeFoldsCaseAndKeepsItsWildcards()
{
    QFETCH(QString, pattern);
    QFETCH(QStringList, found);
    test::TestEnvironment env;
    Database db;
    db.setPath(emptyDatabase(env));
    // The rows get ReferenceID 1 to 8 in list order, so ORDER BY ReferenceID gives every expected
    // list in that same order.
    int id = 0;
    for (const char* text : {"Étude de terrain", "étude en laboratoire", "Benzène, 1990", "50% of the values",
                             "500 values", "a_b", "axb", "Écorce"})
        ExecuteSql(db, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (?, ?, 'SP')",
                   {++id, QString::fromUtf8(text)});
    QSqlQuery query(db.connection());
    QVERIFY(query.prepare(
        "SELECT Reference FROM REFERENCE WHERE Reference LIKE ? ESCAPE '\\' ORDER BY ReferenceID"));
    query.addBindValue(pattern);
    QVERIFY(query.exec());
    QStringList actual;
    while (query.next())
        actual << query.value(0).toString();
    QCOMPARE(actual, found);
}

// insertUse holds one or more ';'-separated statements that make row 1 of the catalogue used. An
// empty insertUse means the row is unused and must delete.
void DatabaseTest::catalogueRowsInUseCannotBeDeleted_data()
{
    QTest::addColumn<QString>("insertUse");
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("keyColumn");
    QTest::newRow("material by soil parameter") << "INSERT INTO SoilParameter (SoilParameterID, MaterialId, "
                                                   "ReferenceID, Parameter) VALUES (1, 1, 1, 'HC')"
                                                << "MATERIAL"
                                                << "Cod_Material";
    QTest::newRow("chemical by half-life")
        << "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID) VALUES (1, 1, 1)"
        << "CHEMICAL"
        << "Cod_Chemical";
    QTest::newRow("reference by adsorption")
        << "INSERT INTO Adsorption (AdsorptionId, ChemicalId, MaterialId, ReferenceId) VALUES (1, 1, 1, 1)"
        << "REFERENCE"
        << "ReferenceID";
    QTest::newRow("reference by dispersivity")
        << "INSERT INTO Dispersity (DispersityID, MaterialId, ReferenceID) VALUES (1, 1, 1)"
        << "REFERENCE"
        << "ReferenceID";
    QTest::newRow("reference by drinking water")
        << "INSERT INTO DrinkingWaterStandard (DrinkingWaterStandardID, ChemicalID, ReferenceID) VALUES (1, "
           "1, 1)"
        << "REFERENCE"
        << "ReferenceID";
    // The reference is used only through EPA_REF, which points at a PriorityPollutants row, so
    // that row is inserted first.
    QTest::newRow("reference by property link")
        << "INSERT INTO PriorityPollutants (EPAPriorityPollutantsID, ChemicalId) VALUES (1, 1); "
           "INSERT INTO EPA_REF (ReferenceID, EPAPriorityPollutantsID) VALUES (1, 1)"
        << "REFERENCE"
        << "ReferenceID";
    QTest::newRow("unused material") << QString() << "MATERIAL"
                                     << "Cod_Material";
}

// Row 1 of each of the three catalogues is seeded so that every use statement finds its targets.
// The statements are split on ';', empty parts are skipped, and each part is trimmed. A refused
// delete must throw and leave the row in place.
void DatabaseTest::catalogueRowsInUseCannotBeDeleted()
{
    QFETCH(QString, insertUse);
    QFETCH(QString, catalogue);
    QFETCH(QString, keyColumn);
    test::TestEnvironment env;
    Database db;
    db.setPath(emptyDatabase(env));
    ExecuteSql(db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Sand')");
    ExecuteSql(db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene')");
    ExecuteSql(db, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'A book', 'SP')");
    for (const QString& statement : insertUse.split(';', Qt::SkipEmptyParts))
        ExecuteSql(db, statement.trimmed());
    if (insertUse.isEmpty()) {
        DeleteWhere(db, keyColumn, 1, catalogue);
        QVERIFY(!RecordExists(db, keyColumn, 1, catalogue));
    } else {
        QVERIFY_THROWS_EXCEPTION(Error, DeleteWhere(db, keyColumn, 1, catalogue));
        QVERIFY(RecordExists(db, keyColumn, 1, catalogue));
    }
}

// The copy is taken after an insert, so it must carry that row. Asking the copy for "clay" in
// lower case must return code 7.
void DatabaseTest::copyToMakesAConsistentCopy()
{
    SQLITE_ONLY("about database files: SQLite only");
    test::TestEnvironment env;
    Database db;
    db.setPath(env.copyTemplate());
    ExecuteSql(db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (7, 'Clay')");
    const QString target = env.filePath("copy.sqlite");
    db.copyTo(target);
    // The target exists after the first copy, so the second copy must throw.
    QVERIFY_THROWS_EXCEPTION(Error, db.copyTo(target)); // never replaces a file
    Database copy(QStringLiteral("copy"));
    copy.setPath(target);
    copy.open();
    QCOMPARE(LookupCode(copy, "Material", "clay", "MATERIAL"), 7);
}

QTEST_GUILESS_MAIN(DatabaseTest)
#include "tst_database.moc"
