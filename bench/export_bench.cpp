// The spreadsheet export against a baseline that writes the same cells with libxlsxwriter directly
// (constant-memory mode, the cells already in plain C++ types), both in the same run:
// - the "Adsorption" export (10 fields) of 10,000 and 100,000 synthetic rows, from the rows already
//   read into the export query as the menu does it, and streamed from the query as the
//   command-line tool does it (the query's own time included there);
//   target: 1 million cells per second or more (counter cells_per_second);
// - the peak memory the export adds over 10,000 and 100,000 rows (target: no growth with rows).
// Each case is sampled for at least 2 s, so neither side is measured on a cold start alone.
// Counters cpu_vs_baseline and wall_vs_baseline give our time divided by the baseline's.
#include "BenchMain.h"
#include "PeakMemory.h"
#include "Stopwatch.h"
#include "SyntheticDatabase.h"

#include "Error.h"
#include "data/Database.h"
#include "data/Dataset.h"
#include "data/QueryRows.h"
#include "export/ExportQueries.h"
#include "export/uExcelExport.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <QScopeGuard>

#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace strativa;

namespace {

// One synthetic database with the rows of the Adsorption export read into the export query,
// and the same cells in plain types for the baseline.
struct Source {
    struct Cell {
        enum Kind { Empty, Number, Text } kind = Empty;
        double number = 0;
        std::string text;
    };

    QTemporaryDir dir;
    Database db;
    Dataset query{db};
    std::vector<std::string> titles;
    std::vector<Cell> cells; // row by row
    int columns = 0;

    explicit Source(int rows) : db(QStringLiteral("bench-%1").arg(rows))
    {
        const QString path = dir.filePath(QStringLiteral("export.sqlite"));
        bench::SyntheticShape shape;
        shape.adsorptionRows = rows;
        bench::makeSyntheticDatabase(path, shape);
        db.setPath(path);
        db.open();
        query.setObjectName(QStringLiteral("qryExport"));
        query.setSql({findExportQuery(QStringLiteral("Adsorption"))->sql});
        query.open();
        columns = int(query.columns().size());
        for (const Dataset::Column& column : query.columns())
            titles.push_back(column.label.toStdString());
        cells.reserve(size_t(rows) * size_t(columns));
        for (int r = 0; r < query.rowCount(); ++r) {
            for (int c = 0; c < columns; ++c) {
                const QVariant v = query.valueAt(r, c);
                Cell cell;
                if (v.isNull())
                    cell.kind = Cell::Empty;
                else if (v.typeId() == QMetaType::QString)
                    cell = {Cell::Text, 0, v.toString().toStdString()};
                else
                    cell = {Cell::Number, v.toDouble(), {}};
                cells.push_back(std::move(cell));
            }
        }
    }

    qint64 cellCount() const { return qint64(query.rowCount() + 1) * columns; }
};

// Freed before the application object goes, as their connections need it.
std::map<int, std::unique_ptr<Source>> sources;

Source& source(int rows)
{
    auto& slot = sources[rows];
    if (!slot) {
        const auto start = std::chrono::steady_clock::now();
        slot = std::make_unique<Source>(rows);
        std::fprintf(stderr, "synthetic database of %d adsorption rows made and read in %.1f s\n", rows,
                     std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return *slot;
}

// The baseline: the same cells straight into libxlsxwriter.
void writeDirect(const Source& s, const QString& path)
{
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    options.use_zip64 = LXW_TRUE;
    const QByteArray file = QFile::encodeName(path);
    lxw_workbook* workbook = workbook_new_opt(file.constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "qryExport");
    for (int c = 0; c < s.columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), s.titles[size_t(c)].c_str(), nullptr);
    const int rows = int(s.cells.size()) / std::max(s.columns, 1);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < s.columns; ++c) {
            const Source::Cell& cell = s.cells[size_t(r) * size_t(s.columns) + size_t(c)];
            if (cell.kind == Source::Cell::Number)
                worksheet_write_number(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.number, nullptr);
            else if (cell.kind == Source::Cell::Text)
                worksheet_write_string(sheet, lxw_row_t(r + 1), lxw_col_t(c), cell.text.c_str(), nullptr);
        }
    }
    if (workbook_close(workbook) != LXW_NO_ERROR)
        throw Error(QStringLiteral("baseline workbook not written"));
}

void writeWithComponent(Source& s, const QString& path)
{
    TExcelExport exporter;
    exporter.setDataset(&s.query);
    exporter.setOutputPath(path);
    exporter.setExcelVisible(false);
    if (!exporter.Export())
        throw Error(QStringLiteral("nothing exported"));
    exporter.Detach();
}

// The same export streamed from the query: the rows go to the workbook as they are read.
void writeStreamed(Source& s, const QString& path)
{
    QueryRows rows(s.db, findExportQuery(QStringLiteral("Adsorption"))->sql);
    TExcelExport exporter;
    exporter.setWorksheetName(QStringLiteral("qryExport"));
    exporter.setOutputPath(path);
    exporter.setExcelVisible(false);
    if (!exporter.Export(rows))
        throw Error(QStringLiteral("nothing exported"));
    exporter.Detach();
}

// Seconds per iteration of each baseline, for the ratio of the benchmark that follows it.
std::map<int, std::pair<double, double>> baselineSeconds; // rows -> (cpu, wall)

template <typename Write> void run(benchmark::State& state, bool baseline, Write write)
{
    const int rows = int(state.range(0));
    Source& s = source(rows);
    const QString path = s.dir.filePath(QStringLiteral("out.xlsx"));
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        write(s, path);
        watch.stop();
    }
    const auto seconds = watch.perIteration(state);
    state.counters["cells_per_second"] =
        benchmark::Counter(double(s.cellCount()) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["workbook_MiB"] = double(QFile(path).size()) / (1024.0 * 1024.0);
    if (baseline) {
        baselineSeconds[rows] = seconds;
    } else if (const auto it = baselineSeconds.find(rows); it != baselineSeconds.end()) {
        state.counters["cpu_vs_baseline"] = seconds.first / it->second.first;
        state.counters["wall_vs_baseline"] = seconds.second / it->second.second;
    }
}

void BM_Baseline_LibxlsxwriterDirect(benchmark::State& state)
{
    run(state, true, [](Source& s, const QString& path) { writeDirect(s, path); });
}

void BM_ExcelExport(benchmark::State& state)
{
    run(state, false, [](Source& s, const QString& path) { writeWithComponent(s, path); });
}

void BM_ExcelExport_Streamed(benchmark::State& state)
{
    run(state, false, [](Source& s, const QString& path) { writeStreamed(s, path); });
}

// How far the peak resident memory of one write rises (the rows already read, as in the
// program), in KiB.
enum class Writer { Baseline, Component, Streamed };

long peakGrowthKiB(Source& s, Writer writer)
{
    const QString path = s.dir.filePath(QStringLiteral("memory.xlsx"));
    return peakGrowthInChildKiB([&] {
        if (writer == Writer::Baseline)
            writeDirect(s, path);
        else if (writer == Writer::Component)
            writeWithComponent(s, path);
        else
            writeStreamed(s, path);
    });
}

void BM_PeakMemoryGrowth(benchmark::State& state)
{
    std::map<std::string, long> kib;
    for (auto _ : state) {
        kib["baseline_10k_KiB"] = peakGrowthKiB(source(10000), Writer::Baseline);
        kib["baseline_100k_KiB"] = peakGrowthKiB(source(100000), Writer::Baseline);
        kib["export_10k_KiB"] = peakGrowthKiB(source(10000), Writer::Component);
        kib["export_100k_KiB"] = peakGrowthKiB(source(100000), Writer::Component);
        kib["streamed_10k_KiB"] = peakGrowthKiB(source(10000), Writer::Streamed);
        kib["streamed_100k_KiB"] = peakGrowthKiB(source(100000), Writer::Streamed);
    }
    for (const auto& [name, value] : kib)
        state.counters[name] = double(value);
}

} // namespace

BENCHMARK(BM_Baseline_LibxlsxwriterDirect)
    ->Arg(10000)
    ->Arg(100000)
    ->MinTime(2.0)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcelExport)->Arg(10000)->Arg(100000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExcelExport_Streamed)->Arg(10000)->Arg(100000)->MinTime(2.0)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeakMemoryGrowth)->Iterations(1)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The cached databases close before the application object goes.
    const auto closeSources = qScopeGuard([] { sources.clear(); });
    return strativa::bench::runBenchmarks(argc, argv);
}
