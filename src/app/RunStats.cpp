/*
 * Sorts frame durations into bins whose edges grow by a constant factor, then reads percentiles
 * back by walking the bins from the shortest up. AddFrame feeds two such histograms, one for the
 * logic share of a frame and one for rendering, and Print turns both into text.
 */
#include "app/RunStats.h"

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

void FrameTimes::Add(double seconds) {
    int bin = 0;
    // Times up to the smallest edge, zero included, stay in bin 0, since the logarithm of 0 has no
    // int value. For 1 ms, log(1000) / log(1.02) is about 348.8, so bin 349, whose upper edge is
    // about 1.003 ms.
    if (seconds > kSmallest)
        bin = static_cast<int>(std::ceil(std::log(seconds / kSmallest) / std::log(kGrowth)));
    ++bins[std::clamp(bin, 0, kBins - 1)];
    ++frames;
    longest = std::max(longest, seconds);
}

double FrameTimes::Percentile(double share) const {
    if (frames == 0) return 0;
    const auto wanted =
        static_cast<uint64_t>(std::ceil(std::clamp(share, 0.0, 1.0) * static_cast<double>(frames)));
    uint64_t seen = 0;
    for (int bin = 0; bin < kBins; ++bin) {
        seen += bins[bin];
        // At least one frame is wanted, or a share of 0 would stop at an empty first bin. The
        // bin's edge can lie above every measured time, so the longest one caps it.
        if (seen >= std::max<uint64_t>(wanted, 1))
            return std::min(kSmallest * std::pow(kGrowth, bin), longest);
    }
    return longest;
}

void RunStats::AddFrame(double frameSeconds, double renderSeconds) {
    logicTimes.Add(std::max(0.0, frameSeconds - renderSeconds));
    renderTimes.Add(renderSeconds);
}

long RunStats::PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void RunStats::Print(std::ostream& out, bool drawn, size_t liveObjects) const {
    char line[160];
    const auto row = [&](const char* name, const FrameTimes& times) {
        std::snprintf(line, sizeof line, "  %-10s median %8.3f ms   p95 %8.3f ms   max %8.3f ms\n",
                      name, times.Percentile(0.5) * 1e3, times.Percentile(0.95) * 1e3,
                      times.max() * 1e3);
        out << line;
    };
    out << "stats: " << logicTimes.count() << " frames\n";
    row("game logic", logicTimes);
    if (drawn)
        row("rendering", renderTimes);
    else
        out << "  rendering  none (headless)\n";
    out << "  live objects " << liveObjects << "\n";
    std::snprintf(line, sizeof line, "  peak resident memory %.1f MiB\n",
                  static_cast<double>(PeakResidentKiB()) / 1024.0);
    out << line;
}
