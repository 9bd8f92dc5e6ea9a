// The bulk paths of strativa-cli beside the tools a user would otherwise reach for, each run as a
// child process (start-up included) and paired in every iteration, so the machine's load at the
// moment weighs on both alike. Ratios are of CPU time (user + system), median over repetitions:
// - import of 200,000 half-life rows of one chemical against the sqlite3 shell's .import of the
//   same CSV into a plain table (target: at most 3x) and against pandas read_csv + to_sql of it
//   (target: at most 0.5x); the tool's peak memory importing 1,000,000 rows (target: < 64 MiB);
// - a second import of the same 200,000 rows, every one of them skipped, against the first;
// - copy of a 1,000,000-row database file to a new file against the sqlite3 shell's VACUUM INTO
//   (target: at most 2x);
// - with a server (STRATIVA_BENCH_PG), copy of that file to the server against psql \\copy of the
//   same rows in one transaction (target: at most 1.2x) and back into a file against psql \\copy
//   out plus the sqlite3 shell's .import (target: at most 2x);
// - "units" and a 47-row "average" against the sqlite3 shell running the average's query on the
//   same database (target: at most 2x each).
// The tool is the strativa-cli built beside this benchmark, or the one STRATIVA_CLI names; the
// shell is sqlite3 from PATH, pandas the system's /usr/bin/python3 (the pandas pair is left out,
// with a note, when it is not installed).
#include "BenchMain.h"
#include "ChildRun.h"
#include "SyntheticDatabase.h"

#include "data/Database.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace strativa;

namespace {

std::string toolPath()
{
    const QByteArray given = qgetenv("STRATIVA_CLI");
    if (!given.isEmpty())
        return given.toStdString();
    return QDir(QCoreApplication::applicationDirPath())
        .filePath(QStringLiteral("strativa-cli"))
        .toStdString();
}

QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

std::string at(const QString& name)
{
    return workDir().filePath(name).toStdString();
}

void writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        throw std::runtime_error("cannot write the fixture");
}

// A literature folder of rows half-life rows of one chemical, and the same rows as a CSV file for
// the other tools.
QString literatureFolder(int rows)
{
    const QString folder = workDir().filePath(QStringLiteral("lit-%1").arg(rows));
    if (QDir(folder).exists())
        return folder;
    QDir().mkpath(folder);
    writeFile(QDir(folder).filePath("references.csv"), "ref_key,citation,type\nHL1,Half-life source,HL\n");
    writeFile(QDir(folder).filePath("chemicals.csv"), "chemical\nBenzene\n");
    QByteArray csv = "chemical,value,unit,comment,ref_key\n";
    csv.reserve(qsizetype(rows) * 40);
    for (int i = 0; i < rows; ++i)
        csv += "Benzene," + QByteArray::number(1 + i * 0.001, 'g', 12) + ",Days,row " +
               QByteArray::number(i) + ",HL1\n";
    writeFile(QDir(folder).filePath("half_life.csv"), csv);
    return folder;
}

std::string emptyDatabase(const QString& name)
{
    const QString path = workDir().filePath(name);
    QFile::remove(path);
    if (!QFile::copy(QDir(QCoreApplication::applicationDirPath()).filePath("dbgwempty.dll"), path))
        throw std::runtime_error("no empty template beside the benchmark");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path.toStdString();
}

bool havePandas()
{
    static const bool have = [] {
        try {
            runChild({"/usr/bin/python3", "-c", "import pandas"});
            return true;
        } catch (const std::exception&) {
            std::fprintf(stderr, "pandas is not installed: the pandas pair is left out\n");
            return false;
        }
    }();
    return have;
}

void BM_Import200k(benchmark::State& state)
{
    const QString folder = literatureFolder(200000);
    const std::string csv = QDir(folder).filePath("half_life.csv").toStdString();
    const std::string script = "import sys, sqlite3, pandas\n"
                               "frame = pandas.read_csv(sys.argv[1])\n"
                               "with sqlite3.connect(sys.argv[2]) as con:\n"
                               "    frame.to_sql('half_life', con, index=False)\n";
    double tool = 0, shell = 0, pandas = 0;
    for (auto _ : state) {
        const std::string target = emptyDatabase("import.sqlite");
        const ChildRun ours =
            runChild({toolPath(), "import", "--db", target, "--from", folder.toStdString()});
        const std::string plain = at("shell.sqlite");
        QFile::remove(QString::fromStdString(plain));
        const ChildRun theirs = runChild({"sqlite3", plain, ".import --csv " + csv + " half_life"});
        tool = ours.cpuSeconds;
        shell = theirs.cpuSeconds;
        state.SetIterationTime(ours.wallSeconds);
        if (havePandas()) {
            const std::string frame = at("pandas.sqlite");
            QFile::remove(QString::fromStdString(frame));
            pandas = runChild({"/usr/bin/python3", "-c", script, csv, frame}).cpuSeconds;
        }
        state.counters["tool_cpu_s"] = tool;
        state.counters["vs_sqlite3_import"] = tool / shell;
        if (pandas > 0)
            state.counters["vs_pandas_to_sql"] = tool / pandas;
    }
}

// The same folder imported twice into one database: the second run finds every row stored and
// adds nothing, so it should cost no more than reading and checking the files.
void BM_ReimportAllSkipped200k(benchmark::State& state)
{
    const std::string folder = literatureFolder(200000).toStdString();
    for (auto _ : state) {
        const std::string target = emptyDatabase("reimport.sqlite");
        const ChildRun first = runChild({toolPath(), "import", "--db", target, "--from", folder});
        const ChildRun again = runChild({toolPath(), "import", "--db", target, "--from", folder});
        state.SetIterationTime(again.wallSeconds);
        state.counters["tool_cpu_s"] = again.cpuSeconds;
        state.counters["vs_first_import"] = again.cpuSeconds / first.cpuSeconds;
    }
}

void BM_ImportPeakMemory1M(benchmark::State& state)
{
    const QString folder = literatureFolder(1000000);
    for (auto _ : state) {
        const std::string target = emptyDatabase("import-1m.sqlite");
        const ChildRun run = runChild({toolPath(), "import", "--db", target, "--from", folder.toStdString()});
        state.SetIterationTime(run.wallSeconds);
        state.counters["peak_MiB"] = run.peakMiB;
        state.counters["tool_cpu_s"] = run.cpuSeconds;
    }
}

const std::string& millionRowDatabase()
{
    static const std::string path = [] {
        const QString file = workDir().filePath("copy-source-1m.sqlite");
        bench::makeSyntheticDatabase(file, 1000, 1000000);
        return file.toStdString();
    }();
    return path;
}

void BM_CopyFileToFile1M(benchmark::State& state)
{
    const std::string source = millionRowDatabase();
    for (auto _ : state) {
        const std::string ours = at("copy-ours.sqlite");
        const std::string theirs = at("copy-vacuum.sqlite");
        QFile::remove(QString::fromStdString(ours));
        QFile::remove(QString::fromStdString(theirs));
        const ChildRun tool = runChild({toolPath(), "copy", "--from", source, "--to", ours});
        const ChildRun vacuum = runChild({"sqlite3", source, "VACUUM INTO '" + theirs + "'"});
        state.SetIterationTime(tool.wallSeconds);
        state.counters["tool_cpu_s"] = tool.cpuSeconds;
        state.counters["vs_vacuum_into"] = tool.cpuSeconds / vacuum.cpuSeconds;
    }
}

// The server the copy pairs use: STRATIVA_BENCH_PG, a libpq URI of a role that may create
// databases (bench/run.sh starts a throwaway local one); empty: the pairs are left out.
QString benchServer()
{
    return QString::fromLocal8Bit(qgetenv("STRATIVA_BENCH_PG"));
}

// The location of another database on the bench server.
std::string serverDatabase(const QString& name)
{
    QUrl url(benchServer());
    url.setPath(QLatin1Char('/') + name);
    return url.toString().toStdString();
}

void psql(const std::vector<std::string>& arguments)
{
    std::vector<std::string> args{
        "psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d", benchServer().toStdString()};
    args.insert(args.end(), arguments.begin(), arguments.end());
    runChild(args);
}

void freshServerDatabase(const std::string& name)
{
    psql({"-c", "DROP DATABASE IF EXISTS " + name, "-c", "CREATE DATABASE " + name});
}

// A script of one command per line, in a file of the work folder.
std::string script(const QString& name, const QStringList& lines)
{
    const QString path = workDir().filePath(name);
    writeFile(path, (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
    return path.toStdString();
}

// The copied tables of the million-row file with their columns, as the file has them.
const QList<QPair<QString, QString>>& copiedColumns()
{
    static const QList<QPair<QString, QString>> tables = [] {
        QList<QPair<QString, QString>> list;
        Database db(QStringLiteral("bulk-bench-columns"));
        db.setPath(QString::fromStdString(millionRowDatabase()));
        for (const QString& table : Database::copiedTables()) {
            if (db.tableName(table).isEmpty())
                continue;
            QStringList columns;
            QSqlQuery query(db.connection());
            query.exec(QStringLiteral("SELECT name FROM pragma_table_info('%1') ORDER BY cid").arg(table));
            while (query.next())
                columns << query.value(0).toString();
            list.append({table, columns.join(QStringLiteral(", "))});
        }
        db.close();
        return list;
    }();
    return tables;
}

// copy of the million-row file to an empty database on the server against psql loading the same
// rows (every copied table, written as CSV by the sqlite3 shell beforehand) into the schema in one
// transaction. Most of either side's work is the server's, which no child's CPU time shows, so
// the ratio is of wall time; the tool's own CPU time is shown beside it.
void BM_CopyFileToServer1M(benchmark::State& state)
{
    if (benchServer().isEmpty()) {
        state.SkipWithError("no server: set STRATIVA_BENCH_PG (bench/run.sh starts one)");
        return;
    }
    const std::string source = millionRowDatabase();
    QStringList dump{QStringLiteral(".mode csv")}, load;
    for (const auto& [table, columns] : copiedColumns()) {
        const QString csv = workDir().filePath(QStringLiteral("up-%1.csv").arg(table));
        dump << QStringLiteral(".once '%1'").arg(csv)
             << QStringLiteral("SELECT %1 FROM %2;").arg(columns, table);
        load << QStringLiteral("\\copy %1 (%2) FROM '%3' WITH (FORMAT csv)").arg(table, columns, csv);
    }
    runChild({"sqlite3", source, ".read " + script(QStringLiteral("dump.sql"), dump)});
    const std::string schema = STRATIVA_SERVER_SCHEMA_FILE;
    const std::string loadScript = script(QStringLiteral("load.sql"), load);
    for (auto _ : state) {
        freshServerDatabase("bench_copy_ours");
        freshServerDatabase("bench_copy_psql");
        const ChildRun ours = runChild(
            {toolPath(), "copy", "--quiet", "--from", source, "--to", serverDatabase("bench_copy_ours")});
        const ChildRun theirs = runChild({"psql", "-X", "-q", "-1", "-v", "ON_ERROR_STOP=1", "-d",
                                          serverDatabase("bench_copy_psql"), "-f", schema, "-f", loadScript});
        state.SetIterationTime(ours.wallSeconds);
        state.counters["tool_cpu_s"] = ours.cpuSeconds;
        state.counters["vs_psql_copy_wall"] = ours.wallSeconds / theirs.wallSeconds;
    }
}

// copy of that server database back into a new file against psql writing every table as CSV
// plus the sqlite3 shell importing those files into a new file. Wall time, as above.
void BM_CopyServerToFile1M(benchmark::State& state)
{
    if (benchServer().isEmpty()) {
        state.SkipWithError("no server: set STRATIVA_BENCH_PG (bench/run.sh starts one)");
        return;
    }
    freshServerDatabase("bench_copy_down");
    runChild({toolPath(), "copy", "--quiet", "--from", millionRowDatabase(), "--to",
              serverDatabase("bench_copy_down")});
    // Into plain tables of a new file, as the shell makes them from each file's header: the
    // template's unique indexes refuse the empty texts the shell reads for nulls.
    QStringList dump, load{QStringLiteral("BEGIN;")};
    for (const auto& [table, columns] : copiedColumns()) {
        const QString csv = workDir().filePath(QStringLiteral("down-%1.csv").arg(table));
        dump << QStringLiteral("\\copy (SELECT %1 FROM %2) TO '%3' WITH (FORMAT csv, HEADER)")
                    .arg(columns, table, csv);
        load << QStringLiteral(".import --csv '%1' %2").arg(csv, table);
    }
    load << QStringLiteral("COMMIT;");
    const std::string dumpScript = script(QStringLiteral("down-dump.sql"), dump);
    const std::string loadScript = script(QStringLiteral("down-load.sql"), load);
    for (auto _ : state) {
        const std::string ours = at("down-ours.sqlite");
        QFile::remove(QString::fromStdString(ours));
        const ChildRun tool = runChild(
            {toolPath(), "copy", "--quiet", "--from", serverDatabase("bench_copy_down"), "--to", ours});
        const ChildRun out = runChild({"psql", "-X", "-q", "-v", "ON_ERROR_STOP=1", "-d",
                                       serverDatabase("bench_copy_down"), "-f", dumpScript});
        const std::string plain = at("down-shell.sqlite");
        QFile::remove(QString::fromStdString(plain));
        const ChildRun in = runChild({"sqlite3", plain, ".read " + loadScript});
        state.SetIterationTime(tool.wallSeconds);
        state.counters["tool_cpu_s"] = tool.cpuSeconds;
        state.counters["vs_psql_out_sqlite3_in_wall"] = tool.wallSeconds / (out.wallSeconds + in.wallSeconds);
        state.counters["vs_psql_out_sqlite3_in_cpu"] = tool.cpuSeconds / (out.cpuSeconds + in.cpuSeconds);
    }
}

// One chemical with 47 half-life rows among 1,000 chemicals.
const std::string& smallDatabase()
{
    static const std::string path = [] {
        const QString file = workDir().filePath("average-47.sqlite");
        bench::SyntheticShape shape;
        shape.chemicals = 1;
        shape.halfLifeRows = 47;
        bench::makeSyntheticDatabase(file, shape);
        return file.toStdString();
    }();
    return path;
}

void startUp(benchmark::State& state, const std::vector<std::string>& arguments)
{
    const std::string db = smallDatabase();
    const std::string query = "SELECT AVG(BestEstimateParameterValue) FROM HalfLife JOIN CHEMICAL ON "
                              "Cod_Chemical = ChemicalId WHERE Chemical = 'Chemical 0000001'";
    for (auto _ : state) {
        // Ten calls each, as a script calling the tool in a loop would.
        double tool = 0, shell = 0, wall = 0;
        for (int i = 0; i < 10; ++i) {
            std::vector<std::string> args{toolPath()};
            for (const std::string& a : arguments)
                args.push_back(a == "DB" ? db : a);
            const ChildRun ours = runChild(args);
            tool += ours.cpuSeconds;
            wall += ours.wallSeconds;
            shell += runChild({"sqlite3", db, query}).cpuSeconds;
        }
        state.SetIterationTime(wall / 10);
        state.counters["tool_cpu_ms"] = tool / 10 * 1000;
        state.counters["vs_sqlite3_shell"] = tool / shell;
    }
}

void BM_StartUpUnits(benchmark::State& state)
{
    startUp(state, {"units"});
}

void BM_StartUpAverage47(benchmark::State& state)
{
    startUp(state, {"average", "--db", "DB", "--table", "HalfLife", "--chemical", "Chemical 0000001",
                    "--mean", "arithmetic"});
}

} // namespace

BENCHMARK(BM_Import200k)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReimportAllSkipped200k)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportPeakMemory1M)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFileToFile1M)->UseManualTime()->Iterations(1)->Repetitions(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyFileToServer1M)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyServerToFile1M)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(2)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpUnits)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StartUpAverage47)->UseManualTime()->Iterations(1)->Repetitions(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return strativa::bench::runBenchmarks(argc, argv);
}
