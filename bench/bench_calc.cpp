// Benchmarks of the calculations, each beside its baseline in the same run:
// - ConvertUnit from text against a plain QLocale + QHash conversion (target: 5 million calls/s),
//   over all pairs and over the pairs of the added units alone;
// - the arithmetic and geometric averages over 1,000,000 half-life rows against a raw SQLite C API
//   loop reading the same rows and applying the same factors (target: at most 2x the loop);
// - the statistics of the same rows (count, range, median by selection, SD, geometric SD) against
//   the arithmetic mean's raw loop (target: at most 2.5x the loop);
// - the peak memory of the averages over 100,000 and 1,000,000 rows (target: no growth).
// Counters cpu_vs_baseline and wall_vs_baseline give our time divided by the baseline's.
#include "BenchMain.h"
#include "PeakMemory.h"
#include "Stopwatch.h"
#include "SyntheticDatabase.h"

#include "Error.h"
#include "calc/CalcDetail.h"
#include "calc/Statistics.h"
#include "calc/UnitConversion.h"
#include "data/Averages.h"
#include "data/Database.h"
#include "data/ValueRows.h"

#include <QCoreApplication>
#include <QHash>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <unordered_map>

using namespace strativa;

namespace {

const QString kTarget = QStringLiteral("Years");
const QString kWhere = QStringLiteral("WHERE HalfLifeID > 0");
const char* const kRawSql =
    "SELECT BestEstimateParameterValue, BestEstimateUnit FROM HalfLife WHERE HalfLifeID > 0";

struct Databases {
    QTemporaryDir dir;
    QString small; // 100,000 half-life rows
    QString large; // 1,000,000 half-life rows

    // Made on first use, so the conversion benchmarks alone start at once.
    Databases()
    {
        small = dir.filePath(QStringLiteral("halflife-100k.sqlite"));
        large = dir.filePath(QStringLiteral("halflife-1m.sqlite"));
        const auto start = std::chrono::steady_clock::now();
        bench::makeSyntheticDatabase(small, 1000, 100000);
        bench::makeSyntheticDatabase(large, 1000, 1000000);
        std::fprintf(stderr, "synthetic databases made in %.1f s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
};

const Databases& databases()
{
    static const Databases instance;
    return instance;
}

// Seconds per iteration of each baseline, for the ratio of the benchmark that follows it.
std::map<std::string, std::pair<double, double>> baselineSeconds; // (cpu, wall)

void reportRatio(benchmark::State& state, const std::string& baseline, std::pair<double, double> seconds)
{
    const auto it = baselineSeconds.find(baseline);
    if (it == baselineSeconds.end())
        return;
    state.counters["cpu_vs_baseline"] = seconds.first / it->second.first;
    state.counters["wall_vs_baseline"] = seconds.second / it->second.second;
}

// ---- ConvertUnit ----------------------------------------------------------------------------

struct ConversionInput {
    QString value, from, to;
};

// 256 conversions spread over the pairs; addedOnly: over the pairs that involve an added unit.
std::vector<ConversionInput> makeConversionInputs(bool addedOnly)
{
    const char* values[] = {"12.5", "0.00034", "1.5E-6", "730", "3.14159", "2", "1e3", "-42.125"};
    std::vector<ConversionInput> list;
    QList<ConversionPair> pairs;
    for (const ConversionPair& p : conversionPairs()) {
        if (p.exact || !addedOnly)
            pairs << p;
    }
    for (int i = 0; i < 256; ++i) {
        const ConversionPair& p = pairs[(i * 37) % pairs.size()];
        list.push_back({QString::fromLatin1(values[i % 8]), p.from, p.to});
    }
    return list;
}

const std::vector<ConversionInput>& conversionInputs()
{
    static const std::vector<ConversionInput> inputs = makeConversionInputs(false);
    return inputs;
}

const std::vector<ConversionInput>& addedUnitInputs()
{
    static const std::vector<ConversionInput> inputs = makeConversionInputs(true);
    return inputs;
}

// What a straightforward implementation does: QLocale reads the text, a hash of pairs gives the factor.
void BM_Baseline_ConvertUnit_QLocaleAndHash(benchmark::State& state)
{
    QHash<QString, double> factors;
    for (const ConversionPair& p : conversionPairs())
        factors.insert(p.from + QLatin1Char('\n') + p.to, p.factor);
    const auto& inputs = conversionInputs();
    std::size_t i = 0;
    Stopwatch watch;
    watch.start();
    for (auto _ : state) {
        const ConversionInput& in = inputs[i++ & 255];
        bool ok = false;
        QLocale locale;
        locale.setNumberOptions(QLocale::RejectGroupSeparator);
        const double v = locale.toDouble(in.value, &ok);
        const double f = factors.value(in.from + QLatin1Char('\n') + in.to);
        benchmark::DoNotOptimize(double(static_cast<long double>(v) * f));
    }
    watch.stop();
    baselineSeconds["ConvertUnit"] = watch.perIteration(state);
    state.SetItemsProcessed(state.iterations());
}

void convertUnitBenchmark(benchmark::State& state, const std::vector<ConversionInput>& inputs)
{
    std::size_t i = 0;
    Stopwatch watch;
    watch.start();
    for (auto _ : state) {
        const ConversionInput& in = inputs[i++ & 255];
        benchmark::DoNotOptimize(ConvertUnit(in.value, in.from, in.to));
    }
    watch.stop();
    reportRatio(state, "ConvertUnit", watch.perIteration(state));
    state.SetItemsProcessed(state.iterations());
}

void BM_ConvertUnit(benchmark::State& state)
{
    convertUnitBenchmark(state, conversionInputs());
}

// The everyday units (m/d, Hours, ng/L, ...) against the published ones and each other.
void BM_ConvertUnit_AddedUnits(benchmark::State& state)
{
    convertUnitBenchmark(state, addedUnitInputs());
}

// convertValue as the averages use it: the same pair many times.
void BM_ConvertValue(benchmark::State& state)
{
    const QString from = QStringLiteral("Days");
    double value = 0.125;
    for (auto _ : state) {
        bool convertible;
        benchmark::DoNotOptimize(convertValue(value, from, kTarget, &convertible));
        value += 1.0009765625;
    }
    state.SetItemsProcessed(state.iterations());
}

// ---- averages over 1,000,000 rows -----------------------------------------------------------

// The baseline: the same query through the SQLite C API, each value times its factor (a hash of
// the factors into the target unit, the last unit remembered), unconvertible rows skipped.
class RawAverage {
public:
    explicit RawAverage(const QString& path)
    {
        sqlite3_open_v2(path.toUtf8().constData(), &db_, SQLITE_OPEN_READONLY, nullptr);
        for (const ConversionPair& p : conversionPairs()) {
            if (p.to == kTarget)
                factors_.emplace(p.from.toStdString(), p.factor);
        }
        factors_.emplace(kTarget.toStdString(), 1.0);
    }
    ~RawAverage() { sqlite3_close_v2(db_); }

    double run(bool geometric)
    {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, kRawSql, -1, &stmt, nullptr);
        std::string last;
        double factor = 0;
        bool known = false;
        double sum = 0;
        long used = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            if (sqlite3_column_type(stmt, 0) == SQLITE_NULL)
                continue;
            const double value = sqlite3_column_double(stmt, 0);
            const char* unit = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
            if (!unit)
                continue;
            const std::string_view text(unit, std::size_t(sqlite3_column_bytes(stmt, 1)));
            if (text != last) {
                last = text;
                const auto it = factors_.find(last);
                known = it != factors_.end();
                factor = known ? it->second : 0;
            }
            if (!known)
                continue;
            const double v = value * factor;
            sum += geometric ? std::log(v) : v;
            ++used;
        }
        sqlite3_finalize(stmt);
        return used == 0 ? 0 : geometric ? std::exp(sum / double(used)) : sum / double(used);
    }

private:
    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, double> factors_;
};

void rawAverageBenchmark(benchmark::State& state, bool geometric, const char* name)
{
    RawAverage raw(databases().large);
    Stopwatch watch;
    double mean = 0;
    watch.start();
    for (auto _ : state)
        benchmark::DoNotOptimize(mean = raw.run(geometric));
    watch.stop();
    baselineSeconds[name] = watch.perIteration(state);
    state.counters["mean"] = mean;
    state.SetItemsProcessed(state.iterations() * 1000000);
}

void averageBenchmark(benchmark::State& state, decltype(&AverageArithmetic) average, const char* baseline,
                      bool sqliteApi)
{
    detail::setSqliteRowReader(sqliteApi);
    Database db(QStringLiteral("bench"));
    db.setPath(databases().large);
    db.open();
    Stopwatch watch;
    AverageResult result;
    watch.start();
    for (auto _ : state) {
        result = average(db, QStringLiteral("BestEstimateParameterValue"), QStringLiteral("HalfLife"),
                         QStringLiteral("BestEstimateUnit"), kTarget, kWhere);
        benchmark::DoNotOptimize(result.mean);
    }
    watch.stop();
    detail::setSqliteRowReader(true);
    reportRatio(state, baseline, watch.perIteration(state));
    state.counters["mean"] = result.mean;
    state.counters["used"] = result.used;
    state.counters["left_out"] = result.leftOut;
    state.SetItemsProcessed(state.iterations() * 1000000);
}

void BM_Baseline_RawSqliteArithmetic_1M(benchmark::State& state)
{
    rawAverageBenchmark(state, false, "arithmetic");
}
void BM_AverageArithmetic_1M(benchmark::State& state)
{
    averageBenchmark(state, AverageArithmetic, "arithmetic", true);
}
void BM_AverageArithmetic_QSqlQueryPath_1M(benchmark::State& state)
{
    averageBenchmark(state, AverageArithmetic, "arithmetic", false);
}
void BM_Baseline_RawSqliteGeometric_1M(benchmark::State& state)
{
    rawAverageBenchmark(state, true, "geometric");
}
void BM_AverageGeometric_1M(benchmark::State& state)
{
    averageBenchmark(state, AverageGeometric, "geometric", true);
}

// The statistics line: one read of the rows, the values kept for the median.
void BM_Statistics_1M(benchmark::State& state)
{
    Database db(QStringLiteral("bench"));
    db.setPath(databases().large);
    db.open();
    Stopwatch watch;
    Statistics s;
    watch.start();
    for (auto _ : state) {
        s = StatisticsOf(db, QStringLiteral("BestEstimateParameterValue"), QStringLiteral("HalfLife"),
                         QStringLiteral("BestEstimateUnit"), kTarget, kWhere);
        benchmark::DoNotOptimize(s.median);
    }
    watch.stop();
    reportRatio(state, "arithmetic", watch.perIteration(state));
    state.counters["used"] = s.used;
    state.counters["median"] = s.median;
    state.SetItemsProcessed(state.iterations() * 1000000);
}

// ---- peak memory ----------------------------------------------------------------------------

enum class Work { Raw, Arithmetic, Geometric };

// How far the peak resident memory of one average (or the raw loop) rises, in KiB.
long peakGrowthKiB(Work work, const QString& path)
{
    return peakGrowthInChildKiB([&] {
        if (work == Work::Raw) {
            RawAverage raw(path);
            benchmark::DoNotOptimize(raw.run(false));
        } else {
            Database db(QStringLiteral("memory"));
            db.setPath(path);
            db.open();
            const auto average = work == Work::Arithmetic ? AverageArithmetic : AverageGeometric;
            benchmark::DoNotOptimize(average(db, QStringLiteral("BestEstimateParameterValue"),
                                             QStringLiteral("HalfLife"), QStringLiteral("BestEstimateUnit"),
                                             kTarget, kWhere)
                                         .mean);
        }
    });
}

void BM_PeakMemoryGrowth(benchmark::State& state)
{
    std::map<std::string, long> kib;
    for (auto _ : state) {
        kib["raw_100k_KiB"] = peakGrowthKiB(Work::Raw, databases().small);
        kib["raw_1M_KiB"] = peakGrowthKiB(Work::Raw, databases().large);
        kib["arith_100k_KiB"] = peakGrowthKiB(Work::Arithmetic, databases().small);
        kib["arith_1M_KiB"] = peakGrowthKiB(Work::Arithmetic, databases().large);
        kib["geo_100k_KiB"] = peakGrowthKiB(Work::Geometric, databases().small);
        kib["geo_1M_KiB"] = peakGrowthKiB(Work::Geometric, databases().large);
    }
    for (const auto& [name, value] : kib)
        state.counters[name] = double(value);
}

} // namespace

BENCHMARK(BM_Baseline_ConvertUnit_QLocaleAndHash);
BENCHMARK(BM_ConvertUnit);
BENCHMARK(BM_ConvertUnit_AddedUnits);
BENCHMARK(BM_ConvertValue);
BENCHMARK(BM_Baseline_RawSqliteArithmetic_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AverageArithmetic_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AverageArithmetic_QSqlQueryPath_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Statistics_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Baseline_RawSqliteGeometric_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AverageGeometric_1M)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return strativa::bench::runBenchmarks(argc, argv);
}
