#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <exception>
#include <functional>

namespace strativa::bench {

// The body of every benchmark program, after it has made its application object: Google
// Benchmark's options, then run (by default every benchmark the filter names). An unknown
// argument, or an exception a benchmark or its fixture throws, ends the run with status 1 and
// the message on standard error instead of an abort.
inline int runBenchmarks(
    int& argc, char** argv, const std::function<void()>& run = [] { benchmark::RunSpecifiedBenchmarks(); })
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    try {
        run();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    benchmark::Shutdown();
    return 0;
}

} // namespace strativa::bench
