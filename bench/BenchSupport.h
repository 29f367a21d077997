#pragma once
// What the benchmarks share: a temporary folder of their own, percentiles of timed samples, the
// off-screen window settings and two cores for the renderer's figures.

#include <benchmark/benchmark.h>
#include <sched.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

// A fresh folder under the temporary directory, unique to this object, removed with it: two runs
// of the benchmarks never share one.
class BenchFolder {
public:
    explicit BenchFolder(const std::string& purpose);
    ~BenchFolder();
    BenchFolder(const BenchFolder&) = delete;
    BenchFolder& operator=(const BenchFolder&) = delete;

    const std::string& path() const { return folder; }

private:
    std::string folder;
};

// The value below which `part` (0..1) of `values` lie; 0 for no values.
double Percentile(std::vector<double> values, double part);

// Seconds since `start`.
inline double SecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds `operation` takes.
template <class F>
double SecondsOf(F&& operation) {
    const auto start = std::chrono::steady_clock::now();
    operation();
    return SecondsSince(start);
}

// Counters median_ms and p95_ms of single timings in seconds.
void ReportMillis(benchmark::State& state, const std::vector<double>& seconds);

// SDL's offscreen driver with Mesa's GL and a silent audio driver, whatever the desktop has.
void OffScreen();

// Keeps this thread, and the threads it starts (Mesa's among them), on two cores, and Mesa's
// rasteriser on two threads, as a phone of two cores would run it.
class TwoCores {
public:
    TwoCores();
    ~TwoCores();
    TwoCores(const TwoCores&) = delete;
    TwoCores& operator=(const TwoCores&) = delete;

private:
    cpu_set_t before;
};

// Runs `command` through the shell, reading its output, and returns the seconds from its start
// until it printed a line holding `marker`; negative when it printed none or failed.
double SecondsUntilLine(const std::string& command, const char* marker);
