#include "TestEnvironment.h"
#include "data/Database.h"
#include "data/ParameterTables.h"

#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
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

QTEST_GUILESS_MAIN(ParameterTablesTest)
#include "tst_parametertables.moc"
