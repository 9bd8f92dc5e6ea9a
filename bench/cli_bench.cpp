// The command-line tool on large databases, each figure beside a baseline in the same run:
// - "strativa-cli average" over the 1,000,000 half-life rows of one chemical against
//   AverageArithmetic over the same rows in this process (the core averages benchmark), CPU time
//   of the tool's whole process (start-up included) divided by the core's (target: at most 1.3x),
//   and the tool's peak resident memory (target: under 64 MiB);
// - "strativa-cli export" of the Adsorption export (.xlsx) of 20,000 and 200,000 rows: the tool's
//   peak resident memory for each, beside the tool listing its units, which reads no rows (target:
//   no growth with the row count).
// Each measurement runs the tool as a child process and takes its CPU time and peak memory from
// wait4(). Repetitions show the spread of a shared machine; the aggregates give median and
// standard deviation of every counter. The tool is the strativa-cli built beside this benchmark,
// or the one STRATIVA_CLI names (to measure another build against the same baseline).
#include "BenchMain.h"
#include "ChildRun.h"
#include "SyntheticDatabase.h"

#include "Error.h"
#include "data/Averages.h"
#include "data/Database.h"
#include "data/ParameterTables.h"
#include "data/QueryHelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace strativa;

namespace {

constexpr int kAverageRows = 1000000;
const char* const kChemical = "Chemical 0000001"; // the one chemical of the average's database

double cpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

QString toolPath()
{
    const QByteArray given = qgetenv("STRATIVA_CLI");
    if (!given.isEmpty())
        return QString::fromLocal8Bit(given);
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("strativa-cli"));
}

// One run of the tool: its CPU time (user and system), wall time and peak resident memory.
using ToolRun = ChildRun;

ToolRun runTool(const QStringList& arguments)
{
    std::vector<std::string> args{toolPath().toStdString()};
    for (const QString& argument : arguments)
        args.push_back(argument.toStdString());
    try {
        return runChild(std::move(args));
    } catch (const std::runtime_error&) {
        throw Error(QStringLiteral("%1 %2 failed").arg(toolPath(), arguments.join(QLatin1Char(' '))));
    }
}

struct Databases {
    QTemporaryDir dir;
    QString average;                  // one chemical with 1,000,000 half-life rows
    QString exportSmall, exportLarge; // 20,000 and 200,000 adsorption rows

    Databases()
    {
        const auto start = std::chrono::steady_clock::now();
        average = dir.filePath(QStringLiteral("average-1m.sqlite"));
        bench::makeSyntheticDatabase(average, 1, kAverageRows);
        exportSmall = dir.filePath(QStringLiteral("export-20k.sqlite"));
        exportLarge = dir.filePath(QStringLiteral("export-200k.sqlite"));
        bench::SyntheticShape shape;
        shape.adsorptionRows = 20000;
        bench::makeSyntheticDatabase(exportSmall, shape);
        shape.adsorptionRows = 200000;
        bench::makeSyntheticDatabase(exportLarge, shape);
        std::fprintf(stderr, "synthetic databases made in %.1f s\n",
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
};

const Databases& databases()
{
    static const Databases instance;
    return instance;
}

// The tool against the core average on the same rows: each iteration runs both, so the machine's
// load at the moment weighs on both alike.
void BM_CliAverage_1M(benchmark::State& state)
{
    const QString path = databases().average;
    Database db(QStringLiteral("bench"));
    db.setPath(path);
    db.open();
    // The rows the window lists for the chemical, cut as the tool and the average box cut them.
    const ParameterTable& halfLife = parameterTable(ParameterKind::HalfLife);
    const ValueField& field = halfLife.fields.first();
    ValueRowKey key;
    key.itemId = 1;
    const QString where = WhereClauseOf(halfLife.valueRowLines(key).join(QLatin1Char('\n')));
    const QStringList arguments{"average", "--db",   path,         "--table", "HalfLife", "--chemical",
                                kChemical, "--mean", "arithmetic", "--unit",  "Days"};

    double coreCpu = 0, toolCpu = 0, toolWall = 0, peak = 0;
    AverageResult core;
    for (auto _ : state) {
        const double begin = cpuSeconds();
        core = AverageArithmetic(db, field.valueColumn, halfLife.table, field.unitColumn,
                                 QStringLiteral("Days"), where);
        coreCpu += cpuSeconds() - begin;
        const ToolRun run = runTool(arguments);
        toolCpu += run.cpuSeconds;
        toolWall += run.wallSeconds;
        peak = std::max(peak, run.peakMiB);
        state.SetIterationTime(run.cpuSeconds);
    }
    const double n = double(state.iterations());
    state.counters["core_cpu_ms"] = coreCpu / n * 1e3;
    state.counters["cli_cpu_ms"] = toolCpu / n * 1e3;
    state.counters["cli_wall_ms"] = toolWall / n * 1e3;
    state.counters["cpu_vs_core"] = toolCpu / coreCpu;
    state.counters["cli_peak_MiB"] = peak;
    state.counters["rows_used"] = core.used;
}

// Peak memory of the tool exporting 20,000 and 200,000 rows, beside the tool reading no rows.
void BM_CliExport_PeakMemory(benchmark::State& state)
{
    const Databases& d = databases();
    const QString out = d.dir.filePath(QStringLiteral("export.xlsx"));
    double idle = 0, small = 0, large = 0, cpuSmall = 0, cpuLarge = 0;
    for (auto _ : state) {
        idle = runTool({QStringLiteral("units")}).peakMiB;
        const ToolRun s = runTool({"export", "--db", d.exportSmall, "--what", "Adsorption", "--output", out});
        const ToolRun l = runTool({"export", "--db", d.exportLarge, "--what", "Adsorption", "--output", out});
        small = s.peakMiB;
        large = l.peakMiB;
        cpuSmall = s.cpuSeconds;
        cpuLarge = l.cpuSeconds;
        state.SetIterationTime(l.cpuSeconds);
    }
    state.counters["idle_MiB"] = idle;
    state.counters["peak_20k_MiB"] = small;
    state.counters["peak_200k_MiB"] = large;
    state.counters["growth_MiB"] = large - small;
    state.counters["cpu_20k_ms"] = cpuSmall * 1e3;
    state.counters["cpu_200k_ms"] = cpuLarge * 1e3;
}

} // namespace

BENCHMARK(BM_CliAverage_1M)->UseManualTime()->Iterations(2)->Repetitions(5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CliExport_PeakMemory)
    ->UseManualTime()
    ->Iterations(1)
    ->Repetitions(3)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return strativa::bench::runBenchmarks(argc, argv);
}
