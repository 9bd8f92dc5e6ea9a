// The same synthetic data as the SQLite benchmarks (100,000 chemicals, 1,000,000 half-life rows)
// on a PostgreSQL server, each figure beside a raw libpq baseline over the same rows in the same
// run:
// - opening the Half-Life window (item list, the first chemical's rows, its average and
//   statistics) against the raw queries of the same rows (target: at most 3x);
// - moving the item list to another chemical against the raw queries of its rows and mean
//   (target: at most 3x);
// - one keystroke in the window's search box (median over typed names; target: under 16 ms);
// - the arithmetic and geometric averages over 1,000,000 rows against a raw libpq loop reading
//   the same rows and applying the same factors (target: at most 2x), once through the data
//   layer's server reader and once through the generic Qt SQL reader.
// The server is named by STRATIVA_BENCH_PG (a libpq URI of a role that may create databases,
// as scripts/pg-test-server.sh prints); without it the benchmark says so and does nothing.
// Every libpq call that sends a statement is counted, as are the rows that come back: the
// counters round_trips and rows_fetched show what one operation costs on a network.
#include "BenchMain.h"
#include "LibpqCounter.h"
#include "ServerLoader.h"
#include "SilentPrompter.h"
#include "Stopwatch.h"
#include "SyntheticDatabase.h"

#include "Error.h"
#include "calc/UnitConversion.h"
#include "data/Averages.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/ServerDatabase.h"
#include "data/ValueRows.h"
#include "settings/LayoutStore.h"
#include "widgets/AppContext.h"
#include "windows/parameters/uHalfLife.h"

#include <QApplication>
#include <QLineEdit>
#include <QSqlDatabase>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>

#include <QScopeGuard>

#include <benchmark/benchmark.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

using namespace strativa;
using bench::connectOrFail;
using bench::execOrFail;
using bench::fail;
using bench::loadServer;
using bench::withDatabase;

namespace {

constexpr int kChemicals = 100000;
constexpr int kHalfLifeRows = 1000000;
const QString kTarget = QStringLiteral("Years");
const QString kWhereAll = QStringLiteral("WHERE HalfLifeID > 0");

// A server database filled with the synthetic rows, the program's connection to it, and a raw
// libpq connection for the baselines. The database is dropped at exit.
struct ServerFixture {
    QTemporaryDir dir;
    QString server;   // the maintenance location from the environment
    QString name;     // the benchmark's own database
    QString location; // the location of that database
    Database database{QStringLiteral("bench-server")};
    SilentPrompter prompter;
    LayoutStore layout;
    AppContext context{database, prompter, layout};
    PGconn* raw = nullptr;

    explicit ServerFixture(const QString& serverLocation)
        : server(serverLocation), layout(dir.filePath(QStringLiteral("gwconfig.ini")))
    {
        const QString file = dir.filePath(QStringLiteral("halflife.sqlite"));
        auto start = std::chrono::steady_clock::now();
        bench::makeSyntheticDatabase(file, kChemicals, kHalfLifeRows);
        std::fprintf(stderr, "synthetic database made in %.1f s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());

        name = QStringLiteral("strativa_bench_%1").arg(getpid());
        PGconn* admin = connectOrFail(server);
        execOrFail(admin, "CREATE DATABASE " + name.toStdString() + " TEMPLATE template0 ENCODING 'UTF8'");
        PQfinish(admin);
        location = withDatabase(server, name);
        createServerSchema(location);
        start = std::chrono::steady_clock::now();
        raw = connectOrFail(location);
        loadServer(file, raw);
        std::fprintf(stderr, "rows copied to the server in %.1f s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        database.setPath(location);
        database.open();
    }

    ~ServerFixture()
    {
        PQfinish(raw);
        database.close();
        QSqlDatabase::removeDatabase(database.connectionName());
        PGconn* admin = PQconnectdb(server.toUtf8().constData());
        if (PQstatus(admin) == CONNECTION_OK)
            PQclear(PQexec(admin, ("DROP DATABASE IF EXISTS " + name.toStdString()).c_str()));
        PQfinish(admin);
    }
};

ServerFixture* theFixture = nullptr;

ServerFixture& fixture()
{
    return *theFixture;
}

// ---- the Half-Life window -------------------------------------------------------------------

// The window's queries, as it writes them (the value rows sorted by their key).
const char* const kItemSql =
    "SELECT CHEMICAL.Cod_Chemical AS ChemicalId, CHEMICAL.Chemical FROM CHEMICAL WHERE EXISTS "
    "(SELECT 1 FROM HalfLife WHERE HalfLife.ChemicalId = CHEMICAL.Cod_Chemical) ORDER BY CHEMICAL.Chemical";
std::string rowsSql(int chemical)
{
    return "SELECT HalfLife.HalfLifeID, HalfLife.ChemicalId, HalfLife.ReferenceID, REFERENCE.Reference AS "
           "Reference, HalfLife.BestEstimateParameterValue, HalfLife.Comments, HalfLife.BestEstimateUnit "
           "FROM "
           "REFERENCE INNER JOIN HalfLife ON REFERENCE.ReferenceID = HalfLife.ReferenceID WHERE "
           "HalfLife.ChemicalId = " +
           std::to_string(chemical) + " ORDER BY HalfLife.HalfLifeID";
}
std::string averageSql(int chemical)
{
    return "SELECT BestEstimateParameterValue, BestEstimateUnit FROM HalfLife WHERE HalfLife.ChemicalId = " +
           std::to_string(chemical);
}

// Every value of a result touched, as a client that shows them does.
int touchAll(PGresult* result)
{
    const int rows = PQntuples(result);
    const int columns = PQnfields(result);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            benchmark::DoNotOptimize(PQgetvalue(result, r, c));
    }
    return rows;
}

PGresult* query(PGconn* conn, const std::string& sql)
{
    PGresult* result = PQexec(conn, sql.c_str());
    if (PQresultStatus(result) != PGRES_TUPLES_OK)
        fail(sql + ": " + PQerrorMessage(conn));
    return result;
}

// The factors into the target unit, by unit text.
const std::unordered_map<std::string, double>& factorsInto(const QString& target)
{
    static std::unordered_map<std::string, double> factors = [&] {
        std::unordered_map<std::string, double> f;
        for (const ConversionPair& p : conversionPairs()) {
            if (p.to == target)
                f.emplace(p.from.toStdString(), p.factor);
        }
        f.emplace(target.toStdString(), 1.0);
        return f;
    }();
    return factors;
}

// The mean of a (value, unit) result in the target unit, as the window shows it.
double rawMean(PGresult* result)
{
    const auto& factors = factorsInto(kTarget);
    double sum = 0;
    long used = 0;
    for (int r = 0; r < PQntuples(result); ++r) {
        if (PQgetisnull(result, r, 0) || PQgetisnull(result, r, 1))
            continue;
        const auto it = factors.find(PQgetvalue(result, r, 1));
        if (it == factors.end())
            continue;
        sum += std::strtod(PQgetvalue(result, r, 0), nullptr) * it->second;
        ++used;
    }
    return used ? sum / double(used) : 0;
}

struct Measure {
    Stopwatch watch;
    long trips = 0;
    long rows = 0;
    long tripsAtStart = 0;
    long rowsAtStart = 0;
    void start()
    {
        tripsAtStart = bench::libpqRoundTrips();
        rowsAtStart = bench::libpqRowsFetched();
        watch.start();
    }
    void stop()
    {
        watch.stop();
        trips += bench::libpqRoundTrips() - tripsAtStart;
        rows += bench::libpqRowsFetched() - rowsAtStart;
    }
};

std::map<std::string, std::pair<double, double>> baseline; // (cpu, wall) seconds per iteration

void reportBaseline(benchmark::State& state, const std::string& name, const Measure& m)
{
    baseline[name] = m.watch.perIteration(state);
    state.counters["wall_ms"] = baseline[name].second * 1000;
    state.counters["cpu_ms"] = baseline[name].first * 1000;
    state.counters["round_trips"] = double(m.trips) / double(state.iterations());
    state.counters["rows_fetched"] = double(m.rows) / double(state.iterations());
}

void reportAgainst(benchmark::State& state, const std::string& name, const Measure& m)
{
    const auto [cpu, wall] = m.watch.perIteration(state);
    state.counters["wall_ms"] = wall * 1000;
    state.counters["cpu_ms"] = cpu * 1000;
    state.counters["round_trips"] = double(m.trips) / double(state.iterations());
    state.counters["rows_fetched"] = double(m.rows) / double(state.iterations());
    if (const auto it = baseline.find(name); it != baseline.end()) {
        state.counters["wall_vs_raw"] = wall / it->second.second;
        state.counters["cpu_vs_raw"] = cpu / it->second.first;
    }
}

void BM_RawLibpqOpen(benchmark::State& state)
{
    ServerFixture& f = fixture();
    Measure m;
    for (auto _ : state) {
        m.start();
        PGresult* items = query(f.raw, kItemSql);
        touchAll(items);
        const int first = std::atoi(PQgetvalue(items, 0, 0));
        PQclear(items);
        PGresult* rows = query(f.raw, rowsSql(first));
        touchAll(rows);
        PQclear(rows);
        PGresult* values = query(f.raw, averageSql(first));
        benchmark::DoNotOptimize(rawMean(values));
        PQclear(values);
        m.stop();
    }
    reportBaseline(state, "open", m);
}

void BM_WindowOpen(benchmark::State& state)
{
    ServerFixture& f = fixture();
    Measure m;
    for (auto _ : state) {
        m.start();
        auto* window = new TfrmHalfLife(f.context);
        window->show();
        QCoreApplication::processEvents();
        m.stop();
        if (window->itemDataset()->rowCount() < kChemicals / 2 || window->valueDataset()->isEmpty())
            state.SkipWithError("the window did not read the rows");
        delete window;
    }
    reportAgainst(state, "open", m);
    if (f.prompter.messages)
        state.SkipWithError("the window reported an error");
}

void BM_RawLibpqMove(benchmark::State& state)
{
    ServerFixture& f = fixture();
    // The chemicals at the rows the window moves to (the list is sorted by name, and the names
    // follow the keys).
    const std::vector<int> chemicals = bench::someChemicals(kChemicals);
    std::size_t i = 0;
    Measure m;
    for (auto _ : state) {
        const int chemical = chemicals[i++ % chemicals.size()] + 1;
        m.start();
        PGresult* rows = query(f.raw, rowsSql(chemical));
        touchAll(rows);
        PQclear(rows);
        PGresult* values = query(f.raw, averageSql(chemical));
        benchmark::DoNotOptimize(rawMean(values));
        PQclear(values);
        m.stop();
    }
    reportBaseline(state, "move", m);
}

void BM_WindowMove(benchmark::State& state)
{
    ServerFixture& f = fixture();
    auto* window = new TfrmHalfLife(f.context);
    window->show();
    QCoreApplication::processEvents();
    const std::vector<int> rows = bench::someChemicals(kChemicals);
    std::size_t i = 0;
    Measure m;
    for (auto _ : state) {
        const int row = rows[i++ % rows.size()];
        m.start();
        window->itemDataset()->moveTo(row);
        m.stop();
    }
    if (window->valueDataset()->isEmpty())
        state.SkipWithError("the window shows no rows");
    delete window;
    reportAgainst(state, "move", m);
}

void BM_SearchKeystroke(benchmark::State& state)
{
    ServerFixture& f = fixture();
    auto* window = new TfrmHalfLife(f.context);
    window->show();
    QCoreApplication::processEvents();
    auto* search = window->findChild<QLineEdit*>(QStringLiteral("edtSearch"));
    // Whole names typed one character at a time; every prefix locates again.
    std::vector<QString> keystrokes;
    for (int chemical : bench::someChemicals(kChemicals)) {
        const QString name = QStringLiteral("Chemical %1").arg(chemical, 7, 10, QLatin1Char('0'));
        for (int n = 1; n <= name.size(); ++n)
            keystrokes.push_back(name.left(n));
    }
    std::vector<double> times;
    std::size_t i = 0;
    Measure m;
    for (auto _ : state) {
        const QString& text = keystrokes[i++ % keystrokes.size()];
        const auto start = std::chrono::steady_clock::now();
        m.start();
        search->setText(text);
        m.stop();
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    delete window;
    std::sort(times.begin(), times.end());
    state.counters["median_ms"] = times[times.size() / 2] * 1000;
    state.counters["p95_ms"] = times[times.size() * 95 / 100] * 1000;
    state.counters["max_ms"] = times.back() * 1000;
    state.counters["round_trips"] = double(m.trips) / double(state.iterations());
    state.counters["rows_fetched"] = double(m.rows) / double(state.iterations());
}

// ---- averages over 1,000,000 rows -----------------------------------------------------------

const char* const kAllValuesSql =
    "SELECT BestEstimateParameterValue, BestEstimateUnit FROM HalfLife WHERE HalfLifeID > 0";

// Sums one row: the value times its unit's factor (the last unit remembered), unknown units and
// null values skipped.
struct RawSum {
    const std::unordered_map<std::string, double>& factors = factorsInto(kTarget);
    bool geometric = false;
    std::string last;
    double factor = 0;
    bool known = false;
    double sum = 0;
    long used = 0;

    void take(const char* value, bool valueNull, const char* unit, int unitLength, bool unitNull)
    {
        if (valueNull || unitNull)
            return;
        const std::string_view text(unit, std::size_t(unitLength));
        if (text != last) {
            last = text;
            const auto it = factors.find(last);
            known = it != factors.end();
            factor = known ? it->second : 0;
        }
        if (!known)
            return;
        const double v = std::strtod(value, nullptr) * factor;
        sum += geometric ? std::log(v) : v;
        ++used;
    }
    double mean() const
    {
        return used == 0 ? 0 : geometric ? std::exp(sum / double(used)) : sum / double(used);
    }
};

// The whole result at once (PQexec), then the loop.
double rawWholeResult(PGconn* conn, bool geometric)
{
    RawSum s;
    s.geometric = geometric;
    PGresult* result = query(conn, kAllValuesSql);
    const int rows = PQntuples(result);
    for (int r = 0; r < rows; ++r)
        s.take(PQgetvalue(result, r, 0), PQgetisnull(result, r, 0), PQgetvalue(result, r, 1),
               PQgetlength(result, r, 1), PQgetisnull(result, r, 1));
    PQclear(result);
    return s.mean();
}

// Row by row as the server sends them (single-row mode): nothing kept.
double rawSingleRows(PGconn* conn, bool geometric)
{
    RawSum s;
    s.geometric = geometric;
    if (!PQsendQuery(conn, kAllValuesSql) || !PQsetSingleRowMode(conn))
        fail(PQerrorMessage(conn));
    while (PGresult* result = PQgetResult(conn)) {
        const ExecStatusType status = PQresultStatus(result);
        if (status == PGRES_SINGLE_TUPLE)
            s.take(PQgetvalue(result, 0, 0), PQgetisnull(result, 0, 0), PQgetvalue(result, 0, 1),
                   PQgetlength(result, 0, 1), PQgetisnull(result, 0, 1));
        else if (status != PGRES_TUPLES_OK)
            fail(PQerrorMessage(conn));
        PQclear(result);
    }
    return s.mean();
}

double rawMeans[2][2]; // [geometric][single rows]

void rawAverageBenchmark(benchmark::State& state, bool geometric, bool singleRows)
{
    ServerFixture& f = fixture();
    Measure m;
    double mean = 0;
    for (auto _ : state) {
        m.start();
        mean = singleRows ? rawSingleRows(f.raw, geometric) : rawWholeResult(f.raw, geometric);
        m.stop();
    }
    rawMeans[geometric][singleRows] = mean;
    reportBaseline(
        state, std::string(geometric ? "geometric" : "arithmetic") + (singleRows ? "_single" : "_whole"), m);
    state.counters["mean"] = mean;
}

void averageBenchmark(benchmark::State& state, bool geometric, bool serverReader)
{
    ServerFixture& f = fixture();
    detail::setServerRowReader(serverReader);
    Measure m;
    AverageResult result;
    for (auto _ : state) {
        m.start();
        result = (geometric ? AverageGeometric : AverageArithmetic)(
            f.database, QStringLiteral("BestEstimateParameterValue"), QStringLiteral("HalfLife"),
            QStringLiteral("BestEstimateUnit"), kTarget, kWhereAll);
        m.stop();
    }
    detail::setServerRowReader(true);
    const std::string kind = geometric ? "geometric" : "arithmetic";
    reportAgainst(state, kind + "_single", m);
    const auto [cpu, wall] = m.watch.perIteration(state);
    if (const auto it = baseline.find(kind + "_whole"); it != baseline.end()) {
        state.counters["wall_vs_raw_whole"] = wall / it->second.second;
        state.counters["cpu_vs_raw_whole"] = cpu / it->second.first;
    }
    state.counters["mean"] = result.mean;
    state.counters["used"] = result.used;
    // The raw loop multiplies by the factor as it is; the program reads each value back as its
    // general form first, so the means agree to far more digits than a window shows.
    const double raw = rawMeans[geometric][1];
    if (raw != 0 && std::abs(result.mean - raw) > 1e-9 * std::abs(raw))
        state.SkipWithError("the mean differs from the raw loop's");
}

void BM_RawLibpqWholeResultArithmetic_1M(benchmark::State& state)
{
    rawAverageBenchmark(state, false, false);
}
void BM_RawLibpqSingleRowArithmetic_1M(benchmark::State& state)
{
    rawAverageBenchmark(state, false, true);
}
void BM_AverageArithmetic_1M(benchmark::State& state)
{
    averageBenchmark(state, false, true);
}
void BM_AverageArithmetic_QtSqlReader_1M(benchmark::State& state)
{
    averageBenchmark(state, false, false);
}
void BM_RawLibpqWholeResultGeometric_1M(benchmark::State& state)
{
    rawAverageBenchmark(state, true, false);
}
void BM_RawLibpqSingleRowGeometric_1M(benchmark::State& state)
{
    rawAverageBenchmark(state, true, true);
}
void BM_AverageGeometric_1M(benchmark::State& state)
{
    averageBenchmark(state, true, true);
}

} // namespace

BENCHMARK(BM_RawLibpqOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WindowOpen)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawLibpqMove)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_WindowMove)->Unit(benchmark::kMillisecond)->Iterations(200);
BENCHMARK(BM_SearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(1024);
BENCHMARK(BM_RawLibpqWholeResultArithmetic_1M)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawLibpqSingleRowArithmetic_1M)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AverageArithmetic_1M)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AverageArithmetic_QtSqlReader_1M)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RawLibpqWholeResultGeometric_1M)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RawLibpqSingleRowGeometric_1M)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AverageGeometric_1M)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return strativa::bench::runBenchmarks(argc, argv, [] {
        const QString server = qEnvironmentVariable("STRATIVA_BENCH_PG");
        if (server.isEmpty()) {
            std::printf("bench_server skipped: STRATIVA_BENCH_PG names no PostgreSQL server "
                        "(bench/run.sh starts one with scripts/pg-test-server.sh)\n");
            return;
        }
        ServerFixture f(server);
        theFixture = &f;
        const auto forget = qScopeGuard([] { theFixture = nullptr; });
        benchmark::RunSpecifiedBenchmarks();
    });
}
