// What the shop's logic must keep fast: one frame of game logic (everything but drawing) with many
// customers in the shop (goal: 0.25 us per customer, growing in a line from 25 to 800). Their
// patience does not run out, so every customer stays for the whole timing (walking to a place,
// then waiting there); each run checks that the count it ends with is the one it started with.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/StressShop.h"

namespace {

// False, and the run marked as failed, unless the shop held all its customers before the timing
// and after it.
bool KeptEveryCustomer(benchmark::State& state, size_t customers, size_t before, size_t after) {
    if (before == customers && after == customers) return true;
    state.SkipWithError(("the shop held " + std::to_string(before) +
                         " customers before the timing and " + std::to_string(after) +
                         " after it, not " + std::to_string(customers))
                            .c_str());
    return false;
}

void BM_GameLogicFrame(benchmark::State& state) {
    const auto customers = static_cast<size_t>(state.range(0));
    BenchFolder data("customers");
    StressShop shop(static_cast<int>(customers), data.path());
    const size_t before = shop.LiveCustomers();
    std::vector<double> frames;
    for (auto _ : state) frames.push_back(SecondsOf([&shop] { shop.Frame(); }));
    if (!KeptEveryCustomer(state, customers, before, shop.LiveCustomers())) return;
    state.counters["customers"] = static_cast<double>(customers);
    state.counters["behaviours"] = static_cast<double>(shop.Behaviours());
    state.counters["median_us"] = Percentile(frames, 0.5) * 1e6;
    state.counters["us_per_customer"] =
        Percentile(frames, 0.5) * 1e6 / static_cast<double>(customers);
}
// A fixed count of frames from the same start, so that every run times the same frames.
BENCHMARK(BM_GameLogicFrame)
    ->Arg(25)
    ->Arg(50)
    ->Arg(200)
    ->Arg(800)
    ->Iterations(1200)
    ->Unit(benchmark::kMicrosecond);

// The same frames as the browser's page times them (StressShop::TimeFrames, in batches), for the
// browser test's comparison (tests/web/figures.mjs): one pass of the whole timing.
void BM_GameLogicFrameInBatches(benchmark::State& state) {
    const auto customers = static_cast<size_t>(state.range(0));
    BenchFolder data("customers");
    StressShop shop(static_cast<int>(customers), data.path());
    const size_t before = shop.LiveCustomers();
    StressShop::FrameTimes times{};
    for (auto _ : state) times = shop.TimeFrames();
    if (!KeptEveryCustomer(state, customers, before, shop.LiveCustomers())) return;
    state.counters["behaviours"] = static_cast<double>(shop.Behaviours());
    state.counters["median_us"] = times.medianUs;
    state.counters["p10_us"] = times.lowUs;
    state.counters["p90_us"] = times.highUs;
}
BENCHMARK(BM_GameLogicFrameInBatches)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
