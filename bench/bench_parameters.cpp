// The Half-Life window over a generated database of 100,000 chemicals and 1,000,000 half-life
// rows, each figure beside a raw SQLite C API baseline reading the same rows in the same run:
// - opening the window (item list, the first chemical's rows, the average) against the three
//   raw queries (target: at most 3x);
// - moving the item list to another chemical (rows and average) against the two raw queries for
//   the same chemicals, read in the same repetition just before (target: at most 3x, CPU time);
// - the same move with the filter row set to the kinds single and mean, against raw queries that
//   read the same rows (target: at most 3x, CPU time);
// - one keystroke in the search box (median over typed names; target: under 16 ms), and one that
//   finds a chemical by a synonym (3 per chemical) when no name begins with the text (p95 under 16 ms).
#include "BenchMain.h"
#include "SilentPrompter.h"
#include "SyntheticDatabase.h"

#include "data/Database.h"
#include "data/Dataset.h"
#include "settings/LayoutStore.h"
#include "widgets/AppContext.h"
#include "widgets/ChoiceFilter.h"
#include "widgets/Prompter.h"
#include "windows/parameters/uHalfLife.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <string>
#include <vector>

using namespace strativa;

namespace {

constexpr int kChemicals = 100000;
constexpr int kHalfLifeRows = 1000000;

struct Fixture {
    QTemporaryDir dir;
    QString path;
    Database database;
    SilentPrompter prompter;
    LayoutStore layout;
    AppContext context{database, prompter, layout};
    sqlite3* raw = nullptr;

    Fixture() : layout(dir.filePath(QStringLiteral("gwconfig.ini")))
    {
        path = dir.filePath(QStringLiteral("halflife.sqlite"));
        const auto start = std::chrono::steady_clock::now();
        bench::SyntheticShape shape;
        shape.chemicals = kChemicals;
        shape.halfLifeRows = kHalfLifeRows;
        shape.synonymsPerChemical = 3;
        bench::makeSyntheticDatabase(path, shape);
        std::fprintf(stderr, "synthetic database made in %.1f s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        database.setPath(path);
        database.open();
        if (sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
            std::abort();
    }
    ~Fixture() { sqlite3_close(raw); }
};

Fixture& fixture()
{
    static Fixture instance;
    return instance;
}

// The raw reads: every row stepped and every column fetched, as a dataset does.
int stepAll(sqlite3* db, const char* sql, int bind = -1)
{
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK)
        std::abort();
    if (bind >= 0)
        sqlite3_bind_int(statement, 1, bind);
    int rows = 0;
    const int columns = sqlite3_column_count(statement);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c) {
            if (sqlite3_column_type(statement, c) == SQLITE_TEXT)
                benchmark::DoNotOptimize(sqlite3_column_text(statement, c));
            else
                benchmark::DoNotOptimize(sqlite3_column_double(statement, c));
        }
        ++rows;
    }
    sqlite3_finalize(statement);
    return rows;
}

const char* const kItemSql =
    "SELECT CHEMICAL.Cod_Chemical AS ChemicalId, CHEMICAL.Chemical FROM CHEMICAL WHERE EXISTS "
    "(SELECT 1 FROM HalfLife WHERE HalfLife.ChemicalId = CHEMICAL.Cod_Chemical) ORDER BY CHEMICAL.Chemical";
const char* const kRowsSql =
    "SELECT HalfLife.HalfLifeID, HalfLife.ChemicalId, HalfLife.ReferenceID, REFERENCE.Reference AS "
    "Reference, "
    "HalfLife.BestEstimateParameterValue, HalfLife.Comments, HalfLife.BestEstimateUnit FROM REFERENCE INNER "
    "JOIN "
    "HalfLife ON REFERENCE.ReferenceID = HalfLife.ReferenceID WHERE HalfLife.ChemicalId = ?";
const char* const kAverageSql =
    "SELECT BestEstimateParameterValue, BestEstimateUnit FROM HalfLife WHERE HalfLife.ChemicalId = ?";

// The filtered window reads the value fields too, and only rows of the kinds chosen; its mean
// leaves out values reported below or above a limit.
const char* const kFilteredRowsSql =
    "SELECT HalfLife.HalfLifeID, HalfLife.ChemicalId, HalfLife.ReferenceID, REFERENCE.Reference AS "
    "Reference, HalfLife.BestEstimateParameterValue, HalfLife.Comments, HalfLife.BestEstimateUnit, "
    "HalfLife.Kind, HalfLife.Qualifier, HalfLife.Origin, HalfLife.Condition FROM REFERENCE INNER JOIN "
    "HalfLife ON REFERENCE.ReferenceID = HalfLife.ReferenceID WHERE HalfLife.ChemicalId = ? AND "
    "Lower(HalfLife.Kind) IN ('single', 'mean')";
const char* const kFilteredAverageSql =
    "SELECT BestEstimateParameterValue, BestEstimateUnit FROM HalfLife WHERE HalfLife.ChemicalId = ? AND "
    "Lower(HalfLife.Kind) IN ('single', 'mean') AND (HalfLife.Qualifier IS NULL OR HalfLife.Qualifier = '')";

// The raw mean in days, with the factors of the time units.
double rawAverage(sqlite3* db, int chemical, const char* sql = kAverageSql)
{
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    sqlite3_bind_int(statement, 1, chemical);
    double sum = 0;
    int n = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const auto* unit = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const std::string u = unit ? unit : "";
        const double factor = u == "Days"     ? 1
                              : u == "Month"  ? 30
                              : u == "Years"  ? 365
                              : u == "Decade" ? 3650
                                              : 0;
        if (factor == 0 || sqlite3_column_type(statement, 0) == SQLITE_NULL)
            continue;
        sum += sqlite3_column_double(statement, 0) * factor;
        ++n;
    }
    sqlite3_finalize(statement);
    return n ? sum / n : 0;
}

std::map<std::string, double> baseline;    // seconds per iteration
std::map<std::string, double> baselineCpu; // CPU seconds per iteration

double cpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

double seconds(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

void report(benchmark::State& state, const std::string& baselineName, double total)
{
    const double perIteration = total / double(state.iterations());
    state.counters["ms"] = perIteration * 1000;
    if (const auto it = baseline.find(baselineName); it != baseline.end() && it->second > 0)
        state.counters["vs_raw_sql"] = perIteration / it->second;
}

void BM_RawOpen(benchmark::State& state)
{
    Fixture& f = fixture();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The item list, then the first chemical's rows and their mean.
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(f.raw, kItemSql, -1, &statement, nullptr);
        int first = -1;
        while (sqlite3_step(statement) == SQLITE_ROW) {
            if (first < 0)
                first = sqlite3_column_int(statement, 0);
            benchmark::DoNotOptimize(sqlite3_column_text(statement, 1));
        }
        sqlite3_finalize(statement);
        stepAll(f.raw, kRowsSql, first);
        benchmark::DoNotOptimize(rawAverage(f.raw, first));
        total += seconds(start);
    }
    baseline["open"] = total / double(state.iterations());
    state.counters["ms"] = baseline["open"] * 1000;
}

void BM_WindowOpen(benchmark::State& state)
{
    Fixture& f = fixture();
    double total = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        auto* window = new TfrmHalfLife(f.context);
        window->show();
        QCoreApplication::processEvents();
        total += seconds(start);
        state.PauseTiming();
        if (window->itemDataset()->rowCount() < kChemicals / 2 || window->valueDataset()->isEmpty())
            state.SkipWithError("the window did not read the rows");
        delete window;
        state.ResumeTiming();
    }
    report(state, "open", total);
}

// The raw reads of one move: the item's rows and their mean.
void rawMove(Fixture& f, int chemical, bool filtered = false)
{
    stepAll(f.raw, filtered ? kFilteredRowsSql : kRowsSql, chemical);
    benchmark::DoNotOptimize(rawAverage(f.raw, chemical, filtered ? kFilteredAverageSql : kAverageSql));
}

// The raw reads of one move after another, the baseline of the window's moves.
void rawMoves(benchmark::State& state, bool filtered)
{
    Fixture& f = fixture();
    const std::vector<int> chemicals = bench::someChemicals(kChemicals);
    const std::string key = filtered ? "filtered move" : "move";
    std::size_t i = 0;
    double total = 0, cpu = 0;
    for (auto _ : state) {
        const int chemical = chemicals[i++ % chemicals.size()];
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuNow();
        rawMove(f, chemical, filtered);
        cpu += cpuNow() - cpuStart;
        total += seconds(start);
    }
    baseline[key] = total / double(state.iterations());
    baselineCpu[key] = cpu / double(state.iterations());
    state.counters["ms"] = baseline[key] * 1000;
    state.counters["cpu_ms"] = baselineCpu[key] * 1000;
}

void BM_RawMove(benchmark::State& state)
{
    rawMoves(state, false);
}

void windowMove(benchmark::State& state, bool filtered)
{
    Fixture& f = fixture();
    auto* window = new TfrmHalfLife(f.context);
    window->show();
    if (filtered) {
        // As the user chooses them in the filter row.
        auto* kinds = window->findChild<ChoiceFilter*>(QStringLiteral("cboFilterKind"));
        for (QAction* action : kinds->list()->actions()) {
            if (action->text() == QLatin1String("single") || action->text() == QLatin1String("mean"))
                action->trigger();
        }
    }
    const std::vector<int> rows = bench::someChemicals(kChemicals);
    // Each repetition first reads the same items raw, as many times as the window will move: a
    // shared machine that slows down between two benchmarks then cannot enter the ratio. The
    // raw reads run as a block of their own, as in BM_RawMove, so neither side runs on caches the
    // other has just left cold.
    // Both read every item once first, untimed, so the first repetition is not measured on a cold
    // page cache on one side only.
    for (int row : rows) {
        rawMove(f, window->itemDataset()->valueAt(row, 0).toInt(), filtered);
        window->itemDataset()->moveTo(row);
    }
    double rawCpu = 0;
    {
        const std::int64_t moves = state.max_iterations;
        const double cpuStart = cpuNow();
        for (std::int64_t n = 0; n < moves; ++n)
            rawMove(f, window->itemDataset()->valueAt(rows[std::size_t(n) % rows.size()], 0).toInt(),
                    filtered);
        rawCpu = (cpuNow() - cpuStart) / double(moves);
    }
    std::size_t i = 0;
    double total = 0, cpu = 0;
    for (auto _ : state) {
        const int row = rows[i++ % rows.size()];
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = cpuNow();
        window->itemDataset()->moveTo(row);
        cpu += cpuNow() - cpuStart;
        total += seconds(start);
    }
    delete window;
    report(state, filtered ? "filtered move" : "move", total);
    // On a shared machine the wall time mostly measures waiting for a core: CPU time is the figure.
    const double perIteration = cpu / double(state.iterations());
    state.counters["cpu_ms"] = perIteration * 1000;
    state.counters["raw_cpu_ms"] = rawCpu * 1000;
    state.counters["cpu_vs_raw_sql"] = perIteration / rawCpu;
}

void BM_WindowMove(benchmark::State& state)
{
    windowMove(state, false);
}

void BM_RawMoveFiltered(benchmark::State& state)
{
    rawMoves(state, true);
}

void BM_WindowMoveFiltered(benchmark::State& state)
{
    windowMove(state, true);
}

void typeKeystrokes(benchmark::State& state, const char* prefix)
{
    Fixture& f = fixture();
    auto* window = new TfrmHalfLife(f.context);
    window->show();
    auto* search = window->findChild<QLineEdit*>(QStringLiteral("edtSearch"));
    // Whole names typed one character at a time; every prefix locates again.
    std::vector<QString> keystrokes;
    for (int chemical : bench::someChemicals(kChemicals)) {
        const QString name =
            QStringLiteral("%1 %2").arg(QLatin1String(prefix)).arg(chemical, 7, 10, QLatin1Char('0'));
        for (int n = 1; n <= name.size(); ++n)
            keystrokes.push_back(name.left(n));
    }
    std::vector<double> times;
    std::size_t i = 0;
    for (auto _ : state) {
        const QString& text = keystrokes[i++ % keystrokes.size()];
        const auto start = std::chrono::steady_clock::now();
        search->setText(text);
        times.push_back(seconds(start));
    }
    delete window;
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2] * 1000;
    state.counters["p95_ms"] = times[times.size() * 95 / 100] * 1000;
    state.counters["max_ms"] = times.back() * 1000;
}

// Synonyms: no name begins with "Alias", so every keystroke scans the list and then the synonyms.
void BM_SearchKeystrokeSynonym(benchmark::State& state)
{
    typeKeystrokes(state, "Alias B");
}

void BM_SearchKeystroke(benchmark::State& state)
{
    typeKeystrokes(state, "Chemical");
}

} // namespace

BENCHMARK(BM_RawOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawMove)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5);
BENCHMARK(BM_WindowMove)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5);
BENCHMARK(BM_RawMoveFiltered)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5);
BENCHMARK(BM_WindowMoveFiltered)->Unit(benchmark::kMillisecond)->Iterations(200)->Repetitions(5);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(1024);
BENCHMARK(BM_SearchKeystrokeSynonym)->Unit(benchmark::kMillisecond)->Iterations(1024);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return strativa::bench::runBenchmarks(argc, argv);
}
