/*
 * Qt Test suite that checks the parameter-kind descriptors returned by parameterTable against real
 * databases, once for each engine row that test::addEngineRows supplies. Some tests run the SQL a
 * descriptor generates on an empty database and only check that it executes. Others insert fixture
 * rows and compare what a generated query returns with a hand-written join or with an expected
 * list of values. aColumnIsOneEntry copies a descriptor, erases one column entry and calls
 * deriveFromColumns to rebuild the derived statements and lists. It then checks that only that one
 * name disappears from each of them. The helpers failureOf, itemsOf and valuesOf are shared by
 * several tests, and failureOf reads the global engine row, so it must be called from inside a
 * running test function.
 */
#include "TestEnvironment.h"
#include "data/Database.h"
#include "data/ParameterTables.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <algorithm>

using namespace strativa;

// Registers ValueFilter with the meta-type system so valueFieldsFilterTheRows_data can use it as a
// QTest data column.
Q_DECLARE_METATYPE(strativa::ValueFilter)

// The descriptors of the parameter kinds: every name they give the database exists on each
// engine, and no two kinds share a window, a command, a file or a reference type.
class ParameterTablesTest final : public QObject {
    Q_OBJECT
private slots:
    // Global data rows make every test function run once per engine; the functions read the engine
    // with QFETCH_GLOBAL(test::Engine, engine).
    void initTestCase_data() { test::addEngineRows(); }
    void everyColumnIsInTheSchema_data();
    void everyColumnIsInTheSchema();
    void everyQueryRuns_data();
    void everyQueryRuns();
    void kindsShareNoName_data();
    void kindsShareNoName();
    void itemListsMatchTheJoinedRows_data();
    void itemListsMatchTheJoinedRows();
    void aColumnIsOneEntry_data();
    void aColumnIsOneEntry();
    void valueFieldsFilterTheRows_data();
    void valueFieldsFilterTheRows();
    void valueFieldsReadAsNullWhereMissing();
};

namespace {

// Adds one data row per parameter kind, named by the descriptor's title;
// everyColumnIsInTheSchema_data and everyQueryRuns_data share it.
void addKindRows()
{
    QTest::addColumn<ParameterKind>("kind");
    for (ParameterKind kind : parameterKinds())
        QTest::newRow(qPrintable(parameterTable(kind).title)) << kind;
}

// Runs statement on the engine of the current global row; the engine's message on failure.
QString failureOf(const QString& statement)
{
    // QFETCH_GLOBAL only works while a test function is running, which is why only test functions
    // call this helper.
    QFETCH_GLOBAL(test::Engine, engine);
    test::TestEnvironment env;
    Database db(QStringLiteral("descriptor-test"));
    db.setPath(env.database(engine));
    db.open();
    QSqlQuery query(db.connection());
    // An empty result means the statement ran, and callers test it with isEmpty. A statement that
    // returns no rows still succeeds, so only an unknown table, an unknown column or a syntax
    // error produces a message.
    if (query.exec(statement))
        return {};
    // The statement is put before the engine's error so that a failing test shows which generated
    // SQL broke.
    return statement + QStringLiteral(": ") + query.lastError().text();
}

// Catalogue entries with several rows, with none, and names whose order depends on ignoring
// letter case ("DDT" sorts before "aldrin" by code point).
void insertItemFixture(QSqlDatabase connection)
{
    // Statements are collected first and run in one loop at the end. Reference 1 is the only
    // reference, and every value row points to it.
    QStringList statements{
        "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Fixture', 'HL')"};
    // Chemicals get codes 1 to 6 in list order, so Benzene is 1, aldrin 2, DDT 3, chlordane 4,
    // endrin 5 and Zineb 6.
    const QStringList chemicals{"Benzene", "aldrin", "DDT", "chlordane", "endrin", "Zineb"};
    for (int i = 0; i < chemicals.size(); ++i)
        statements << QStringLiteral("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (%1, '%2')")
                          .arg(i + 1)
                          .arg(chemicals.at(i));
    // Materials get codes 1 to 5: Sand, clay, Gravel, loam, ALLUVIUM.
    const QStringList materials{"Sand", "clay", "Gravel", "loam", "ALLUVIUM"};
    for (int i = 0; i < materials.size(); ++i)
        statements << QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (%1, '%2')")
                          .arg(i + 1)
                          .arg(materials.at(i));
    // One counter runs across every table, so each inserted row gets the next id, starting at 1
    // because the counter is incremented before use.
    int key = 0;
    // The columns of the version-1 tables, named so later columns stay null.
    const QHash<QString, QString> columns{
        {"HalfLife",
         "HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, BestEstimateUnit, Comments"},
        {"DrinkingWaterStandard",
         "DrinkingWaterStandardID, ChemicalID, ReferenceID, MaximumContaminantLevelStandard, "
         "MaximumContaminantLevelStandardType, MaximumContaminantLevelUnit, Comments"},
        {"PriorityPollutants",
         "EPAPriorityPollutantsID, ChemicalId, CAS, ChemicalType, KinematicViscosity, DensityEstimate, "
         "DensityUnit, SolubilityEstimate, SolubilityUnit, LogKowEstimate, VapourPressureEstimate, "
         "HenrysCoefficientEstimate, Comments"},
        {"Adsorption",
         "AdsorptionId, ChemicalId, MaterialId, ReferenceId, BestEstimate, BestEstimateUnit, Comments"},
        {"Dispersity",
         "DispersityID, MaterialId, ReferenceID, DistanceBestEstimate, DistanceBestEstimateUnit, "
         "DispersityBestEstimate, DispersityBestEstimateUnit, Comments"},
        {"SoilParameter",
         "SoilParameterID, MaterialId, ReferenceID, Parameter, BestEstimate, Unit, Comments"}};
    // Each value string supplies every column after the id, in the order listed in columns. For
    // example, the first HalfLife string "1, 1, 2, 'Days', ''" becomes VALUES (1, 1, 1, 2, 'Days',
    // ''): id 1, chemical 1, reference 1 and value 2.
    const auto rows = [&](const QString& table, const QStringList& values) {
        for (const QString& value : values)
            statements << QStringLiteral("INSERT INTO %1 (%2) VALUES (%3, %4)")
                              .arg(table, columns.value(table))
                              .arg(++key)
                              .arg(value);
    };
    // The chemical ids 1, 1, 1, 2, 3, 3 and 6 give four distinct chemicals, which matches the
    // count of 4 for half-life. Chemical 1 has several rows, while chlordane and endrin have none.
    rows("HalfLife",
         {"1, 1, 2, 'Days', ''", "1, 1, 3, 'Days', ''", "1, 1, 4, 'Days', ''", "2, 1, 5, 'Days', ''",
          "3, 1, 6, 'Days', ''", "3, 1, 7, 'Days', ''", "6, 1, 8, 'Days', ''"});
    // The chemical ids 4, 4 and 3 give two distinct chemicals.
    rows("DrinkingWaterStandard",
         {"4, 1, 1, 'MCL', 'mg/L', ''", "4, 1, 2, 'MCL', 'mg/L', ''", "3, 1, 3, 'MCL', 'mg/L', ''"});
    // Fills every column after ChemicalId, so each string below differs only in its chemical. The
    // ids 6, 2, 2 and 1 give three distinct chemicals.
    const QString noProperties = "'', '', 1, 1, 'g/cm3', 1, 'mg/L', 1, 1, 1, ''";
    rows("PriorityPollutants",
         {"6, " + noProperties, "2, " + noProperties, "2, " + noProperties, "1, " + noProperties});
    // Chemical 1 has materials 1, 1, 5 and 2, and chemical 3 has material 3. That makes two
    // chemicals, three distinct materials for chemical 1 and one for chemical 3.
    rows("Adsorption", {"1, 1, 1, 1, 'L/kg', ''", "1, 1, 1, 2, 'L/kg', ''", "1, 5, 1, 3, 'L/kg', ''",
                        "1, 2, 1, 4, 'L/kg', ''", "3, 3, 1, 5, 'L/kg', ''"});
    // The material ids 3, 3, 5 and 2 give three distinct materials.
    rows("Dispersity", {"3, 1, 1, 'm', 1, 'm', ''", "3, 1, 2, 'm', 1, 'm', ''", "5, 1, 3, 'm', 1, 'm', ''",
                        "2, 1, 4, 'm', 1, 'm', ''"});
    // HC rows are on materials 1, 1, 2 and 3 (three distinct), PO rows are on 1, 5 and 5 (two
    // distinct), and there are no SS rows.
    rows("SoilParameter", {"1, 1, 'HC', 1, 'm/d', ''", "1, 1, 'HC', 2, 'm/d', ''", "1, 1, 'PO', 1, '', ''",
                           "2, 1, 'HC', 3, 'm/d', ''", "5, 1, 'PO', 2, '', ''", "5, 1, 'PO', 3, '', ''",
                           "3, 1, 'HC', 4, 'm/d', ''"});
    QSqlQuery query(connection);
    // A failing QVERIFY2 returns only from this helper, so callers check QTest::currentTestFailed
    // before going on.
    for (const QString& statement : statements)
        QVERIFY2(query.exec(statement), qPrintable(statement + ": " + query.lastError().text()));
}

// (id, name) of every row of statement, in the order the engine gives them.
QList<QPair<int, QString>> itemsOf(QSqlDatabase connection, const QString& statement, const QString& idColumn,
                                   const QString& nameColumn)
{
    QList<QPair<int, QString>> items;
    QSqlQuery query(connection);
    // On failure a single (-1, message) pair is returned instead of an empty list, so the
    // comparison that follows fails and shows the message.
    if (!query.exec(statement)) {
        qWarning().noquote() << statement << query.lastError().text();
        return {{-1, QStringLiteral("query failed")}};
    }
    // indexOf gives -1 for a name the result does not carry. This forces the item list to use the
    // same column names as the reference join.
    const int idIndex = query.record().indexOf(idColumn);
    const int nameIndex = query.record().indexOf(nameColumn);
    if (idIndex < 0 || nameIndex < 0)
        return {{-1, QStringLiteral("column missing")}};
    while (query.next())
        items << qMakePair(query.value(idIndex).toInt(), query.value(nameIndex).toString());
    return items;
}

} // namespace

void ParameterTablesTest::everyColumnIsInTheSchema_data()
{
    addKindRows();
}

// A misspelt column in a descriptor would only show when a user imports or opens that kind.
void ParameterTablesTest::everyColumnIsInTheSchema()
{
    // Every column the descriptor names goes into one select list, so a single statement checks
    // them all.
    QFETCH(ParameterKind, kind);
    const ParameterTable& table = parameterTable(kind);
    QStringList columns{table.rowIdColumn, table.itemIdColumn};
    // Optional columns are empty for kinds that lack them; an empty name would break the select
    // list, so it is left out.
    if (!table.secondItemIdColumn.isEmpty())
        columns << table.secondItemIdColumn;
    if (!table.referenceColumn.isEmpty())
        columns << table.referenceColumn;
    for (const ValueField& field : table.fields) {
        columns << field.valueColumn;
        if (!field.unitColumn.isEmpty())
            columns << field.unitColumn;
    }
    bool links = false;
    // A References CSV column stands for the row's citations rather than a column of the table, so
    // it is only noted, not selected.
    for (const CsvColumn& column : table.csvColumns) {
        if (column.kind == CsvColumn::Kind::References)
            links = true;
        else
            columns << column.column;
    }
    // Rows keep their references in one column or, for a table without one, through EPA_REF.
    QCOMPARE(links, table.referenceColumn.isEmpty());
    // WHERE 1 = 0 returns no rows, so the statement only has to compile against the schema, and an
    // empty database is enough.
    const QString failure =
        failureOf(QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(columns.join(", "), table.table));
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
}

void ParameterTablesTest::everyQueryRuns_data()
{
    addKindRows();
}

void ParameterTablesTest::everyQueryRuns()
{
    QFETCH(ParameterKind, kind);
    const ParameterTable& table = parameterTable(kind);
    // value(0) gives an empty string for a kind with no parameter codes, and the queries below are
    // then built with an empty code.
    const QString code = table.parameterCodes.value(0);
    // The export, the item list for the first code and the value rows for the key {1, 1, code} are
    // each run on an empty database; only their execution is checked.
    for (const QString& statement : {table.exportSql, table.itemQueryLines(code).join('\n'),
                                     table.valueRowLines(ValueRowKey{1, 1, code}).join('\n')}) {
        const QString failure = failureOf(statement);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

void ParameterTablesTest::kindsShareNoName_data()
{
    // Each row supplies a function that picks one kind of name from a descriptor, and the test
    // checks that name across all kinds.
    QTest::addColumn<std::function<QString(const ParameterTable&)>>("name");
    using Name = std::function<QString(const ParameterTable&)>;
    QTest::newRow("title") << Name([](const ParameterTable& t) { return t.title; });
    QTest::newRow("table") << Name([](const ParameterTable& t) { return t.table; });
    QTest::newRow("window") << Name([](const ParameterTable& t) { return t.objectName; });
    QTest::newRow("layout section") << Name([](const ParameterTable& t) { return t.layoutSection; });
    QTest::newRow("tool button") << Name([](const ParameterTable& t) { return t.toolButtonName; });
    QTest::newRow("menu item") << Name([](const ParameterTable& t) { return t.menuItemName; });
    QTest::newRow("export item") << Name([](const ParameterTable& t) { return t.exportName; });
    QTest::newRow("csv file") << Name([](const ParameterTable& t) { return t.csvFile; });
    QTest::newRow("reference type") << Name([](const ParameterTable& t) { return t.referenceType; });
}

void ParameterTablesTest::kindsShareNoName()
{
    QFETCH(std::function<QString(const ParameterTable&)>, name);
    QSet<QString> seen;
    for (ParameterKind kind : parameterKinds()) {
        // Names are compared in lower case, so two kinds whose names differ only in letter case
        // count as a clash. An empty name also fails.
        const QString text = name(parameterTable(kind));
        QVERIFY2(!text.isEmpty(), qPrintable(parameterTable(kind).title));
        QVERIFY2(!seen.contains(text.toLower()), qPrintable(text));
        seen.insert(text.toLower());
        // The design width is checked for every kind on every row, independently of the name being
        // tested.
        QVERIFY(parameterTable(kind).designWidth > 0);
    }
    for (ParameterKind kind : parameterKinds())
        QCOMPARE(parameterTableOfReferenceType(parameterTable(kind).referenceType), &parameterTable(kind));
    // An unknown reference type yields nullptr.
    QCOMPARE(parameterTableOfReferenceType(QStringLiteral("XY")), nullptr);
}

void ParameterTablesTest::itemListsMatchTheJoinedRows_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("joined"); // the plain join of every row, duplicates dropped
    QTest::addColumn<QString>("idColumn");
    QTest::addColumn<QString>("nameColumn");
    // When true, the order of the two lists must match. When false, both lists are sorted before
    // comparing, so only their contents count.
    QTest::addColumn<bool>("byName");
    QTest::addColumn<int>("count");
    // Adsorption's own list is of its chemicals, its second item.
    const auto listed = [](const ParameterTable& t) {
        // All other kinds list the first of their item kinds.
        return t.kind == ParameterKind::Adsorption ? ItemKind::Chemical : t.itemKinds.first();
    };
    const auto itemColumn = [](const ParameterTable& t) {
        return t.kind == ParameterKind::Adsorption ? t.secondItemIdColumn : t.itemIdColumn;
    };
    // Builds the reference query: the distinct (item id, catalogue name) pairs of items that have
    // rows in the value table, ordered by name. An optional WHERE clause goes between the join and
    // ORDER BY.
    const auto join = [&](const ParameterTable& t, const QString& where = {}) {
        const ItemCatalogue& c = catalogueOf(listed(t));
        return QStringLiteral(
                   "SELECT DISTINCT %1.%2, %3.%4 FROM %3 INNER JOIN %1 ON %3.%5 = %1.%2 %6 ORDER BY %3.%4")
            .arg(t.table, itemColumn(t), c.table, c.nameColumn, c.codeColumn, where);
    };
    // The counts are the distinct items with rows in insertItemFixture, worked out next to its
    // inserts.
    const QList<QPair<ParameterKind, int>> kinds{{ParameterKind::Adsorption, 2},
                                                 {ParameterKind::Dispersivity, 3},
                                                 {ParameterKind::HalfLife, 4},
                                                 {ParameterKind::DrinkingWater, 2},
                                                 {ParameterKind::ChemicalProperties, 3}};
    for (const auto& [kind, count] : kinds) {
        const ParameterTable& t = parameterTable(kind);
        // Items are listed with an empty parameter code. Chemical properties is the only kind here
        // compared without regard to order.
        QTest::newRow(qPrintable(t.title))
            << t.itemQueryLines({}) << join(t) << itemColumn(t) << catalogueOf(listed(t)).nameColumn
            << (kind != ParameterKind::ChemicalProperties) << count;
    }
    const ParameterTable& soil = parameterTable(ParameterKind::SoilProperties);
    // Soil items are listed per parameter code. SS has no fixture rows, so both queries must
    // return nothing.
    for (const auto& [code, count] : QList<QPair<QString, int>>{{"HC", 3}, {"PO", 2}, {"SS", 0}}) {
        QTest::newRow(qPrintable("Soil Properties " + code))
            << soil.itemQueryLines(code) << join(soil, QStringLiteral("WHERE Parameter = '%1'").arg(code))
            << QStringLiteral("MaterialId") << QStringLiteral("Material") << true << count;
    }
    // Chemical 1 has three adsorption materials and chemical 3 has one. Chemical 2 has no
    // adsorption rows and 0 is no chemical, so both give empty lists.
    for (const auto& [chemical, count] : QList<QPair<int, int>>{{1, 3}, {3, 1}, {2, 0}, {0, 0}}) {
        QTest::newRow(qPrintable(QStringLiteral("Adsorption materials of %1").arg(chemical)))
            << adsorptionMaterialLines(chemical)
            << QStringLiteral("SELECT DISTINCT Adsorption.MaterialId, MATERIAL.Material FROM MATERIAL INNER "
                              "JOIN Adsorption ON MATERIAL.Cod_Material = Adsorption.MaterialId WHERE "
                              "Adsorption.ChemicalId = %1 ORDER BY MATERIAL.Material")
                   .arg(chemical)
            << QStringLiteral("MaterialId") << QStringLiteral("Material") << true << count;
    }
}

// The item lists read the catalogue and only probe the value table; they must still list every
// item with rows exactly once, under the same column names and in the same order as the join.
void ParameterTablesTest::itemListsMatchTheJoinedRows()
{
    QFETCH_GLOBAL(test::Engine, engine);
    QFETCH(QStringList, lines);
    QFETCH(QString, joined);
    QFETCH(QString, idColumn);
    QFETCH(QString, nameColumn);
    QFETCH(bool, byName);
    QFETCH(int, count);
    test::TestEnvironment env;
    Database db(QStringLiteral("item-list-test"));
    db.setPath(env.database(engine));
    db.open();
    // The fixture needs the tables of a new database, so ids and counts start from the known rows
    // only.
    insertItemFixture(db.connection());
    // Stops here if an insert in the fixture failed, because the helper's QVERIFY2 returned only
    // from itself.
    if (QTest::currentTestFailed())
        return;
    auto items = itemsOf(db.connection(), lines.join('\n'), idColumn, nameColumn);
    auto expected = itemsOf(db.connection(), joined, idColumn, nameColumn);
    // The reference join is checked against the hand-counted total first, so a change to the
    // fixture cannot pass unnoticed.
    QCOMPARE(expected.size(), count);
    if (!byName) {
        // QPair sorts by id, then by name.
        std::sort(items.begin(), items.end());
        std::sort(expected.begin(), expected.end());
    }
    QCOMPARE(items, expected);
}

void ParameterTablesTest::aColumnIsOneEntry_data()
{
    QTest::addColumn<ParameterKind>("kind");
    QTest::addColumn<QString>("column"); // the stored name of the entry removed
    QTest::addColumn<QString>("readAs"); // empty: not in the value rows
    // Empty: not in the export.
    QTest::addColumn<QString>("exportAs");
    // Empty: not in the literature file.
    QTest::addColumn<QString>("csvName");
    // Empty: not in the grid.
    QTest::addColumn<QString>("gridField");
    using K = ParameterKind;
    QTest::newRow("half-life unit") << K::HalfLife << "BestEstimateUnit"
                                    << "BestEstimateUnit"
                                    << "Unit"
                                    << "unit"
                                    << "BestEstimateUnit";
    QTest::newRow("half-life kind") << K::HalfLife << "Kind"
                                    << "Kind"
                                    << "" // not in the present export
                                    << "kind"
                                    << "Kind";
    // A column's stored name and its names in the value rows, export, file and grid can all
    // differ, so each one is listed separately.
    QTest::newRow("soil value") << K::SoilProperties << "BestEstimate"
                                << "Valor"
                                << "Value"
                                << "value"
                                << "Valor";
    QTest::newRow("soil citation") << K::SoilProperties << "REFERENCE.Reference"
                                   << "Reference"
                                   << "Reference"
                                   << ""
                                   << "Reference";
    QTest::newRow("dispersivity distance") << K::Dispersivity << "DistanceBestEstimate"
                                           << "DistValue"
                                           << "Distance"
                                           << "distance"
                                           << "DistValue";
    QTest::newRow("drinking water type") << K::DrinkingWater << "MaximumContaminantLevelStandardType"
                                         << "MaximumContaminantLevelStandardType"
                                         << "MaximumContaminantLevelStandardType"
                                         << "standard_type"
                                         << "MaximumContaminantLevelStandardType";
    QTest::newRow("drinking water comments") << K::DrinkingWater << "Comments"
                                             << "Comments"
                                             << ""
                                             << "comment"
                                             << "";
    QTest::newRow("adsorption condition") << K::Adsorption << "Condition"
                                          << "Condition"
                                          << ""
                                          << "condition"
                                          << "Condition";
    QTest::newRow("chemical CAS") << K::ChemicalProperties << "CAS"
                                  << "CAS"
                                  << "CAS"
                                  << "cas"
                                  << "CAS";
    // A joined catalogue column appears only in the export; every other surface leaves it out.
    QTest::newRow("chemical material name") << K::Adsorption << "MATERIAL.Material"
                                            << ""
                                            << "Material"
                                            << ""
                                            << "";
}

// Each column is described once: taking its entry out of a descriptor takes it out of the value
// rows, the export (with and without the value fields), the literature file and the grid, leaves
// every other column where it was, and the queries still run.
void ParameterTablesTest::aColumnIsOneEntry()
{
    QFETCH(ParameterKind, kind);
    QFETCH(QString, column);
    QFETCH(QString, readAs);
    QFETCH(QString, exportAs);
    QFETCH(QString, csvName);
    QFETCH(QString, gridField);
    const ParameterTable& original = parameterTable(kind);
    // Works on a copy, so the shared descriptor stays as it was for the other rows and tests.
    ParameterTable changed = original;
    const auto entry = std::find_if(changed.columns.begin(), changed.columns.end(),
                                    [&](const TableColumn& c) { return c.name == column; });
    // The row's stored name must match an entry exactly, or the test stops here.
    QVERIFY(entry != changed.columns.end());
    // Copied before erase, because erase invalidates the iterator and the entry's exportAs is
    // still needed below.
    const TableColumn removed = *entry;
    changed.columns.erase(entry);
    // Rebuilds the copy's statements, CSV columns and grid columns from its column entries;
    // without this call the copy would keep the original's derived lists.
    deriveFromColumns(changed);

    // The select lists name each column once, by its heading (or value-row name) after " AS " or
    // the last dot; a heading that is no plain name is quoted.
    const auto names = [](const QString& statement) {
        // Takes the text before the first " FROM " and drops the seven characters of "SELECT ".
        // For example, SELECT HalfLife.Kind, REFERENCE.Reference AS "Ref" FROM ... yields Kind and
        // Ref.
        const QString list = statement.section(QStringLiteral(" FROM "), 0, 0).mid(7);
        QStringList result;
        for (QString item : list.split(QStringLiteral(", "))) {
            item = item.trimmed();
            const int as = item.lastIndexOf(QStringLiteral(" AS "));
            result
                << (as >= 0 ? item.mid(as + 4) : item.section(QLatin1Char('.'), -1)).remove(QLatin1Char('"'));
        }
        return result;
    };
    // removeOne drops only the first match, and an empty name leaves the list unchanged, which is
    // what rows with an empty entry expect.
    const auto without = [](QStringList list, const QString& name) {
        if (!name.isEmpty())
            list.removeOne(name);
        return list;
    };
    const ValueRowKey key{1, 1, original.parameterCodes.value(0)};
    const QStringList rowsBefore = names(original.valueRowLines(key).join(QLatin1Char(' ')));
    // Checks the row's claim about where the column appears before comparing, so a wrong data row
    // fails rather than passing trivially.
    QCOMPARE(rowsBefore.contains(readAs), !readAs.isEmpty());
    // Comparing whole lists also checks that every remaining name keeps its place.
    QCOMPARE(names(changed.valueRowLines(key).join(QLatin1Char(' '))), without(rowsBefore, readAs));
    const QStringList exportBefore = names(original.exportSql);
    QCOMPARE(exportBefore.contains(exportAs), !exportAs.isEmpty());
    QCOMPARE(names(changed.exportSql), without(exportBefore, exportAs));
    // With the value fields, which are exported on request only, under their headings.
    QCOMPARE(names(changed.exportSqlWithValueFields),
             without(names(original.exportSqlWithValueFields), removed.exportAs));

    QStringList csvBefore, csvAfter;
    for (const CsvColumn& c : original.csvColumns)
        csvBefore << c.name;
    for (const CsvColumn& c : changed.csvColumns)
        csvAfter << c.name;
    QCOMPARE(csvBefore.contains(csvName), !csvName.isEmpty());
    QCOMPARE(csvAfter, without(csvBefore, csvName));

    QStringList gridBefore, gridAfter;
    for (const GridColumn& c : original.gridColumns)
        gridBefore << c.field;
    for (const GridColumn& c : changed.gridColumns)
        gridAfter << c.field;
    QCOMPARE(gridBefore.contains(gridField), !gridField.isEmpty());
    QCOMPARE(gridAfter, without(gridBefore, gridField));

    // The statements rebuilt without the column must still run on each engine.
    for (const QString& statement :
         {changed.exportSql, changed.exportSqlWithValueFields, changed.valueRowLines(key).join('\n')}) {
        const QString failure = failureOf(statement);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

namespace {

// The half-life rows of the filter fixture: value, kind, origin, condition.
void insertKindFixture(QSqlDatabase connection)
{
    QSqlQuery query(connection);
    QStringList statements{"INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Fixture', 'HL')",
                           "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene')"};
    // Each string gives the value, kind, origin and condition. Row 5 is all null, row 6 holds an
    // escaped quote, and row 7 differs from row 1 only in letter case.
    const QStringList rows{"1, 'single', 'laboratory', 'aerobic'",
                           "2, 'single', 'field', 'aerobic'",
                           "3, 'minimum', 'compiled', 'anaerobic'",
                           "4, 'maximum', 'compiled', 'anaerobic'",
                           "5, NULL, NULL, NULL",
                           "6, 'mean', 'laboratory', 'it''s odd'",
                           "7, 'Single', 'Laboratory', 'Aerobic'"};
    // The value equals the row id, 1 to 7, so the list of values read back shows which rows a
    // filter kept.
    for (int i = 0; i < rows.size(); ++i)
        statements << QStringLiteral("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, "
                                     "BestEstimateUnit, BestEstimateParameterValue, Kind, Origin, Condition) "
                                     "VALUES (%1, 1, 1, 'Days', %2)")
                          .arg(i + 1)
                          .arg(rows.at(i));
    for (const QString& statement : statements)
        QVERIFY2(query.exec(statement), qPrintable(statement + ": " + query.lastError().text()));
}

// Adds the value fields to a database made before they existed; a database that has them stays.
void ensureValueFields(Database& db, const ParameterTable& table)
{
    // Nothing is added when the columns already exist, so the helper works with databases made
    // with or without them.
    if (valueFieldsStored(db, table))
        return;
    QSqlQuery query(db.connection());
    for (const char* column : {"Kind", "Qualifier", "Origin", "Condition"})
        QVERIFY(
            query.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 VARCHAR(255)").arg(table.table, column)));
    // Closing and opening again on the same path means the tests that follow use a connection
    // opened after the schema change.
    const QString path = db.path();
    db.close();
    db.setPath(path);
    db.open();
}

QList<double> valuesOf(QSqlDatabase connection, const QStringList& lines)
{
    QSqlQuery query(connection);
    QList<double> values;
    // ORDER BY is appended to the generated statement as it stands, so the values come back in
    // ascending order and can be compared with a list. A failed query yields {-1}, which matches
    // no expected list.
    if (!query.exec(lines.join('\n') + QStringLiteral(" ORDER BY BestEstimateParameterValue"))) {
        qWarning().noquote() << lines.join('\n') << query.lastError().text();
        return {-1};
    }
    while (query.next())
        values << query.value(QStringLiteral("BestEstimateParameterValue")).toDouble();
    return values;
}

} // namespace

void ParameterTablesTest::valueFieldsFilterTheRows_data()
{
    QTest::addColumn<ValueFilter>("filter");
    QTest::addColumn<QList<double>>("values");
    // An empty filter keeps every row, including row 5, whose fields are all null.
    QTest::newRow("all") << ValueFilter{} << QList<double>{1, 2, 3, 4, 5, 6, 7};
    // Matches rows 1 and 2 and also row 7's "Single", while the null kind of row 5 matches
    // nothing.
    QTest::newRow("one kind, any case") << ValueFilter{{"single"}, {}, {}} << QList<double>{1, 2, 7};
    // "minimum" matches row 3, and "MAXIMUM" matches row 4's "maximum".
    QTest::newRow("range ends") << ValueFilter{{"minimum", "MAXIMUM"}, {}, {}} << QList<double>{3, 4};
    // The conditions combine: rows 1 and 7 are single and laboratory in any case, while row 2 is
    // excluded by its "field" origin.
    QTest::newRow("kind and origin") << ValueFilter{{"single"}, {"laboratory"}, {}} << QList<double>{1, 7};
    QTest::newRow("condition") << ValueFilter{{}, {}, {"aerobic"}} << QList<double>{1, 2, 7};
    // A word containing a quote must still match its row, here row 6.
    QTest::newRow("condition with a quote") << ValueFilter{{}, {}, {"it's odd"}} << QList<double>{6};
    // A word that looks like SQL is matched as plain text, so it selects no row.
    QTest::newRow("no such condition") << ValueFilter{{}, {}, {"x') OR ('1' = '1"}} << QList<double>{};
}

// A filter limits the value rows (and with them the averages, which read the rows' condition)
// to the chosen words in any letter case; a row without a kind is in no kind's set.
void ParameterTablesTest::valueFieldsFilterTheRows()
{
    QFETCH_GLOBAL(test::Engine, engine);
    QFETCH(ValueFilter, filter);
    QFETCH(QList<double>, values);
    test::TestEnvironment env;
    Database db(QStringLiteral("filter-test"));
    db.setPath(env.database(engine));
    db.open();
    const ParameterTable& table = parameterTable(ParameterKind::HalfLife);
    // The columns are added first when the engine's new database lacks them, since the fixture
    // writes to them.
    ensureValueFields(db, table);
    insertKindFixture(db.connection());
    // Returns early if a fixture insert failed, because the helper's QVERIFY2 returned only from
    // itself.
    if (QTest::currentTestFailed())
        return;
    ValueRowKey key{1, 0, {}};
    key.filter = filter;
    QCOMPARE(valuesOf(db.connection(), table.valueRowLines(key)), values);
}

// A database without the value fields (a version-1 file opened read-only) reads them as null:
// its rows are listed as before, and a kind filter selects none of them.
void ParameterTablesTest::valueFieldsReadAsNullWhereMissing()
{
    QFETCH_GLOBAL(test::Engine, engine);
    test::TestEnvironment env;
    Database db(QStringLiteral("old-rows-test"));
    db.setPath(env.database(engine));
    db.open();
    const ParameterTable& table = parameterTable(ParameterKind::HalfLife);
    QSqlQuery query(db.connection());
    // When the new database already has the value fields, they are dropped so the table looks like
    // the older layout.
    if (valueFieldsStored(db, table)) {
        for (const char* column : {"Kind", "Qualifier", "Origin", "Condition"})
            QVERIFY2(query.exec(QStringLiteral("ALTER TABLE HalfLife DROP COLUMN %1").arg(column)),
                     qPrintable(query.lastError().text()));
        const QString path = db.path();
        db.close();
        db.setPath(path);
        db.open();
        // A new query is made, because the old one was bound to the connection that was just
        // closed.
        query = QSqlQuery(db.connection());
    }
    QVERIFY(!valueFieldsStored(db, table));
    QVERIFY(query.exec("INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Fixture', 'HL')"));
    QVERIFY(query.exec("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene')"));
    QVERIFY(
        query.exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
                   "BestEstimateUnit) VALUES (1, 1, 1, 2.5, 'Days')"));
    ValueRowKey key{1, 0, {}};
    // Tells valueRowLines that the columns are absent, so the statement must give them as null
    // instead of naming them.
    key.valueFieldsStored = false;
    QSqlQuery rows(db.connection());
    QVERIFY2(rows.exec(table.valueRowLines(key).join('\n')), qPrintable(rows.lastError().text()));
    QVERIFY(rows.next());
    QCOMPARE(rows.value(QStringLiteral("BestEstimateParameterValue")).toDouble(), 2.5);
    for (const char* column : {"Kind", "Qualifier", "Origin", "Condition"})
        QVERIFY(rows.value(QString::fromLatin1(column)).isNull());
    // A kind filter on rows whose kind reads as null must select none of them.
    key.filter.kinds = QStringList{"single"};
    QCOMPARE(valuesOf(db.connection(), table.valueRowLines(key)), QList<double>{});
    // The export without the value fields never names them.
    QVERIFY2(rows.exec(table.exportSql), qPrintable(rows.lastError().text()));
}

// Runs the suite with a QCoreApplication and no GUI. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(ParameterTablesTest)
#include "tst_parametertables.moc"
