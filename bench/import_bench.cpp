// The literature importer over one chemical with 2,000, 20,000 and 200,000 half-life rows, each
// run into a fresh empty database, beside a baseline in the same run: the raw SQLite C API
// inserting the same rows in one transaction. The duplicate check reads an item's stored rows
// once, so rows/s stays steady as the rows of one item grow (it fell with every row before).
// Counters: rows_per_s (CPU time), and cpu_vs_baseline, our time divided by the baseline's.
#include "BenchMain.h"
#include "Stopwatch.h"

#include "data/Database.h"
#include "import/LiteratureImport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <stdexcept>

using namespace strativa;

namespace {

// Every fresh database is built from this text, so a schema that cannot be read throws before any
// row is timed.
QString schemaText()
{
    QFile file(QStringLiteral(STRATIVA_SCHEMA_FILE));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the schema");
    return QString::fromUtf8(file.readAll());
}

// One temporary directory for the whole process, made on first use and removed when the process
// ends, holds the fixture folders and every database.
QTemporaryDir& workDir()
{
    static QTemporaryDir dir;
    return dir;
}

// A literature folder of rows half-life rows of one chemical, each value different; made once
// per size.
QString folderOf(int rows)
{
    // Cached, so that both benchmarks of one size read the same folder and its CSV files are
    // written once per size.
    static std::map<int, QString> folders;
    auto it = folders.find(rows);
    if (it != folders.end())
        return it->second;
    const QString folder = workDir().filePath(QStringLiteral("rows-%1").arg(rows));
    QDir().mkpath(folder);
    auto write = [&](const char* name, const QByteArray& text) {
        QFile file(QDir(folder).filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
            throw std::runtime_error("cannot write the fixture");
    };
    write("references.csv", "ref_key,citation,type\r\nHL1,Half-life source,HL\r\n");
    write("chemicals.csv", "chemical\r\nBenzene\r\n");
    QByteArray csv = "chemical,value,unit,comment,ref_key\r\n";
    // A row is about 30 bytes, e.g. row 1 gives "Benzene,1.001,Days,row 1,HL1\r\n", so the
    // reservation covers the whole file.
    csv.reserve(rows * 40);
    // Each value differs, 1, 1.001, 1.002 and so on, and 12 significant digits keep them apart
    // even at 200.999, so no row is a duplicate and every one must be stored.
    for (int i = 0; i < rows; ++i)
        csv += "Benzene," + QByteArray::number(1 + i * 0.001, 'g', 12) + ",Days,row " +
               QByteArray::number(i) + ",HL1\r\n";
    write("half_life.csv", csv);
    return folders.emplace(rows, folder).first->second;
}

QString freshDatabase()
{
    // A new file name on each call, so every iteration inserts into an empty database; the files
    // stay until the directory is removed.
    static int counter = 0;
    const QString path = workDir().filePath(QStringLiteral("db-%1.sqlite").arg(++counter));
    Database::createFromSchema(path, schemaText());
    return path;
}

// Rates use per-iteration seconds, e.g. 20,000 rows in 0.05 s of CPU give rows_per_s 400,000.
void report(benchmark::State& state, const Stopwatch& watch, int rows)
{
    const auto [cpu, wall] = watch.perIteration(state);
    state.counters["rows_per_s"] = rows / cpu;
    state.counters["wall_rows_per_s"] = rows / wall;
    state.counters["cpu_s"] = cpu;
}

// Written by the raw-insert benchmark and read by the import benchmark at the same row count.
std::map<int, double>& baselineCpu()
{
    static std::map<int, double> seconds;
    return seconds;
}

void BM_RawSqliteInsert(benchmark::State& state)
{
    const int rows = int(state.range(0));
    // The raw insert reads no files; this only writes the fixture for this size ahead of the
    // import benchmark.
    folderOf(rows);
    Stopwatch watch;
    for (auto _ : state) {
        // Making the database from the schema is kept out of both the library's time and the
        // stopwatch.
        state.PauseTiming();
        const QByteArray path = QFile::encodeName(freshDatabase());
        state.ResumeTiming();
        watch.start();
        sqlite3* db = nullptr;
        sqlite3_open(path.constData(), &db);
        // All inserts run in one transaction; without it SQLite would commit each row on its own.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_exec(
            db, "INSERT INTO REFERENCE (ReferenceID, Reference, Type) VALUES (1, 'Half-life source', 'HL')",
            nullptr, nullptr, nullptr);
        sqlite3_exec(db, "INSERT INTO CHEMICAL (Cod_Chemical, Chemical) VALUES (1, 'Benzene')", nullptr,
                     nullptr, nullptr);
        // Prepared once and rebound for each row, with the ids, values and comments the CSV holds.
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(
            db,
            "INSERT INTO HalfLife (HalfLifeID, ChemicalId, ReferenceID, BestEstimateParameterValue, "
            "BestEstimateUnit, Comments) VALUES (?, 1, 1, ?, 'Days', ?)",
            -1, &insert, nullptr);
        for (int i = 0; i < rows; ++i) {
            const QByteArray comment = "row " + QByteArray::number(i);
            sqlite3_bind_int(insert, 1, i + 1);
            sqlite3_bind_double(insert, 2, 1 + i * 0.001);
            // SQLITE_TRANSIENT makes SQLite copy the text, as comment is destroyed at the end of
            // each pass.
            sqlite3_bind_text(insert, 3, comment.constData(), int(comment.size()), SQLITE_TRANSIENT);
            sqlite3_step(insert);
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        watch.stop();
    }
    report(state, watch, rows);
    baselineCpu()[rows] = watch.perIteration(state).first;
}

void BM_ImportOneChemical(benchmark::State& state)
{
    const int rows = int(state.range(0));
    const QString folder = folderOf(rows);
    Stopwatch watch;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshDatabase();
        state.ResumeTiming();
        watch.start();
        {
            Database db(QStringLiteral("bench-import"));
            db.setPath(path);
            const ImportSummary summary = importLiterature(db, folder);
            // A different count marks the run as failed, instead of giving a rate for rows that
            // were not stored.
            if (summary.rowsOf(ParameterKind::HalfLife) != rows)
                state.SkipWithError("not every row was imported");
        }
        watch.stop();
    }
    report(state, watch, rows);
    const auto baseline = baselineCpu().find(rows);
    if (baseline != baselineCpu().end())
        state.counters["cpu_vs_baseline"] = watch.perIteration(state).first / baseline->second;
}

} // namespace

// The baseline is registered first so that it runs first and its CPU time is stored before the
// import benchmark of the same size looks it up.
BENCHMARK(BM_RawSqliteInsert)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK(BM_ImportOneChemical)
    ->Arg(2000)
    ->Arg(20000)
    ->Arg(200000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return strativa::bench::runBenchmarks(argc, argv);
}
