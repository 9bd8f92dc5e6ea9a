/*
 * Checks that QueryRows, which walks a query's rows once from first to last, yields the same
 * columns and values as a Dataset that reads the same SQL whole, on every engine row. init fills
 * CHEMICAL, REFERENCE and HalfLife with a few rows that include NULLs. Each data row gives the SQL
 * and the number of rows it returns. A separate test checks that SQL the engine rejects throws
 * Error as soon as the QueryRows is constructed.
 */
#include "DatabaseFixture.h"
#include "Error.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryHelpers.h"
#include "data/QueryRows.h"

#include <QtTest>

using namespace strativa;

// The rows of a query read once, front to back, against the same query read whole by a Dataset:
// whoever reads one reads the same from the other.
class QueryRowsTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void readsWhatADatasetReads_data();
    void readsWhatADatasetReads();
    void engineFailureThrows();

private:
    std::unique_ptr<test::DatabaseFixture> f_;
};

void QueryRowsTest::initTestCase_data()
{
    test::addEngineRows();
}

void QueryRowsTest::init()
{
    f_ = std::make_unique<test::DatabaseFixture>();
    // Three half-lives: row 2 has a NULL value, row 3 a NULL unit, and only row 3 has a comment,
    // so several columns begin with NULLs.
    ExecuteSql(f_->db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene'), (2, 'Toluene')");
    ExecuteSql(f_->db,
               "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Howard 1991', 'HL')");
    ExecuteSql(f_->db,
               "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
               "BestEstimateUnit, Comments) VALUES (1, 1, 1, 10, 'Days', NULL), "
               "(2, 1, 1, NULL, 'Years', NULL), (3, 2, 1, 6.5, NULL, 'late')");
}

void QueryRowsTest::cleanup()
{
    f_.reset();
}

void QueryRowsTest::readsWhatADatasetReads_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<int>("rows");
    QTest::newRow("joined rows with aliases")
        << "SELECT HalfLife.HalfLifeID, CHEMICAL.Chemical, HalfLife.BestEstimateParameterValue AS Value, "
           "HalfLife.BestEstimateUnit AS Unit, REFERENCE.Reference AS Reference, HalfLife.Comments "
           "FROM CHEMICAL INNER JOIN (REFERENCE INNER JOIN HalfLife ON REFERENCE.ReferenceID = "
           "HalfLife.ReferenceID) ON CHEMICAL.Cod_Chemical = HalfLife.ChemicalId ORDER BY HalfLife.HalfLifeID"
        << 3;
    // A computed column has no declared type; its first value comes only in the last row.
    QTest::newRow("computed column null at first")
        << "SELECT HalfLifeID, CASE WHEN HalfLifeID = 3 THEN Comments END AS Late, "
           "CASE WHEN HalfLifeID = 3 THEN HalfLifeID * 2 END AS Twice FROM HalfLife ORDER BY HalfLifeID"
        << 3;
    // No row gives this column a value, so the kinds compared below are set without any value
    // seen.
    QTest::newRow("computed column null throughout")
        << "SELECT HalfLifeID, CASE WHEN HalfLifeID > 5 THEN Comments END AS Never FROM HalfLife "
           "ORDER BY HalfLifeID"
        << 3;
    // Zero rows: the columns must still agree, and next is false at once.
    QTest::newRow("no rows") << "SELECT HalfLifeID, Comments FROM HalfLife WHERE HalfLifeID > 5" << 0;
}

void QueryRowsTest::readsWhatADatasetReads()
{
    QFETCH(QString, sql);
    QFETCH(int, rows);
    Dataset whole(f_->db);
    whole.setSql({sql});
    whole.open();
    QCOMPARE(whole.rowCount(), rows);

    QueryRows stream(f_->db, sql);
    // The name, label and kind of each column must agree, position by position.
    const QList<Dataset::Column>& expected = whole.columns();
    QCOMPARE(stream.columns().size(), expected.size());
    for (int c = 0; c < expected.size(); ++c) {
        const Dataset::Column& column = stream.columns().at(c);
        QCOMPARE(column.name, expected.at(c).name);
        QCOMPARE(column.label, expected.at(c).label);
        QCOMPARE(column.kind, expected.at(c).kind);
    }
    int row = 0;
    // Each row is read once; rowsRead counts the rows returned so far, so inside the loop it
    // equals row + 1.
    while (stream.next()) {
        QVERIFY2(row < rows, "more rows than the dataset holds");
        QCOMPARE(stream.rowsRead(), qint64(row + 1));
        QCOMPARE(stream.row().size(), expected.size());
        for (int c = 0; c < expected.size(); ++c) {
            const QVariant value = stream.row().at(c);
            const QVariant held = whole.valueAt(row, c);
            // Null-ness and meta type are compared apart from the value, since QVariant equality
            // can hold across numeric types.
            QCOMPARE(value.isNull(), held.isNull());
            QCOMPARE(value.metaType(), held.metaType());
            QCOMPARE(value, held);
        }
        ++row;
    }
    QCOMPARE(row, rows);
    QVERIFY(!stream.next()); // stays at its end
    QCOMPARE(stream.rowsRead(), qint64(rows));
}

void QueryRowsTest::engineFailureThrows()
{
    // An unknown column and an unknown table each make the constructor throw, before any call to
    // next.
    QVERIFY_THROWS_EXCEPTION(Error, QueryRows(f_->db, "SELECT NoSuchColumn FROM HalfLife"));
    QVERIFY_THROWS_EXCEPTION(Error, QueryRows(f_->db, "SELECT * FROM NoSuchTable"));
}

QTEST_GUILESS_MAIN(QueryRowsTest)
#include "tst_queryrows.moc"
