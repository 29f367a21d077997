/*
 * Scratch folders, percentiles and process settings for timing runs. Samples stay in seconds until
 * ReportMillis reduces them through Percentile to millisecond counters. The environment and
 * affinity changes reach only what starts afterwards, so they belong before SDL or the renderer
 * starts.
 */
#include "BenchSupport.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <system_error>

BenchFolder::BenchFolder(const std::string& purpose) {
    std::string pattern =
        (std::filesystem::temp_directory_path() / ("barbershop-bench-" + purpose + "-XXXXXX"))
            .string();
    // mkdtemp overwrites the X's in place, so pattern then holds the real path.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder for " + purpose);
    folder = pattern;
}

BenchFolder::~BenchFolder() {
    // With an error code, remove_all reports a failed deletion without throwing out of the
    // destructor.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

double Percentile(std::vector<double> values, double part) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    // The index is cut down, not interpolated: ten values at 0.95 give 8.55, so index 8, the ninth
    // smallest.
    return values[static_cast<size_t>(part * static_cast<double>(values.size() - 1))];
}

void ReportMillis(benchmark::State& state, const std::vector<double>& seconds) {
    state.counters["median_ms"] = Percentile(seconds, 0.5) * 1e3;
    state.counters["p95_ms"] = Percentile(seconds, 0.95) * 1e3;
}

void OffScreen() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

TwoCores::TwoCores() {
    sched_getaffinity(0, sizeof before, &before);
    cpu_set_t two;
    CPU_ZERO(&two);
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
        if (CPU_ISSET(cpu, &before)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    sched_setaffinity(0, sizeof two, &two);
    // The final 0 keeps a value already set; the destructor restores only the affinity.
    setenv("LP_NUM_THREADS", "2", 0);
}

TwoCores::~TwoCores() { sched_setaffinity(0, sizeof before, &before); }

double SecondsUntilLine(const std::string& command, const char* marker) {
    const auto start = std::chrono::steady_clock::now();
    FILE* output = popen((command + " 2>&1").c_str(), "r");
    if (!output) return -1;
    double seen = -1;
    char line[512];
    // Reading on after the marker lets the command finish writing, so pclose can return its real
    // exit status.
    while (std::fgets(line, sizeof line, output))
        if (seen < 0 && std::strstr(line, marker)) seen = SecondsSince(start);
    return pclose(output) == 0 ? seen : -1;
}
