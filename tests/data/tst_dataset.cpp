/*
 * Tests Dataset, which holds a query's rows and moves between browse, edit and insert states,
 * together with DatasetModel, which shows a Dataset to item views. init() seeds three chemicals,
 * two references and three half-lives. useValueQuery installs a query with an aliased value column
 * and a joined citation, and names HalfLife as the table to update. The tests follow signals,
 * posting and rereading, rollback when a post or an extra step fails, removal, refused state
 * changes, locate, bound values and column kinds. They also check that the SQLite C API row reader
 * agrees with the Qt driver, and how requery changes rows without resetting the model.
 */
#include "DatabaseFixture.h"
#include "Error.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/DatasetModel.h"
#include "data/ParameterTables.h"
#include "data/QueryHelpers.h"
#include "data/ValueRows.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace strativa;

// A half-life value query shaped like the windows' own: an aliased value, a joined reference text.
class DatasetTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void init();
    void cleanup();
    void openReadsRowsAndSignalsScroll();
    void emptyResultOpensWithoutScroll();
    void fieldsByNameAliasAndBaseName();
    void insertPostWritesRowAndRereadsComputedColumns();
    void editCancelRestoresTheRow();
    void failingPostKeepsTheRowPending();
    void failingAlongsideStepStoresNothing_data();
    void failingAlongsideStepStoresNothing();
    void removeDeletesTheCurrentRowAtOnce();
    void illegalTransitionsThrow_data();
    void illegalTransitionsThrow();
    void locateIsACaseInsensitivePrefixSearch_data();
    void locateIsACaseInsensitivePrefixSearch();
    void boundValuesReachTheQuery();
    void columnsReportTheirKinds();
    void sqliteReaderMatchesTheDriver_data();
    void sqliteReaderMatchesTheDriver();
    void modelFollowsTheDataset();
    void requeryReplacesTheRowsInPlace();

private:
    void useValueQuery(Dataset& ds, int chemical);

    std::unique_ptr<test::DatabaseFixture> f_;
};

void DatasetTest::initTestCase_data()
{
    test::addEngineRows();
}

// Chemical 1 has half-lives 1 and 2, chemical 2 has half-life 3, and Tritium has none. The
// lower-case 'toluene' serves the letter-case tests, and the NULL comment of half-life 2 is never
// read as text.
void DatasetTest::init()
{
    f_ = std::make_unique<test::DatabaseFixture>();
    ExecuteSql(f_->db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene'), (2, 'toluene'), "
                       "(3, 'Tritium')");
    ExecuteSql(f_->db,
               "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Howard 1991', 'HL'), "
               "(2, 'Handbook 2007', 'HL')");
    ExecuteSql(f_->db,
               "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
               "BestEstimateUnit, Comments) VALUES (1, 1, 1, 10, 'Days', 'aerobic'), "
               "(2, 1, 2, 2, 'Years', NULL), (3, 2, 1, 6, 'Month', 'x')");
}

void DatasetTest::cleanup()
{
    f_.reset();
}

// The columns come out in the order HalfLifeID, ChemicalId, ReferenceID, Valor, BestEstimateUnit,
// Comments, Reference, indices 0 to 6. sqlText joins the lines with '\n', so the final empty line
// puts a '\n' after the WHERE line. The alias lets "Valor" be written to
// BestEstimateParameterValue.
void DatasetTest::useValueQuery(Dataset& ds, int chemical)
{
    ds.setSql({"SELECT ", "HalfLife.HalfLifeID, ", "HalfLife.ChemicalId, ", "HalfLife.ReferenceID, ",
               "HalfLife.BestEstimateParameterValue AS Valor, ", "HalfLife.BestEstimateUnit, ",
               "HalfLife.Comments, ", "REFERENCE.Reference AS Reference ",
               "FROM REFERENCE INNER JOIN HalfLife ON ", "REFERENCE.ReferenceID = HalfLife.ReferenceID",
               QStringLiteral("WHERE HalfLife.ChemicalId = %1").arg(chemical), ""});
    ds.setUpdateTable("HalfLife", "HalfLifeID");
    ds.setFieldAlias("Valor", "BestEstimateParameterValue");
}

// currentRowChanged must fire only once the row is readable, so seenOnMove gets row 0's comment.
// open emits afterScroll once and the first next() emits it again. The second next() runs past the
// last row to eof and emits nothing, leaving the count at 2.
void DatasetTest::openReadsRowsAndSignalsScroll()
{
    Dataset ds(f_->db);
    useValueQuery(ds, 1);
    QSignalSpy scrolled(&ds, &Dataset::afterScroll);
    // Listeners told of the first row can already read it.
    QVariant seenOnMove;
    connect(&ds, &Dataset::currentRowChanged, this, [&] { seenOnMove = ds.value("Comments"); });
    ds.open();
    QCOMPARE(seenOnMove.toString(), QString("aerobic"));
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.rowCount(), 2);
    QCOMPARE(scrolled.count(), 1);
    QCOMPARE(ds.value("HalfLifeID").toInt(), 1);
    ds.next();
    QCOMPARE(ds.value("HalfLifeID").toInt(), 2);
    QVERIFY(!ds.eof());
    ds.next();
    QVERIFY(ds.eof());
    QCOMPARE(scrolled.count(), 2);
    ds.first();
    QCOMPARE(ds.currentRow(), 0);
    QVERIFY(ds.sqlText().contains("\nWHERE HalfLife.ChemicalId = 1\n"));
}

// Chemical 0 has no half-lives. The dataset still opens, emits no afterScroll, and a known field
// reads as null rather than throwing.
void DatasetTest::emptyResultOpensWithoutScroll()
{
    Dataset ds(f_->db);
    useValueQuery(ds, 0);
    QSignalSpy scrolled(&ds, &Dataset::afterScroll);
    ds.open();
    QVERIFY(ds.isOpen());
    QVERIFY(ds.isEmpty());
    QVERIFY(ds.eof());
    QCOMPARE(scrolled.count(), 0);
    QVERIFY(ds.value("Valor").isNull());
}

// A field is found by its result name, by its alias or by its base column, all without letter
// case. An unknown name throws. The joined Reference column, index 6, has no base column and so
// cannot be written.
void DatasetTest::fieldsByNameAliasAndBaseName()
{
    Dataset ds(f_->db);
    useValueQuery(ds, 1);
    ds.open();
    QCOMPARE(ds.value("Valor").toDouble(), 10.0);
    QCOMPARE(ds.value("valor").toDouble(), 10.0);
    QCOMPARE(ds.value("BestEstimateParameterValue").toDouble(), 10.0);
    QCOMPARE(ds.value("reference").toString(), QString("Howard 1991"));
    QVERIFY_THROWS_EXCEPTION(Error, ds.value("NoSuchField"));
    const auto& cols = ds.columns();
    QCOMPARE(cols[3].baseColumn, QString("BestEstimateParameterValue"));
    QVERIFY(cols[6].baseColumn.isEmpty()); // the joined citation is read-only
}

// insert appends the pending row at once, so rowCount is 3 before post. The fixture's highest id
// is 3, so NextId gives 4. The Reference text is never set, yet it reads "Handbook 2007" after
// post, because the posted row is read again and the join resolves ReferenceID 2.
void DatasetTest::insertPostWritesRowAndRereadsComputedColumns()
{
    Dataset ds(f_->db);
    useValueQuery(ds, 1);
    ds.open();
    QSignalSpy before(&ds, &Dataset::beforePost);
    QSignalSpy after(&ds, &Dataset::afterPost);
    ds.insert();
    QCOMPARE(ds.state(), Dataset::State::Insert);
    QCOMPARE(ds.rowCount(), 3);
    ds.setValue("HalfLifeID", NextId(f_->db, "HalfLifeID", "HalfLife"));
    ds.setValue("ChemicalId", 1);
    ds.setValue("Valor", 455.0);
    ds.setValue("BestEstimateUnit", "Days");
    ds.setValue("ReferenceID", 2);
    ds.post();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(before.count(), 1);
    QCOMPARE(after.count(), 1);
    QCOMPARE(ds.value("HalfLifeID").toInt(), 4);
    QCOMPARE(ds.value("Reference").toString(), QString("Handbook 2007"));
    QVERIFY(RecordExists(f_->db, "BestEstimateParameterValue", 455.0, "HalfLife", "HalfLifeID", 4));
}

// cancel puts back the values the row had before edit. Cancelling an insert removes the pending
// row and leaves the current row on one of the two real rows.
void DatasetTest::editCancelRestoresTheRow()
{
    Dataset ds(f_->db);
    useValueQuery(ds, 1);
    ds.open();
    ds.edit();
    ds.setValue("Comments", "changed");
    QCOMPARE(ds.value("Comments").toString(), QString("changed"));
    ds.cancel();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.value("Comments").toString(), QString("aerobic"));
    ds.edit();
    ds.setValue("Comments", "stored");
    ds.post();
    QVERIFY(RecordExists(f_->db, "Comments", "stored", "HalfLife", "HalfLifeID", 1));

    // Cancelling an insert drops the new row and stays on a real one.
    ds.insert();
    ds.cancel();
    QCOMPARE(ds.rowCount(), 2);
    QVERIFY(ds.currentRow() >= 0);
}

// Id 1 is already taken, so post throws. The dataset stays in Insert with its values, so changing
// only the key lets the second post succeed.
void DatasetTest::failingPostKeepsTheRowPending()
{
    Dataset ds(f_->db);
    useValueQuery(ds, 1);
    ds.open();
    ds.insert();
    ds.setValue("HalfLifeID", 1); // key already taken
    ds.setValue("ChemicalId", 1);
    ds.setValue("ReferenceID", 1);
    QVERIFY_THROWS_EXCEPTION(Error, ds.post());
    QCOMPARE(ds.state(), Dataset::State::Insert);
    ds.setValue("HalfLifeID", 9);
    ds.post();
    QCOMPARE(ds.rowCount(), 3);
}

void DatasetTest::failingAlongsideStepStoresNothing_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("inserted row") << false;
    QTest::newRow("edited row") << true;
}

// The extra step runs with the row's write, and its failure undoes both the step's MATERIAL row
// and the HalfLife row. The dataset keeps its state and pending values so the post can be tried
// again. The final post with a step that succeeds stores both rows.
void DatasetTest::failingAlongsideStepStoresNothing()
{
    QFETCH(bool, edit);
    Dataset ds(f_->db);
    useValueQuery(ds, 1);
    ds.open();
    const int before = test::countRows(f_->db.connection(), "HalfLife");
    if (edit) {
        ds.edit();
    } else {
        ds.insert();
        ds.setValue("HalfLifeID", 9);
        ds.setValue("ChemicalId", 1);
        ds.setValue("ReferenceID", 1);
    }
    ds.setValue("Comments", "pending");
    // The step writes a row of its own, then fails: neither its row nor the dataset's is stored.
    const auto alongside = [this] {
        ExecuteSql(f_->db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (77, 'Loess')");
        throw Error("the links could not be stored");
    };
    QVERIFY_THROWS_EXCEPTION(Error, ds.post(alongside));
    QCOMPARE(ds.state(), edit ? Dataset::State::Edit : Dataset::State::Insert);
    QCOMPARE(ds.value("Comments").toString(), QString("pending"));
    QCOMPARE(test::countRows(f_->db.connection(), "HalfLife"), before);
    QVERIFY(!RecordExists(f_->db, "Comments", "pending", "HalfLife"));
    QVERIFY(!RecordExists(f_->db, "Cod_Material", 77, "MATERIAL"));

    // A step that runs through is stored with the row.
    ds.post(
        [this] { ExecuteSql(f_->db, "INSERT INTO MATERIAL (Cod_Material, Material) VALUES (78, 'Marl')"); });
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QVERIFY(RecordExists(f_->db, "Comments", "pending", "HalfLife"));
    QVERIFY(RecordExists(f_->db, "Cod_Material", 78, "MATERIAL"));
}

// remove deletes in the database at once, with no post. From row 1 the current row moves to the
// remaining half-life 1 with one afterScroll. Removing from an empty dataset throws.
void DatasetTest::removeDeletesTheCurrentRowAtOnce()
{
    Dataset ds(f_->db);
    useValueQuery(ds, 1);
    ds.open();
    ds.next();
    QSignalSpy scrolled(&ds, &Dataset::afterScroll);
    ds.remove();
    QCOMPARE(ds.rowCount(), 1);
    QCOMPARE(ds.value("HalfLifeID").toInt(), 1);
    QCOMPARE(scrolled.count(), 1);
    QVERIFY(!RecordExists(f_->db, "HalfLifeID", 2, "HalfLife"));
    ds.remove();
    QVERIFY(ds.isEmpty());
    QVERIFY_THROWS_EXCEPTION(Error, ds.remove());
}

// Each step number selects a case of the switch in illegalTransitionsThrow. Step 4 clears the
// update table, so the result is read-only.
void DatasetTest::illegalTransitionsThrow_data()
{
    QTest::addColumn<int>("step");
    QTest::newRow("post in browse") << 0;
    QTest::newRow("edit while inserting") << 1;
    QTest::newRow("move while editing") << 2;
    QTest::newRow("set value in browse") << 3;
    QTest::newRow("edit a read-only result") << 4;
}

void DatasetTest::illegalTransitionsThrow()
{
    QFETCH(int, step);
    Dataset ds(f_->db);
    useValueQuery(ds, 1);
    if (step == 4)
        ds.setUpdateTable({}, {});
    ds.open();
    switch (step) {
    case 0:
        QVERIFY_THROWS_EXCEPTION(Error, ds.post());
        break;
    case 1:
        ds.insert();
        QVERIFY_THROWS_EXCEPTION(Error, ds.edit());
        break;
    case 2:
        ds.edit();
        QVERIFY_THROWS_EXCEPTION(Error, ds.next());
        break;
    case 3:
        QVERIFY_THROWS_EXCEPTION(Error, ds.setValue("Comments", "x"));
        break;
    case 4:
        QVERIFY_THROWS_EXCEPTION(Error, ds.edit());
        break;
    }
}

void DatasetTest::locateIsACaseInsensitivePrefixSearch_data()
{
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("chemical");
    QTest::newRow("exact start") << "Tol" << true << "toluene";
    QTest::newRow("other case") << "BEN" << true << "Benzene";
    QTest::newRow("middle of name") << "ene" << false << "Benzene";
    QTest::newRow("empty text") << "" << true << "Benzene";
}

// ORDER BY puts Benzene before toluene, and open leaves Benzene current. A failed locate keeps
// that row, which is why "ene" still expects Benzene. An empty prefix matches the first row.
void DatasetTest::locateIsACaseInsensitivePrefixSearch()
{
    QFETCH(QString, prefix);
    QFETCH(bool, found);
    QFETCH(QString, chemical);
    Dataset items(f_->db);
    items.setSql({"SELECT DISTINCT HalfLife.ChemicalId, CHEMICAL.Chemical",
                  "FROM CHEMICAL INNER JOIN HalfLife ON CHEMICAL.Cod_Chemical = HalfLife.ChemicalId",
                  "ORDER BY CHEMICAL.Chemical"});
    items.open();
    QCOMPARE(items.rowCount(), 2);
    QCOMPARE(items.locate("Chemical", prefix), found);
    QCOMPARE(items.value("Chemical").toString(), chemical);
}

// EscapeLike makes any wildcard characters in the text literal before '%' is appended. "t%"
// matches both Tritium and toluene, which shows that LIKE ignores letter case. The positional
// value is compared as one string, so the quotes inside it match nothing.
void DatasetTest::boundValuesReachTheQuery()
{
    Dataset ds(f_->db);
    ds.setSql({"SELECT Chemical FROM CHEMICAL WHERE Chemical LIKE :pattern ESCAPE '\\' ORDER BY Chemical"});
    ds.bindValue(":pattern", QString(EscapeLike("t") + "%"));
    ds.open();
    QCOMPARE(ds.rowCount(), 2);
    ds.close();
    ds.setSql({"SELECT Chemical FROM CHEMICAL WHERE Chemical = ?"});
    ds.addBindValue("x' OR '1'='1");
    ds.open();
    QVERIFY(ds.isEmpty());
}

void DatasetTest::columnsReportTheirKinds()
{
    QFETCH_GLOBAL(test::Engine, engine);
    // The program stores no binary values; a blob literal is the one thing written per engine here.
    const QString blob = engine == test::Engine::SQLite ? "X'00FF'" : "CAST('\\x00ff' AS BYTEA)";
    Dataset ds(f_->db);
    ds.setSql(
        {"SELECT HalfLifeID, BestEstimateParameterValue, Comments, " + blob + " AS Picture FROM HalfLife"});
    ds.open();
    const auto& cols = ds.columns();
    QCOMPARE(cols[0].kind, Dataset::FieldKind::Integer);
    QCOMPARE(cols[1].kind, Dataset::FieldKind::Float);
    QCOMPARE(cols[2].kind, Dataset::FieldKind::Text);
    QCOMPARE(cols[3].kind, Dataset::FieldKind::Blob);
}

void DatasetTest::sqliteReaderMatchesTheDriver_data()
{
    QTest::addColumn<QStringList>("sql");
    // These are the program's own half-life queries, so the reader is checked on real statements
    // as well as the edge cases below.
    QTest::newRow("value rows") << parameterTable(ParameterKind::HalfLife).valueRowLines({1, 0, {}});
    QTest::newRow("item list") << parameterTable(ParameterKind::HalfLife).itemQueryLines({});
    QTest::newRow("computed, null, blob, quoted name")
        << QStringList{"SELECT Comments, NULL AS NoValue, 1.5 * BestEstimateParameterValue AS Scaled, "
                       "X'00FF' AS Picture, 'a' AS \"Quoted Name\", HalfLifeID / 2 AS Half FROM HalfLife"};
    // The first row of Mixed is NULL and the later rows are 2, so both readers must agree on kind
    // and values even when the column starts with a null.
    QTest::newRow("null first, then a value") << QStringList{
        "SELECT CASE WHEN HalfLifeID = 1 THEN NULL ELSE 2 END AS Mixed, Comments FROM HalfLife "
        "ORDER BY HalfLifeID"};
    QTest::newRow("no rows") << QStringList{"SELECT * FROM HalfLife WHERE HalfLifeID < 0"};
    QTest::newRow("text that is not ascii")
        << QStringList{"SELECT 'Tétrachloroéthène 1,2-ß' AS Name, Comments FROM HalfLife"};
}

// For each statement the test compares names, kinds, base columns, row count, and each value's
// meta type, nullness and content. Then it compares the message of a failing statement.
void DatasetTest::sqliteReaderMatchesTheDriver()
{
    SQLITE_ONLY("The C API reader reads SQLite databases only.");
    QFETCH(QStringList, sql);
    // The stored non-ASCII comment makes the text decoding of table data part of the comparison,
    // not just literals.
    ExecuteSql(f_->db, "UPDATE HalfLife SET Comments = 'Tétrachloroéthène' WHERE HalfLifeID = 3");
    // The reader choice is a global switch. After each open it is set back to the C API reader,
    // and the test ends with it set that way as well.
    const auto read = [&](bool sqliteApi) {
        detail::setSqliteRowReader(sqliteApi);
        auto ds = std::make_unique<Dataset>(f_->db);
        ds->setSql(sql);
        ds->setUpdateTable("HalfLife", "HalfLifeID");
        ds->open();
        detail::setSqliteRowReader(true);
        return ds;
    };
    const auto driver = read(false);
    const auto direct = read(true);
    QCOMPARE(direct->columns().size(), driver->columns().size());
    for (int c = 0; c < driver->columns().size(); ++c) {
        QCOMPARE(direct->columns()[c].name, driver->columns()[c].name);
        QCOMPARE(direct->columns()[c].kind, driver->columns()[c].kind);
        QCOMPARE(direct->columns()[c].baseColumn, driver->columns()[c].baseColumn);
    }
    QCOMPARE(direct->rowCount(), driver->rowCount());
    for (int r = 0; r < driver->rowCount(); ++r) {
        for (int c = 0; c < driver->columns().size(); ++c) {
            const QVariant a = direct->valueAt(r, c);
            const QVariant b = driver->valueAt(r, c);
            QCOMPARE(a.metaType(), b.metaType());
            QCOMPARE(a.isNull(), b.isNull());
            QCOMPARE(a, b);
        }
    }
    // A statement that fails says what the driver says.
    QString directMessage, driverMessage;
    for (bool sqliteApi : {true, false}) {
        detail::setSqliteRowReader(sqliteApi);
        Dataset ds(f_->db);
        ds.setSql({"SELECT NoSuchColumn FROM HalfLife"});
        try {
            ds.open();
        } catch (const Error& e) {
            (sqliteApi ? directMessage : driverMessage) = e.message();
        }
    }
    detail::setSqliteRowReader(true);
    QVERIFY(!driverMessage.isEmpty());
    QCOMPARE(directMessage, driverMessage);
}

// The model exists before open, so it must follow the open. QAbstractItemModelTester checks each
// change the model reports. The label keeps its trailing space. An edit raises one dataChanged and
// no reset, and while a row is pending setCurrentRow does not move the dataset.
void DatasetTest::modelFollowsTheDataset()
{
    Dataset ds(f_->db);
    useValueQuery(ds, 1);
    DatasetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy current(&model, &DatasetModel::currentRowChanged);
    ds.open();
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.columnCount(), 7);
    ds.setLabel("Valor", "Value ");
    QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QString("Value "));
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    ds.edit();
    ds.setValue("Comments", "edited");
    QCOMPARE(changed.count(), 1); // one row, no reset
    QCOMPARE(reset.count(), 0);
    ds.cancel();
    model.setCurrentRow(1);
    QCOMPARE(ds.currentRow(), 1);
    QVERIFY(current.count() >= 1);
    ds.insert();
    QCOMPARE(model.rowCount(), 3);
    model.setCurrentRow(0); // ignored while a row is pending
    QCOMPARE(ds.state(), Dataset::State::Insert);
    ds.cancel();
    QCOMPARE(model.rowCount(), 2);
}

// currentSeen records each current row reported, and the check inside the lambda fails if a
// reported row is beyond rowCount at that moment.
void DatasetTest::requeryReplacesTheRowsInPlace()
{
    Dataset ds(f_->db);
    useValueQuery(ds, 1);
    ds.open();
    ds.next();
    DatasetModel model(&ds);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy state(&ds, &Dataset::stateChanged);
    QSignalSpy scrolled(&ds, &Dataset::afterScroll);
    QSignalSpy replaced(&ds, &Dataset::rowsReplaced);
    // The current row goes before the rows under it do, and no listener reads a row that is gone.
    QList<int> currentSeen;
    connect(&ds, &Dataset::currentRowChanged, this, [&](int row) {
        currentSeen << row;
        QVERIFY(row < ds.rowCount());
    });

    // Same columns, fewer rows: the rows go; the model is not reset.
    useValueQuery(ds, 0);
    // Fewer rows: one rowsRemoved covers rows 0 to 1, no afterScroll follows, the current row is
    // reported once as -1, and rowsReplaced fires once.
    ds.requery();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QVERIFY(ds.isEmpty());
    QCOMPARE(model.rowCount(), 0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.at(0).at(1).toInt(), 0);
    QCOMPARE(removed.at(0).at(2).toInt(), 1);
    QCOMPARE(scrolled.count(), 0);
    QCOMPARE(currentSeen, QList<int>({-1}));
    QCOMPARE(replaced.count(), 1);

    // More rows: they come.
    useValueQuery(ds, 1);
    ds.requery();
    QCOMPARE(ds.currentRow(), 0);
    QCOMPARE(ds.value("Comments").toString(), QString("aerobic"));
    QCOMPARE(model.rowCount(), 2);
    // Half-life 2 is row 1 with value 2, which the model shows as QLocale formats 2.0 with 'g' and
    // 15 digits.
    QCOMPARE(model.data(model.index(1, ds.columnIndex("Valor"))).toString(),
             QLocale().toString(2.0, 'g', 15));
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(scrolled.count(), 1);
    // Told once of the new current row, after every row has changed.
    QCOMPARE(currentSeen, QList<int>({-1, 0}));

    // As many rows as before: they change where they are.
    changed.clear();
    ds.next();
    useValueQuery(ds, 1);
    // The whole earlier text becomes one line, ending in its '\n', and ORDER BY follows it. The
    // same two rows come back in reverse order.
    ds.setSql(QStringList(ds.sqlText()) << "ORDER BY HalfLife.HalfLifeID DESC");
    // Same row count: one dataChanged spans rows 0 to 1. next() had reported row 1, and requery
    // reports row 0, so currentSeen ends 1, 0. The state never changes and no reset happens.
    ds.requery();
    QCOMPARE(ds.currentRow(), 0);
    QCOMPARE(ds.value("HalfLifeID").toInt(), 2);
    QCOMPARE(currentSeen, QList<int>({-1, 0, 1, 0}));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
    QCOMPARE(changed.at(0).at(1).toModelIndex().row(), 1);
    QCOMPARE(model.data(model.index(0, ds.columnIndex("HalfLifeID"))).toString(), QString("2"));
    QCOMPARE(reset.count(), 0);
    QCOMPARE(state.count(), 0);

    // Other columns: one reset, and the model shows them.
    ds.setSql({"SELECT ChemicalId, Comments FROM HalfLife WHERE ChemicalId = 2"});
    ds.requery();
    QCOMPARE(reset.count(), 1);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QString("x"));

    // A pending row is dropped, as by closing and opening.
    useValueQuery(ds, 1);
    // The pending insert is discarded and the two stored rows return in Browse.
    ds.requery();
    ds.insert();
    ds.requery();
    QCOMPARE(ds.state(), Dataset::State::Browse);
    QCOMPARE(ds.rowCount(), 2);
    QCOMPARE(model.rowCount(), 2);

    // A query that fails leaves the dataset closed, not showing the old rows.
    ds.setSql({"SELECT NoSuchColumn FROM HalfLife"});
    QVERIFY_THROWS_EXCEPTION(Error, ds.requery());
    QVERIFY(!ds.isOpen());
    QCOMPARE(model.rowCount(), 0);
}

QTEST_GUILESS_MAIN(DatasetTest)
#include "tst_dataset.moc"
