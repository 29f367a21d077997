// The settings store on its database: one upsert of an int, one read. Goals: a write's median
// within 20 us, a read's within 5 us. The time per iteration is a mean, which for writes carries
// the rare checkpoint (two fsyncs every 1000 commits); the write case also reports the median and
// the 99th percentile of single writes as counters (p50_us, p99_us).

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/SqliteSettingsStore.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary folder, removed afterwards.
class TempStore {
public:
    TempStore() {
        std::string pattern = (fs::temp_directory_path() / "SettingsStoreBench-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        dir = pattern;
        store = std::make_unique<SqliteSettingsStore>(dir.string());
        if (store->IsFallback()) throw std::runtime_error("no database in " + dir.string());
    }
    ~TempStore() {
        store.reset();
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    }
    TempStore(const TempStore&) = delete;
    TempStore& operator=(const TempStore&) = delete;

    fs::path dir;
    std::unique_ptr<SqliteSettingsStore> store;
};

// The game writes a handful of keys over and over (money, level, switches).
const std::array<std::string, 4> kKeys = {"Money", "Level", "SoundOn", "Obj_Level1_Chair2"};

void SettingsStoreWriteInt(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    TempStore temp;
    std::vector<double> micros;
    micros.reserve(static_cast<size_t>(state.max_iterations));
    int value = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        temp.store->SetInt(kKeys[value % kKeys.size()], value);
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
        ++value;
    }
    if (micros.empty()) return;
    auto percentile = [&](double p) {
        auto at = micros.begin() +
                  static_cast<std::ptrdiff_t>(p * static_cast<double>(micros.size() - 1));
        std::nth_element(micros.begin(), at, micros.end());
        return *at;
    };
    state.counters["p50_us"] = percentile(0.50);
    state.counters["p99_us"] = percentile(0.99);
}
BENCHMARK(SettingsStoreWriteInt)->Unit(benchmark::kMicrosecond);

void SettingsStoreReadInt(benchmark::State& state) {
    TempStore temp;
    for (size_t i = 0; i < kKeys.size(); ++i) temp.store->SetInt(kKeys[i], static_cast<int>(i));
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(temp.store->GetInt(kKeys[next % kKeys.size()], -1));
        ++next;
    }
}
BENCHMARK(SettingsStoreReadInt)->Unit(benchmark::kMicrosecond);

}  // namespace
