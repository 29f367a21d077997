#pragma once
// The figures `--stats` prints at the end of a run: per-frame wall time of the game logic and of
// rendering (median, 95th percentile, maximum), the live objects and the peak resident memory.
//
// Frame times go into fixed log-spaced bins (2 % wide, 1 µs to 10 s), so a run of any length
// keeps the same small memory and a long soak measures the game, not its own statistics.

#include <array>
#include <cstdint>
#include <ostream>

class FrameTimes {
public:
    void Add(double seconds);

    uint64_t count() const { return frames; }
    // The upper edge of the bin holding that share of the frames (0 to 1); 0 without frames.
    double Percentile(double share) const;
    double max() const { return longest; }

private:
    static constexpr double kSmallest = 1e-6;
    static constexpr double kGrowth = 1.02;
    static constexpr int kBins = 820;  // 1.02^820 > 1e7: up to 10 s

    std::array<uint32_t, kBins> bins{};
    uint64_t frames = 0;
    double longest = 0;
};

class RunStats {
public:
    // `renderSeconds` is part of `frameSeconds`; 0 in a headless run.
    void AddFrame(double frameSeconds, double renderSeconds);

    // One block of text; `drawn` tells whether the run had a renderer.
    void Print(std::ostream& out, bool drawn, size_t liveObjects) const;

    const FrameTimes& logic() const { return logicTimes; }
    const FrameTimes& render() const { return renderTimes; }

    // Of this process, in kibibytes.
    static long PeakResidentKiB();

private:
    FrameTimes logicTimes;
    FrameTimes renderTimes;
};
