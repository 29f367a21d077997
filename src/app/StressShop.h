#pragma once
// The shop crowded for the logic-frame figures (the benchmark and the browser build's probe):
// the real game on Level01 with its stations open, plus waiting slots spread over the floor and a
// customer sent to each. Their patience does not run out, so every customer stays (walking to a
// place, then waiting there).

#include <cstddef>
#include <memory>
#include <string>

class Game;

class StressShop {
public:
    static constexpr double kFrame = 1.0 / 60.0;

    // A headless game on `dataDir` (a fresh folder the caller owns, outliving the shop) with
    // `customers` customers, after 600 frames: all walking, most arrived.
    StressShop(int customers, const std::string& dataDir);
    ~StressShop();
    StressShop(const StressShop&) = delete;
    StressShop& operator=(const StressShop&) = delete;

    // The logic frame's time in microseconds: the median and the 10th and 90th percentiles of
    // kTimedBatches runs of kBatchFrames frames, each run timed as a whole. The page's clock is
    // coarsened to a tenth of a millisecond, a frame's worth or more, so the browser's figure and
    // the native one it is compared with are both timed this way, over the same frames.
    struct FrameTimes {
        double medianUs;
        double lowUs;
        double highUs;
    };
    static constexpr int kTimedBatches = 30;
    static constexpr int kBatchFrames = 40;
    FrameTimes TimeFrames();

    // One frame of game logic, kFrame long.
    void Frame();
    size_t Behaviours() const;
    size_t LiveCustomers() const;

private:
    std::unique_ptr<Game> game;
};
