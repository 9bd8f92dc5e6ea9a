// The chart window of the Half-Life window over one chemical with 10,000 rows (20 references):
// opening it until it is drawn, median of repeated runs (target: under 200 ms).
#include "BenchMain.h"
#include "SilentPrompter.h"
#include "SyntheticDatabase.h"

#include "data/Database.h"
#include "settings/LayoutStore.h"
#include "widgets/AppContext.h"
#include "widgets/Prompter.h"
#include "windows/charts/uChart.h"
#include "windows/parameters/uHalfLife.h"

#include <QApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>

using namespace strativa;

namespace {

// Members are built in declaration order, so the temporary directory exists before the layout file
// and the database path are placed in it, and the context binds the three members declared above
// it.
struct Fixture {
    QTemporaryDir dir;
    Database database;
    SilentPrompter prompter;
    LayoutStore layout;
    AppContext context{database, prompter, layout};

    Fixture() : layout(dir.filePath(QStringLiteral("gwconfig.ini")))
    {
        const QString path = dir.filePath(QStringLiteral("chart.sqlite"));
        bench::SyntheticShape shape;
        shape.chemicals = 1;
        shape.references = 20;
        shape.halfLifeRows = 10000;
        bench::makeSyntheticDatabase(path, shape);
        database.setPath(path);
        database.open();
    }
};

void BM_OpenChart_10000Dots(benchmark::State& state)
{
    // Static, so the synthetic database is made only once for all repetitions.
    static Fixture f;
    // The Half-Life window is shown and its events settled before timing, so only the chart's
    // opening is measured.
    TfrmHalfLife window(f.context);
    window.show();
    QApplication::processEvents();
    int dots = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        TfrmChart* chart = openChartWindow(f.context, &window);
        // Drawn once, as the screen would show it.
        benchmark::DoNotOptimize(chart->grab());
        const auto end = std::chrono::steady_clock::now();
        // Manual time counts only the open and the grab, not the deletion.
        state.SetIterationTime(std::chrono::duration<double>(end - start).count());
        // Read outside the timed span and kept from the last iteration.
        dots = chart->valueModel().pointCount();
        delete chart;
    }
    state.counters["dots"] = dots;
}

} // namespace

// 7 repetitions of 3 runs each, reported only as aggregates.
BENCHMARK(BM_OpenChart_10000Dots)
    ->UseManualTime()
    ->Iterations(3)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Widgets need the application object, so it comes first.
    QApplication app(argc, argv);
    return strativa::bench::runBenchmarks(argc, argv);
}
