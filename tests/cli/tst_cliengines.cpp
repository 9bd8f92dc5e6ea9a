// strativa-cli on both engines: the same commands over the default data in a file and on the test
// server (STRATIVA_TEST_PG) print the same output; new and copy onto and from a server.
#include "CliRunner.h"
#include "TestEnvironment.h"
#include "data/Database.h"
#include "data/DatabaseLocation.h"
#include "data/QueryHelpers.h"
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
    void concurrentImportsShareCatalogueEntries();
    void killedNewLeavesNoTables();
    void textThatIsNotUtf8IsNotCopiedToAServer();
    void namesThatFoldAlikeAreNotCopied_data();
    void namesThatFoldAlikeAreNotCopied();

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

// Runs the row's command once against the file and once against the server, with `--db` placed
// right after the command name. The two runs must agree on exit status, stdout and stderr byte for
// byte.
void TestCliEngines::sameOutputOnEveryEngine()
{
    QFETCH(QStringList, arguments);
    // `--db` goes after the command word, because the command is the first argument and its
    // options follow it.
    const QStringList onFile = QStringList{arguments.first(), "--db", file_} + arguments.mid(1);
    const QStringList onServer = QStringList{arguments.first(), "--db", server_} + arguments.mid(1);
    const Result a = runCli(onFile);
    const Result b = runCli(onServer);
    // The status is checked first, and both runs are described in the failure message so the two
    // can be compared.
    QVERIFY2(b.status == a.status, qPrintable(describe(a) + "\n" + describe(b)));
    // Stdout must not be empty, so two runs that fail alike or print nothing cannot pass by being
    // equal.
    QVERIFY2(!a.out.isEmpty(), qPrintable(describe(a)));
    QCOMPARE(b.out, a.out);
    QCOMPARE(b.err, a.err);
}

void TestCliEngines::newOntoAServer_data()
{
    // `kind` is the flag passed to `new`, and `withRows` says whether HalfLife must end up holding
    // rows.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("withRows");
    QTest::newRow("empty") << "--empty" << false;
    QTest::newRow("default") << "--default" << true;
}

// Each row makes its own TestEnvironment, so `new` always starts on a server database that holds
// no tables.
void TestCliEngines::newOntoAServer()
{
    QFETCH(QString, kind);
    QFETCH(bool, withRows);
    TestEnvironment env;
    const QString location = env.emptyServerDatabase();
    const Result made = runCli({"new", "--db", location, kind});
    QVERIFY2(made.status == 0, qPrintable(describe(made)));
    // Comparing `> 0` with `withRows` checks both directions: `--empty` leaves HalfLife at 0 rows,
    // and `--default` fills it.
    QCOMPARE(rowCount(location, "HalfLife") > 0, withRows);
    // After `--default`, the server must hold exactly as many HalfLife rows as `file_`, the
    // default data in a file.
    if (withRows)
        QCOMPARE(rowCount(location, "HalfLife"), rowCount(file_, "HalfLife"));

    // A database that holds tables is refused and left as it was.
    const int before = rowCount(location, "MATERIAL");
    const Result again = runCli({"new", "--db", location, "--empty"});
    // Exit status 2 with this exact message is how the refusal is recognised. The unchanged
    // MATERIAL count below shows that nothing was written.
    QVERIFY2(again.status == 2 && again.err.contains("already holds tables; nothing was changed"),
             qPrintable(describe(again)));
    QCOMPARE(rowCount(location, "MATERIAL"), before);
}

void TestCliEngines::copyBetweenFileAndServer()
{
    TestEnvironment env;
    // The password is appended to the location string itself. The checks below make sure it is
    // never echoed on stdout and never written into the file copied back.
    const QString serverLocation = env.emptyServerDatabase() + " password='not-in-any-file'";
    const Result up = runCli({"copy", "--from", file_, "--to", serverLocation});
    QVERIFY2(up.status == 0, qPrintable(describe(up)));
    QVERIFY2(!up.out.contains("not-in-any-file"), qPrintable(up.out));
    // REFERENCE rows on the server must equal those in the source file after the first upload.
    QCOMPARE(rowCount(serverLocation, "REFERENCE"), rowCount(file_, "REFERENCE"));

    // A target with rows needs --replace.
    const Result refused = runCli({"copy", "--from", file_, "--to", serverLocation});
    QVERIFY2(refused.status == 2 && refused.err.contains("--replace"), qPrintable(describe(refused)));
    const Result replaced = runCli({"copy", "--from", file_, "--to", serverLocation, "--replace"});
    QVERIFY2(replaced.status == 0, qPrintable(describe(replaced)));

    // A copy back from the server into a new file is compared table by table with `file_`, for
    // every required table.
    const QString back = env.filePath("back.sqlite");
    const Result down = runCli({"copy", "--from", serverLocation, "--to", back});
    QVERIFY2(down.status == 0, qPrintable(describe(down)));
    for (const QString& table : Database::requiredTables())
        QCOMPARE(rowCount(back, table), rowCount(file_, table));
    // The written file is read raw, so the password cannot hide in any table or metadata the row
    // counts would miss.
    QFile written(back);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QVERIFY(!written.readAll().contains("not-in-any-file"));

    // A copy whose source and target are the same location is refused with status 2.
    const Result same = runCli({"copy", "--from", back, "--to", back});
    QCOMPARE(same.status, 2);
}

// A file row the server refuses (text in a number column, which a file keeps) fails the copy; the
// tables the copy made on the server go again, so the database is as empty as it was found.
void TestCliEngines::failedCopyLeavesTheServerEmpty()
{
    TestEnvironment env;
    // A file built by the environment gets one chemical and one HalfLife row. SQLite stores the
    // text 'n/a' in the numeric value column, where the server will reject it.
    const QString file = env.database(Engine::SQLite);
    {
        // The scoped Database goes out of scope before the CLI runs, so the test holds no
        // connection to the file during the copy.
        Database db(QStringLiteral("bad-row"));
        db.setPath(file);
        QSqlQuery insert(db.connection());
        QVERIFY(insert.exec("INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene')"));
        QVERIFY(insert.exec("INSERT INTO HalfLife (HalfLifeID, ChemicalId, BestEstimateParameterValue) "
                            "VALUES (1, 1, 'n/a')"));
    }
    const QString serverLocation = env.emptyServerDatabase();
    const Result copied = runCli({"copy", "--from", file, "--to", serverLocation});
    // Any non-zero status is accepted, but stderr must explain the failure.
    QVERIFY2(copied.status != 0 && !copied.err.isEmpty(), qPrintable(describe(copied)));
    QVERIFY(!serverDatabaseHasTables(serverLocation));

    // The server is still a valid target: the same copy without the bad row goes through.
    {
        Database db(QStringLiteral("bad-row"));
        db.setPath(file);
        QSqlQuery update(db.connection());
        // Turning 'n/a' into the number 2.5 leaves exactly one acceptable HalfLife row. The
        // repeated copy must therefore store exactly 1 row.
        QVERIFY(update.exec("UPDATE HalfLife SET BestEstimateParameterValue = 2.5"));
    }
    const Result again = runCli({"copy", "--from", file, "--to", serverLocation});
    QVERIFY2(again.status == 0, qPrintable(describe(again)));
    QCOMPARE(rowCount(serverLocation, "HalfLife"), 1);
}

void TestCliEngines::missingPasswordNamesPgpass()
{
    QString location = server_;
    // Only the user in the shared server location is swapped for `strativa_pw`. `PGPASSFILE`
    // points at a path in the environment's folder that this test never writes.
    location.replace(QRegularExpression("user='[^']*'"), "user='strativa_pw'");
    QProcessEnvironment extra;
    extra.insert("PGPASSFILE", env_->filePath("no-pgpass"));
    const Result r =
        runCli({"list", "--db", location, "--table", "HalfLife", "--chemical", "Benzene"}, extra);
    // Status 1 and a stderr mentioning `.pgpass` show that the failed login names where a password
    // could be supplied.
    QVERIFY2(r.status == 1 && r.err.contains(".pgpass"), qPrintable(describe(r)));
}

// Ten imports at once into one server database, while a window adds rows of its own: every import
// succeeds with all its rows, and the reference and chemical every folder carries are stored once.
void TestCliEngines::concurrentImportsShareCatalogueEntries()
{
    TestEnvironment env;
    const QString location = env.database(Engine::PostgreSQL);
    // `kImports` processes each import `kRows` HalfLife rows. The final count must be exactly 10 ×
    // 40 plus whatever rows the window added.
    constexpr int kImports = 10;
    constexpr int kRows = 40;
    QList<std::shared_ptr<QProcess>> imports;
    for (int i = 0; i < kImports; ++i) {
        const QString folder = env.filePath(QStringLiteral("lit%1").arg(i));
        QDir().mkpath(folder);
        // Writes one CSV file into the current folder and checks that every byte was written.
        const auto write = [&](const char* name, const QByteArray& text) {
            QFile file(QDir(folder).filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text) == text.size());
        };
        // Every folder carries the same reference key S ("Shared handbook") and chemical Benzene,
        // plus its own "Book i" and "Chemical i". The shared pair must be stored only once across
        // all imports.
        write(
            "references.csv",
            QStringLiteral("ref_key,citation,type\nS,Shared handbook,HL\nOwn,Book %1,HL\n").arg(i).toUtf8());
        write("chemicals.csv", QStringLiteral("chemical\nBenzene\nChemical %1\n").arg(i).toUtf8());
        QByteArray rows("chemical,value,unit,comment,ref_key\n");
        // Odd rows use Benzene and even rows use the folder's own chemical. Rows where `r % 3` is
        // 0 cite Own, the others cite S. For example, i = 3 and r = 4 gives "Chemical
        // 3,3004,Days,,S". Values i·1000 + r keep every value distinct across folders.
        for (int r = 0; r < kRows; ++r)
            rows += QStringLiteral("%1,%2,Days,,%3\n")
                        .arg(r % 2 ? QStringLiteral("Benzene") : QStringLiteral("Chemical %1").arg(i))
                        .arg(i * 1000 + r)
                        .arg(r % 3 ? QStringLiteral("S") : QStringLiteral("Own"))
                        .toUtf8();
        write("half_life.csv", rows);
        auto process = std::make_shared<QProcess>();
        // Merged channels let `readAll` in the failure message show stdout and stderr together.
        process->setProcessChannelMode(QProcess::MergedChannels);
        imports << process;
        // The CLI binary is expected next to the test executable.
        process->setProgram(QDir(QCoreApplication::applicationDirPath()).filePath("strativa-cli"));
        process->setArguments({"import", "--db", location, "--from", folder});
    }
    // All ten processes are started before any is waited on, so their imports overlap.
    for (const auto& process : imports)
        process->start();

    // A window adds rows the way it always does, one key at a time, while the imports run.
    Database window(QStringLiteral("window"));
    window.setPath(location);
    // The window takes each key from `NextId` before inserting, one row at a time, as a window
    // adds rows. This races with the imports for the same tables.
    ExecuteSql(window, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (?, 'Window chemical')",
               {NextId(window, "Cod_Chemical", "CHEMICAL")});
    const int chemical = LookupCode(window, "Chemical", "Window chemical", "CHEMICAL");
    int windowRows = 0;
    for (const auto& process : imports) {
        // The window keeps inserting while this import is still running. The `windowRows < 5`
        // condition guarantees at least five window rows even if every import has already
        // finished. `waitForFinished(20)` paces the loop to about one insert per 20 ms.
        while (process->state() != QProcess::NotRunning || windowRows < 5) {
            ExecuteSql(window,
                       "INSERT INTO HalfLife (HalfLifeID, ChemicalId, BestEstimateParameterValue) "
                       "VALUES (?, ?, 1)",
                       {NextId(window, "HalfLifeID", "HalfLife"), chemical});
            ++windowRows;
            process->waitForFinished(20);
        }
        // A failed import reports its merged output as the failure message.
        QVERIFY2(process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0,
                 process->readAll().constData());
    }

    // Every import row and every window row must be present, so no insert was lost to a key clash.
    QCOMPARE(rowCount(location, "HalfLife"), kImports * kRows + windowRows);
    // Returns -1 when the query yields no row, which can never equal an expected count.
    const auto count = [&](const QString& sql) {
        QSqlQuery query = RunQuery(window, sql);
        return query.next() ? query.value(0).toInt() : -1;
    };
    QCOMPARE(count("SELECT COUNT(*) FROM REFERENCE WHERE Reference = 'Shared handbook'"), 1);
    // 10 own references plus the single shared one gives 11.
    QCOMPARE(count("SELECT COUNT(*) FROM REFERENCE"), kImports + 1);
    QCOMPARE(count("SELECT COUNT(*) FROM CHEMICAL WHERE Chemical = 'Benzene'"), 1);
    // 10 own chemicals plus Benzene plus the window's chemical gives 12.
    QCOMPARE(count("SELECT COUNT(*) FROM CHEMICAL"), kImports + 2);
}

// A new server database is made and filled in one transaction: killed at any moment while it
// runs, it leaves no tables behind, and the next new succeeds.
void TestCliEngines::killedNewLeavesNoTables()
{
    TestEnvironment env;
    const QString location = env.emptyServerDatabase();
    // The watcher connects to the server location rather than to the target database. It only
    // reads `pg_stat_activity`.
    QSqlDatabase watcher = openServerConnection("watcher", TestEnvironment::serverLocation(), {});
    const QString database = parseServerLocation(location).database;
    QProcess process;
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath("strativa-cli"),
                  {"new", "--db", location, "--default"});
    QVERIFY(process.waitForStarted());
    // Killed as soon as its transaction has begun.
    bool caught = false;
    // The watcher polls without sleeping until a session on the target database, named 'Strativa',
    // has an open transaction (`xact_start` set), or until the process ends on its own.
    while (!caught && process.state() == QProcess::Running) {
        QSqlQuery query(watcher);
        query.prepare("SELECT count(*) FROM pg_stat_activity WHERE datname = ? AND "
                      "application_name = 'Strativa' AND xact_start IS NOT NULL");
        query.addBindValue(database);
        caught = query.exec() && query.next() && query.value(0).toInt() > 0;
    }
    // If the run ended before its transaction was seen, the kill would prove nothing, so the test
    // fails instead.
    QVERIFY2(caught, "the run ended before its transaction was seen");
    process.kill();
    process.waitForFinished();
    // The watcher handle is closed and reset before `removeDatabase`, since Qt wants no live
    // QSqlDatabase using a connection name when it is removed.
    watcher.close();
    watcher = QSqlDatabase();
    QSqlDatabase::removeDatabase("watcher");
    QVERIFY(!serverDatabaseHasTables(location));

    // After the kill, a plain `new --default` on the same database must succeed and match the
    // default row count of `file_`.
    const Result again = runCli({"new", "--db", location, "--default"});
    QVERIFY2(again.status == 0, qPrintable(describe(again)));
    QCOMPARE(rowCount(location, "HalfLife"), rowCount(file_, "HalfLife"));
}

// Text a file holds that is not UTF-8 would reach the server with U+FFFD in place of its bytes:
// the copy is refused, naming the table and the row, and the server is left empty.
void TestCliEngines::textThatIsNotUtf8IsNotCopiedToAServer()
{
    TestEnvironment env;
    const QString file = env.database(Engine::SQLite);
    {
        Database db(QStringLiteral("bad-text"));
        db.setPath(file);
        // Key 12 holds a blob cast to TEXT, whose bytes the test's own comment describes as not
        // UTF-8.
        ExecuteSql(db,
                   "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (12, CAST(x'4261642DE9' AS TEXT))");
    }
    const QString serverLocation = env.emptyServerDatabase();
    const Result copied = runCli({"copy", "--from", file, "--to", serverLocation});
    // Status 1, and stderr must name the encoding problem, the table and the key of the offending
    // row.
    QVERIFY2(copied.status == 1 && copied.err.contains("not UTF-8") && copied.err.contains("CHEMICAL") &&
                 copied.err.contains("Cod_Chemical = 12"),
             qPrintable(describe(copied)));
    QVERIFY(!serverDatabaseHasTables(serverLocation));
}

void TestCliEngines::namesThatFoldAlikeAreNotCopied_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    // Each pair differs only in letter case. The first pair also differs in the form of sigma at
    // the end of the word.
    QTest::newRow("final sigma") << QStringLiteral("ΟΔΟΣ") << QStringLiteral("οδος");
    QTest::newRow("accented") << QStringLiteral("Benzène") << QStringLiteral("BENZÈNE");
}

// Two materials another program wrote into a file, whose names differ only in letter case, cannot
// both be stored where names are unique: the copy is refused naming both, before the server or a
// new file gets anything.
void TestCliEngines::namesThatFoldAlikeAreNotCopied()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    TestEnvironment env;
    const QString file = env.database(Engine::SQLite);
    // `runStatements` returning an empty string is taken as success. Anything else is the error
    // text and fails the comparison.
    QCOMPARE(test::runStatements(file, {QStringLiteral("INSERT INTO MATERIAL (Cod_Material, Material) VALUES "
                                                       "(1, '%1'), (2, '%2')")
                                            .arg(first, second)}),
             QString());
    const QString serverLocation = env.emptyServerDatabase();
    const QString newFile = env.filePath(QStringLiteral("copy.sqlite"));
    // The same refusal must happen for a server target and for a new file.
    for (const QString& target : {serverLocation, newFile}) {
        const Result copied = runCli({"copy", "--from", file, "--to", target});
        QVERIFY2(
            copied.status == 1 &&
                copied.err.contains(QStringLiteral("the materials \"%1\" and \"%2\"").arg(first, second)) &&
                copied.err.contains(QStringLiteral("Nothing was copied")),
            qPrintable(describe(copied)));
    }
    // Afterwards the server has no tables and the new file was never created.
    QVERIFY(!serverDatabaseHasTables(serverLocation));
    QVERIFY(!QFileInfo::exists(newFile));
}

QTEST_GUILESS_MAIN(TestCliEngines)
#include "tst_cliengines.moc"
