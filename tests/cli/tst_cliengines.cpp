// strativa-cli on both engines: the same commands over the default data in a file and on the test
// server (STRATIVA_TEST_PG) print the same output; new and copy onto and from a server.
#include "CliRunner.h"
#include "TestEnvironment.h"
#include "data/Database.h"
#include "data/ServerDatabase.h"
#include "export/ExportQueries.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <memory>

using namespace strativa;
using strativa::test::Engine;
using strativa::test::TestEnvironment;

namespace {

using Result = strativa::test::CliResult;
using strativa::test::describe;
using strativa::test::runCli;

int rowCount(const QString& location, const QString& table)
{
    Database db(QStringLiteral("count"));
    db.setPath(location);
    return strativa::test::countRows(db.connection(), db.requireTable(table));
}

} // namespace

class TestCliEngines final : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameOutputOnEveryEngine_data();
    void sameOutputOnEveryEngine();
    void newOntoAServer_data();
    void newOntoAServer();
    void copyBetweenFileAndServer();
    void failedCopyLeavesTheServerEmpty();
    void missingPasswordNamesPgpass();

private:
    std::unique_ptr<TestEnvironment> env_;
    QString file_;
    QString server_;
};

void TestCliEngines::initTestCase()
{
    env_ = std::make_unique<TestEnvironment>();
    file_ = env_->database(Engine::SQLite, true);
    server_ = env_->database(Engine::PostgreSQL, true);
}

void TestCliEngines::sameOutputOnEveryEngine_data()
{
    QTest::addColumn<QStringList>("arguments");
    for (const ExportQuery& query : exportQueries())
        QTest::newRow(qPrintable("export " + query.caption))
            << QStringList{"export", "--what", query.caption, "--output", "-", "--format", "csv"};
    QTest::newRow("list half-life") << QStringList{"list",    "--table",  "HalfLife", "--chemical",
                                                   "benzene", "--format", "json"};
    QTest::newRow("list conductivity")
        << QStringList{"list", "--table", "SoilParameter", "--material", "Gravel", "--parameter", "HC"};
    QTest::newRow("list adsorption") << QStringList{"list",        "--table",  "Adsorption",
                                                    "--chemical",  "Benzene",  "--material",
                                                    "Coarse sand", "--format", "csv"};
    QTest::newRow("list properties") << QStringList{
        "list", "--table", "PriorityPollutants", "--chemical", "Toluene", "--format", "json"};
    for (const char* mean : {"arithmetic", "geometric", "logarithmic"})
        QTest::newRow(qPrintable(QString("average %1").arg(mean))) << QStringList{
            "average", "--table", "HalfLife", "--chemical", "Benzene", "--mean", mean, "--json"};
    QTest::newRow("average conductivity")
        << QStringList{"average", "--table", "SoilParameter", "--material", "Gravel", "--parameter",
                       "HC",      "--mean",  "geometric",     "--unit",     "ft/s"};
}

void TestCliEngines::sameOutputOnEveryEngine()
{
    QFETCH(QStringList, arguments);
    const QStringList onFile = QStringList{arguments.first(), "--db", file_} + arguments.mid(1);
    const QStringList onServer = QStringList{arguments.first(), "--db", server_} + arguments.mid(1);
    const Result a = runCli(onFile);
    const Result b = runCli(onServer);
    QVERIFY2(b.status == a.status, qPrintable(describe(a) + "\n" + describe(b)));
    QVERIFY2(!a.out.isEmpty(), qPrintable(describe(a)));
    QCOMPARE(b.out, a.out);
    QCOMPARE(b.err, a.err);
}

void TestCliEngines::newOntoAServer_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("withRows");
    QTest::newRow("empty") << "--empty" << false;
    QTest::newRow("default") << "--default" << true;
}

void TestCliEngines::newOntoAServer()
{
    QFETCH(QString, kind);
    QFETCH(bool, withRows);
    TestEnvironment env;
    const QString location = env.emptyServerDatabase();
    const Result made = runCli({"new", "--db", location, kind});
    QVERIFY2(made.status == 0, qPrintable(describe(made)));
    QCOMPARE(rowCount(location, "HalfLife") > 0, withRows);
    if (withRows)
        QCOMPARE(rowCount(location, "HalfLife"), rowCount(file_, "HalfLife"));

    // A database that holds tables is refused and left as it was.
    const int before = rowCount(location, "MATERIAL");
    const Result again = runCli({"new", "--db", location, "--empty"});
    QVERIFY2(again.status == 2 && again.err.contains("already holds tables; nothing was changed"),
             qPrintable(describe(again)));
    QCOMPARE(rowCount(location, "MATERIAL"), before);
}

void TestCliEngines::copyBetweenFileAndServer()
{
    TestEnvironment env;
    const QString serverLocation = env.emptyServerDatabase() + " password='not-in-any-file'";
    const Result up = runCli({"copy", "--from", file_, "--to", serverLocation});
    QVERIFY2(up.status == 0, qPrintable(describe(up)));
    QVERIFY2(!up.out.contains("not-in-any-file"), qPrintable(up.out));
    QCOMPARE(rowCount(serverLocation, "REFERENCE"), rowCount(file_, "REFERENCE"));

    // A target with rows needs --replace.
    const Result refused = runCli({"copy", "--from", file_, "--to", serverLocation});
    QVERIFY2(refused.status == 2 && refused.err.contains("--replace"), qPrintable(describe(refused)));
    const Result replaced = runCli({"copy", "--from", file_, "--to", serverLocation, "--replace"});
    QVERIFY2(replaced.status == 0, qPrintable(describe(replaced)));

    const QString back = env.filePath("back.sqlite");
    const Result down = runCli({"copy", "--from", serverLocation, "--to", back});
    QVERIFY2(down.status == 0, qPrintable(describe(down)));
    for (const QString& table : Database::requiredTables())
        QCOMPARE(rowCount(back, table), rowCount(file_, table));
    QFile written(back);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(!written.readAll().contains("not-in-any-file"));

    const Result same = runCli({"copy", "--from", back, "--to", back});
    QCOMPARE(same.status, 2);
}

// A file row the server refuses (text in a number column, which a file keeps) fails the copy; the
// tables the copy made on the server go again, so the database is as empty as it was found.
void TestCliEngines::failedCopyLeavesTheServerEmpty()
{
    TestEnvironment env;
    const QString file = env.database(Engine::SQLite);
    {
        Database db(QStringLiteral("bad-row"));
        db.setPath(file);
        QSqlQuery insert(db.connection());
        QVERIFY(insert.exec("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene')"));
        QVERIFY(insert.exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, BestEstimateParameterValue) "
                            "VALUES (1, 1, 'n/a')"));
    }
    const QString serverLocation = env.emptyServerDatabase();
    const Result copied = runCli({"copy", "--from", file, "--to", serverLocation});
    QVERIFY2(copied.status != 0 && !copied.err.isEmpty(), qPrintable(describe(copied)));
    QVERIFY(!serverDatabaseHasTables(serverLocation));

    // The server is still a valid target: the same copy without the bad row goes through.
    {
        Database db(QStringLiteral("bad-row"));
        db.setPath(file);
        QSqlQuery update(db.connection());
        QVERIFY(update.exec("UPDATE HalfLife SET BestEstimateParameterValue = 2.5"));
    }
    const Result again = runCli({"copy", "--from", file, "--to", serverLocation});
    QVERIFY2(again.status == 0, qPrintable(describe(again)));
    QCOMPARE(rowCount(serverLocation, "HalfLife"), 1);
}

void TestCliEngines::missingPasswordNamesPgpass()
{
    QString location = server_;
    location.replace(QRegularExpression("user='[^']*'"), "user='strativa_pw'");
    QProcessEnvironment extra;
    extra.insert("PGPASSFILE", env_->filePath("no-pgpass"));
    const Result r =
        runCli({"list", "--db", location, "--table", "HalfLife", "--chemical", "Benzene"}, extra);
    QVERIFY2(r.status == 1 && r.err.contains(".pgpass"), qPrintable(describe(r)));
}

QTEST_GUILESS_MAIN(TestCliEngines)
#include "tst_cliengines.moc"
