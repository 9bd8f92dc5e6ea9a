/*
 * Exercises the query helpers against a fresh database for each test function and data row, once
 * per engine row from the global data. The helpers covered are key allocation with NextId,
 * existence checks with RecordExists, deletion with DeleteWhere, name lookup with LookupCode,
 * cutting a condition out of SQL text with WhereClauseOf, and LIKE escaping with EscapeLike. Each
 * test writes its rows through ExecuteSql and then checks the helper's answer. The fixture is
 * built in init and destroyed in cleanup, so no rows carry over from one case to the next. Several
 * cases also confirm that a table named in hostile text is still there afterwards.
 */
#include "DatabaseFixture.h"
#include "Error.h"
#include "data/Database.h"
#include "data/QueryHelpers.h"

#include <QSqlQuery>
#include <QtTest>

using namespace strativa;

// QtTest runs each slot once per engine row from initTestCase_data, calling init before and
// cleanup after every slot and every data row.
class QueryHelpersTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void nextIdIsLargestKeyPlusOne();
    void recordExistsWithOneOrTwoFields_data();
    void recordExistsWithOneOrTwoFields();
    void deleteWhereRemovesOnlyMatchingRows();
    void lookupCodeFindsNamesWithoutLetterCase_data();
    void lookupCodeFindsNamesWithoutLetterCase();
    void namesOutsideTheSchemaAreRefused_data();
    void namesOutsideTheSchemaAreRefused();
    void whereClauseOfCutsTheCondition_data();
    void whereClauseOfCutsTheCondition();
    void escapeLikeKeepsWildcardsLiteral();

private:
    // Owned fixture holding the database under test; it is null between cleanup and the next init.
    std::unique_ptr<test::DatabaseFixture> f_;
};

void QueryHelpersTest::initTestCase_data()
{
    // Global data: every test function below runs once for each engine row added here, and can
    // read the engine back with QFETCH_GLOBAL.
    test::addEngineRows();
}

void QueryHelpersTest::init()
{
    // A new fixture per test and per data row, so rows inserted by one case never reach the next;
    // the first check of nextIdIsLargestKeyPlusOne relies on HalfLife starting empty.
    f_ = std::make_unique<test::DatabaseFixture>();
}

void QueryHelpersTest::cleanup()
{
    // Destroying the fixture releases the database before the next init builds another.
    f_.reset();
}

void QueryHelpersTest::nextIdIsLargestKeyPlusOne()
{
    // With no rows in HalfLife the first key is 1.
    QCOMPARE(NextId(f_->db, "HalfLifeID", "HalfLife"), 1);
    ExecuteSql(f_->db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (?, ?)", {1, "Sand"});
    ExecuteSql(f_->db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (?, ?)", {2, "Clay"});
    // Keys 1, 2 and 7 leave a gap between 2 and 7; the largest key is 7, so the next id expected
    // is 7 + 1 = 8.
    ExecuteSql(f_->db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (?, ?)", {7, "Silt"});
    QCOMPARE(NextId(f_->db, "Cod_Material", "MATERIAL"), 8); // gaps are not reused
    // On a server the key is taken from the engine at once, so the next call gives the next key.
    QFETCH_GLOBAL(test::Engine, engine);
    // The names in lower case still resolve to Cod_Material and MATERIAL; on SQLite the earlier
    // call took nothing, so 8 comes again.
    QCOMPARE(NextId(f_->db, "cod_material", "material"), engine == test::Engine::SQLite ? 8 : 9);
    // Rows written with keys of their own never make the engine repeat a key.
    ExecuteSql(f_->db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (?, ?)", {20, "Gravel"});
    // After an explicit key of 20, the next id is 20 + 1 = 21 on every engine, above both 8 and 9.
    QCOMPARE(NextId(f_->db, "Cod_Material", "MATERIAL"), 21);
}

// Each row gives an optional second field and value that narrow the match, the reference text
// looked up, and whether a match is expected; an empty field2 with a null value2 checks the text
// alone.
void QueryHelpersTest::recordExistsWithOneOrTwoFields_data()
{
    QTest::addColumn<QString>("field2");
    QTest::addColumn<QVariant>("value2");
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("exists");
    QTest::newRow("text alone") << QString() << QVariant() << "Freeze and Cherry" << true;
    // The text match ignores letter case: the upper-case spelling finds the stored mixed-case row.
    QTest::newRow("text in other case") << QString() << QVariant() << "FREEZE AND CHERRY" << true;
    QTest::newRow("text and its type") << "Type" << QVariant("SP") << "Freeze and Cherry" << true;
    // The text is stored with Type SP, so requiring HL finds nothing.
    QTest::newRow("text and another type") << "Type" << QVariant("HL") << "Freeze and Cherry" << false;
    QTest::newRow("apostrophe is just a character") << QString() << QVariant() << "O'Neil's tables" << true;
    // Quotes and SQL keywords in the value count only as characters of a name; this text matches
    // no row, and MATERIAL is checked to still exist afterwards.
    QTest::newRow("injection text is just a name")
        << QString() << QVariant() << "'; DROP TABLE MATERIAL; --" << false;
}

void QueryHelpersTest::recordExistsWithOneOrTwoFields()
{
    QFETCH(QString, field2);
    QFETCH(QVariant, value2);
    QFETCH(QString, reference);
    QFETCH(bool, exists);
    // The same two rows are written for every data row; the fixture is rebuilt between rows, so
    // the fixed keys 1 and 2 never clash.
    ExecuteSql(f_->db, "INSERT INTO REFERENCE (ReferenceId, Reference, Type) VALUES (?, ?, ?)",
               {1, "Freeze and Cherry", "SP"});
    ExecuteSql(f_->db, "INSERT INTO REFERENCE (ReferenceId, Reference, Type) VALUES (?, ?, ?)",
               {2, "O'Neil's tables", "HL"});
    QCOMPARE(RecordExists(f_->db, "Reference", reference, "REFERENCE", field2, value2), exists);
    // A non-empty tableName for MATERIAL shows the table is still known after the lookup, the
    // injection row included.
    QVERIFY(!f_->db.tableName("MATERIAL").isEmpty());
}

void QueryHelpersTest::deleteWhereRemovesOnlyMatchingRows()
{
    // Literal SQL without bound values; the SoilParameter rows below point at material 1 and
    // reference 1.
    ExecuteSql(f_->db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (1, 'Sand')");
    ExecuteSql(f_->db, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Book', 'SP')");
    // Material, reference and estimate are fixed; only the key and the Parameter code vary between
    // the three rows.
    const char* insert =
        "INSERT INTO SoilParameter (SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate) "
        "VALUES (?, 1, 1, ?, 0.3)";
    ExecuteSql(f_->db, insert, {1, "PO"});
    ExecuteSql(f_->db, insert, {2, "HC"});
    ExecuteSql(f_->db, insert, {3, "PO"});
    // Both conditions must hold: rows 1 and 3 (material 1 and PO) go, while row 2 (HC) stays.
    DeleteWhere(f_->db, "MaterialId", 1, "SoilParameter", "Parameter", "PO");
    QVERIFY(!RecordExists(f_->db, "Parameter", "PO", "SoilParameter"));
    QVERIFY(RecordExists(f_->db, "SoilParameterID", 2, "SoilParameter"));
    DeleteWhere(f_->db, "MaterialId", 99, "SoilParameter");                 // no match is no failure
    QVERIFY(RecordExists(f_->db, "SoilParameterID", "2", "SoilParameter")); // keys as decimal text too
}

void QueryHelpersTest::lookupCodeFindsNamesWithoutLetterCase_data()
{
    // A code of -1 is what LookupCode gives when no name matches.
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("code");
    QTest::newRow("exact") << "Coarse sand" << 3;
    QTest::newRow("other case") << "COARSE SAND" << 3;
    // The apostrophe in the stored and the searched name must not end the text of the query.
    QTest::newRow("apostrophe") << "Devil's clay" << 4;
    QTest::newRow("missing") << "Basalt" << -1;
}

void QueryHelpersTest::lookupCodeFindsNamesWithoutLetterCase()
{
    QFETCH(QString, name);
    QFETCH(int, code);
    ExecuteSql(f_->db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (?, ?)", {3, "Coarse sand"});
    ExecuteSql(f_->db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (?, ?)", {4, "Devil's clay"});
    QCOMPARE(LookupCode(f_->db, "Material", name, "Material"), code);
}

void QueryHelpersTest::namesOutsideTheSchemaAreRefused_data()
{
    // Each row pairs a field and a table where at least one of them is not a name in the schema.
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("table");
    // MATERIALS is one letter off MATERIAL, so a near miss counts as unknown too.
    QTest::newRow("unknown table") << "Cod_Material"
                                   << "MATERIALS";
    QTest::newRow("unknown column") << "Name"
                                    << "MATERIAL";
    QTest::newRow("injection as table") << "Cod_Material"
                                        << "MATERIAL; DROP TABLE CHEMICAL";
    // A column name carrying an expression is refused like any unknown name.
    QTest::newRow("injection as column") << "1=1 OR Cod_Material"
                                         << "MATERIAL";
}

void QueryHelpersTest::namesOutsideTheSchemaAreRefused()
{
    QFETCH(QString, field);
    QFETCH(QString, table);
    // Each of the three helpers throws Error for every row.
    QVERIFY_THROWS_EXCEPTION(Error, NextId(f_->db, field, table));
    QVERIFY_THROWS_EXCEPTION(Error, RecordExists(f_->db, field, 1, table));
    QVERIFY_THROWS_EXCEPTION(Error, DeleteWhere(f_->db, field, 1, table));
    // CHEMICAL still being known shows that the injected DROP never ran.
    QVERIFY(!f_->db.tableName("CHEMICAL").isEmpty());
}

// Each row gives SQL text and what WhereClauseOf returns: the text from WHERE up to an upper-case
// ORDER BY, keeping the whitespace before it.
void QueryHelpersTest::whereClauseOfCutsTheCondition_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The text up to ORDER BY is 'WHERE A = 1 ', with its trailing space kept.
    QTest::newRow("where and order") << "SELECT * FROM T WHERE A = 1 ORDER BY B"
                                     << "WHERE A = 1 ";
    QTest::newRow("where only") << "SELECT * FROM T WHERE A = 1"
                                << "WHERE A = 1";
    // Only upper-case ORDER BY ends the clause; a lower-case order by stays in the result.
    QTest::newRow("lower-case order stays") << "SELECT * FROM T WHERE A = 1 order by B"
                                            << "WHERE A = 1 order by B";
    // Without WHERE, the text from the start up to ORDER BY comes back.
    QTest::newRow("no where") << "SELECT * FROM T ORDER BY B"
                              << "SELECT * FROM T ";
    // Multi-line SQL: the clause runs from WHERE through the newline and space that precede ORDER
    // BY.
    QTest::newRow("window lines")
        << "SELECT \nHalfLife.HalfLifeID, \nFROM REFERENCE INNER JOIN HalfLife ON \nREFERENCE.ReferenceID = "
           "HalfLife.ReferenceID\nWHERE HalfLife.ChemicalId = 12\n ORDER BY BestEstimateUnit desc"
        << "WHERE HalfLife.ChemicalId = 12\n ";
    // With neither keyword the text comes back unchanged.
    QTest::newRow("neither") << "SELECT 1"
                             << "SELECT 1";
}

void QueryHelpersTest::whereClauseOfCutsTheCondition()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(WhereClauseOf(text), expected);
}

// Rows differ only by a % or _ where the other row has a plain character or none, so an unescaped
// wildcard in the prefix would count both rows of a pair.
void QueryHelpersTest::escapeLikeKeepsWildcardsLiteral()
{
    ExecuteSql(f_->db, "INSERT INTO REFERENCE (ReferenceID, Reference) VALUES (1, '50% of cases')");
    ExecuteSql(f_->db, "INSERT INTO REFERENCE (ReferenceID, Reference) VALUES (2, '50 cases')");
    ExecuteSql(f_->db, "INSERT INTO REFERENCE (ReferenceID, Reference) VALUES (3, 'a_b')");
    ExecuteSql(f_->db, "INSERT INTO REFERENCE (ReferenceID, Reference) VALUES (4, 'axb')");
    // Counts references whose text starts with prefix: EscapeLike escapes the prefix and a real %
    // wildcard is appended after it. Backslash is named as the escape character, matching what
    // EscapeLike emits. The count is -1 if the query fails.
    auto count = [this](const QString& prefix) {
        QSqlQuery query(f_->db.connection());
        query.prepare("SELECT COUNT(*) FROM REFERENCE WHERE Reference LIKE ? ESCAPE '\\'");
        query.addBindValue(QString(EscapeLike(prefix) + "%"));
        if (!query.exec() || !query.next())
            return -1;
        return query.value(0).toInt();
    };
    // '50%' matches only '50% of cases', not '50 cases'.
    QCOMPARE(count("50%"), 1);
    // 'a_' matches only 'a_b', not 'axb'.
    QCOMPARE(count("a_"), 1);
    // Expects 2: the upper-case A counts both rows that start with a lower-case a.
    QCOMPARE(count("A"), 2);
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(QueryHelpersTest)
#include "tst_queryhelpers.moc"
