#include "TestEnvironment.h"
#include "data/Database.h"
#include "data/ParameterTables.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace strativa;

// The descriptors of the parameter kinds: every name they give the database exists on each
// engine, and no two kinds share a window, a command, a file or a reference type.
class ParameterTablesTest final : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data() { test::addEngineRows(); }
    void everyColumnIsInTheSchema_data();
    void everyColumnIsInTheSchema();
    void everyQueryRuns_data();
    void everyQueryRuns();
    void kindsShareNoName_data();
    void kindsShareNoName();
    void itemListsMatchTheJoinedRows_data();
    void itemListsMatchTheJoinedRows();
};

namespace {

void addKindRows()
{
    QTest::addColumn<ParameterKind>("kind");
    for (ParameterKind kind : parameterKinds())
        QTest::newRow(qPrintable(parameterTable(kind).title)) << kind;
}

// Runs statement on the engine of the current global row; the engine's message on failure.
QString failureOf(const QString& statement)
{
    QFETCH_GLOBAL(test::Engine, engine);
    test::TestEnvironment env;
    Database db(QStringLiteral("descriptor-test"));
    db.setPath(env.database(engine));
    db.open();
    QSqlQuery query(db.connection());
    if (query.exec(statement))
        return {};
    return statement + QStringLiteral(": ") + query.lastError().text();
}

// Catalogue entries with several rows, with none, and names whose order depends on ignoring
// letter case ("DDT" sorts before "aldrin" by code point).
void insertItemFixture(QSqlDatabase connection)
{
    QStringList statements{
        "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Fixture', 'HL')"};
    const QStringList chemicals{"Benzene", "aldrin", "DDT", "chlordane", "endrin", "Zineb"};
    for (int i = 0; i < chemicals.size(); ++i)
        statements << QStringLiteral("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (%1, '%2')")
                          .arg(i + 1)
                          .arg(chemicals.at(i));
    const QStringList materials{"Sand", "clay", "Gravel", "loam", "ALLUVIUM"};
    for (int i = 0; i < materials.size(); ++i)
        statements << QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) VALUES (%1, '%2')")
                          .arg(i + 1)
                          .arg(materials.at(i));
    int key = 0;
    const auto rows = [&](const QString& table, const QStringList& values) {
        for (const QString& value : values)
            // The value fields of the value tables (kind, qualifier, origin, condition) left empty.
            statements << QStringLiteral("INSERT INTO %1 VALUES (%2, %3%4)")
                              .arg(table)
                              .arg(++key)
                              .arg(value, table == QLatin1String("PriorityPollutants")
                                              ? QString()
                                              : QStringLiteral(", NULL, NULL, NULL, NULL"));
    };
    rows("HalfLife",
         {"1, 1, 2, 'Days', ''", "1, 1, 3, 'Days', ''", "1, 1, 4, 'Days', ''", "2, 1, 5, 'Days', ''",
          "3, 1, 6, 'Days', ''", "3, 1, 7, 'Days', ''", "6, 1, 8, 'Days', ''"});
    rows("DrinkingWaterStandard",
         {"4, 1, 1, 'MCL', 'mg/L', ''", "4, 1, 2, 'MCL', 'mg/L', ''", "3, 1, 3, 'MCL', 'mg/L', ''"});
    const QString noProperties = "'', '', 1, 1, 'g/cm3', 1, 'mg/L', 1, 1, 1, ''";
    rows("PriorityPollutants",
         {"6, " + noProperties, "2, " + noProperties, "2, " + noProperties, "1, " + noProperties});
    rows("Adsorption", {"1, 1, 1, 1, 'L/kg', ''", "1, 1, 1, 2, 'L/kg', ''", "1, 5, 1, 3, 'L/kg', ''",
                        "1, 2, 1, 4, 'L/kg', ''", "3, 3, 1, 5, 'L/kg', ''"});
    rows("Dispersity", {"3, 1, 1, 'm', 1, 'm', ''", "3, 1, 2, 'm', 1, 'm', ''", "5, 1, 3, 'm', 1, 'm', ''",
                        "2, 1, 4, 'm', 1, 'm', ''"});
    rows("SoilParameter", {"1, 1, 'HC', 1, 'm/d', ''", "1, 1, 'HC', 2, 'm/d', ''", "1, 1, 'PO', 1, '', ''",
                           "2, 1, 'HC', 3, 'm/d', ''", "5, 1, 'PO', 2, '', ''", "5, 1, 'PO', 3, '', ''",
                           "3, 1, 'HC', 4, 'm/d', ''"});
    QSqlQuery query(connection);
    for (const QString& statement : statements)
        QVERIFY2(query.exec(statement), qPrintable(statement + ": " + query.lastError().text()));
}

// (id, name) of every row of statement, in the order the engine gives them.
QList<QPair<int, QString>> itemsOf(QSqlDatabase connection, const QString& statement, const QString& idColumn,
                                   const QString& nameColumn)
{
    QList<QPair<int, QString>> items;
    QSqlQuery query(connection);
    if (!query.exec(statement)) {
        qWarning().noquote() << statement << query.lastError().text();
        return {{-1, QStringLiteral("query failed")}};
    }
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
    QFETCH(ParameterKind, kind);
    const ParameterTable& table = parameterTable(kind);
    QStringList columns{table.rowIdColumn, table.itemIdColumn};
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
    for (const CsvColumn& column : table.csvColumns) {
        if (column.kind == CsvColumn::Kind::References)
            links = true;
        else
            columns << column.column;
    }
    // Rows keep their references in one column or, for a table without one, through EPA_REF.
    QCOMPARE(links, table.referenceColumn.isEmpty());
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
    const QString code = table.parameterCodes.value(0);
    for (const QString& statement : {table.exportSql, table.itemQueryLines(code).join('\n'),
                                     table.valueRowLines(ValueRowKey{1, 1, code}).join('\n')}) {
        const QString failure = failureOf(statement);
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

void ParameterTablesTest::kindsShareNoName_data()
{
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
        const QString text = name(parameterTable(kind));
        QVERIFY2(!text.isEmpty(), qPrintable(parameterTable(kind).title));
        QVERIFY2(!seen.contains(text.toLower()), qPrintable(text));
        seen.insert(text.toLower());
        QVERIFY(parameterTable(kind).designWidth > 0);
    }
    for (ParameterKind kind : parameterKinds())
        QCOMPARE(parameterTableOfReferenceType(parameterTable(kind).referenceType), &parameterTable(kind));
    QCOMPARE(parameterTableOfReferenceType(QStringLiteral("XY")), nullptr);
}

void ParameterTablesTest::itemListsMatchTheJoinedRows_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("joined"); // the plain join of every row, duplicates dropped
    QTest::addColumn<QString>("idColumn");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<bool>("byName");
    QTest::addColumn<int>("count");
    // Adsorption's own list is of its chemicals, its second item.
    const auto listed = [](const ParameterTable& t) {
        return t.kind == ParameterKind::Adsorption ? ItemKind::Chemical : t.itemKinds.first();
    };
    const auto itemColumn = [](const ParameterTable& t) {
        return t.kind == ParameterKind::Adsorption ? t.secondItemIdColumn : t.itemIdColumn;
    };
    const auto join = [&](const ParameterTable& t, const QString& where = {}) {
        const ItemCatalogue& c = catalogueOf(listed(t));
        return QStringLiteral(
                   "SELECT DISTINCT %1.%2, %3.%4 FROM %3 INNER JOIN %1 ON %3.%5 = %1.%2 %6 ORDER BY %3.%4")
            .arg(t.table, itemColumn(t), c.table, c.nameColumn, c.codeColumn, where);
    };
    const QList<QPair<ParameterKind, int>> kinds{{ParameterKind::Adsorption, 2},
                                                 {ParameterKind::Dispersivity, 3},
                                                 {ParameterKind::HalfLife, 4},
                                                 {ParameterKind::DrinkingWater, 2},
                                                 {ParameterKind::ChemicalProperties, 3}};
    for (const auto& [kind, count] : kinds) {
        const ParameterTable& t = parameterTable(kind);
        QTest::newRow(qPrintable(t.title))
            << t.itemQueryLines({}) << join(t) << itemColumn(t) << catalogueOf(listed(t)).nameColumn
            << (kind != ParameterKind::ChemicalProperties) << count;
    }
    const ParameterTable& soil = parameterTable(ParameterKind::SoilProperties);
    for (const auto& [code, count] : QList<QPair<QString, int>>{{"HC", 3}, {"PO", 2}, {"SS", 0}}) {
        QTest::newRow(qPrintable("Soil Properties " + code))
            << soil.itemQueryLines(code) << join(soil, QStringLiteral("WHERE Parameter = '%1'").arg(code))
            << QStringLiteral("MaterialId") << QStringLiteral("Material") << true << count;
    }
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
    insertItemFixture(db.connection());
    if (QTest::currentTestFailed())
        return;
    auto items = itemsOf(db.connection(), lines.join('\n'), idColumn, nameColumn);
    auto expected = itemsOf(db.connection(), joined, idColumn, nameColumn);
    QCOMPARE(expected.size(), count);
    if (!byName) {
        std::sort(items.begin(), items.end());
        std::sort(expected.begin(), expected.end());
    }
    QCOMPARE(items, expected);
}

QTEST_GUILESS_MAIN(ParameterTablesTest)
#include "tst_parametertables.moc"
