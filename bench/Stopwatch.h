#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <utility>

// Wall and CPU time of a timed loop. The machine is shared, so ratios use CPU time (the work is
// single-threaded and reads files in the page cache); wall time is kept for reporting too.
class Stopwatch {
public:
    void start()
    {
        wallBegin_ = std::chrono::steady_clock::now();
        cpuBegin_ = cpuSeconds();
    }
    void stop()
    {
        wall_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBegin_).count();
        cpu_ += cpuSeconds() - cpuBegin_;
    }
    // (cpu, wall) seconds per iteration.
    std::pair<double, double> perIteration(const benchmark::State& state) const
    {
        return {cpu_ / double(state.iterations()), wall_ / double(state.iterations())};
    }

private:
    static double cpuSeconds()
    {
        timespec t{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }
    std::chrono::steady_clock::time_point wallBegin_;
    double cpuBegin_ = 0;
    double wall_ = 0;
    double cpu_ = 0;
};
