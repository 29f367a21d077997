// A pool hand-out of a free copy: the head is free, so no copy is made. The copy's activation
// (what PreparedObject does) is part of the hand-out; giving it back is timed with it. Hand-outs
// are timed in runs of 100, each beside a run of its limit: activating and deactivating the copy.

#include <benchmark/benchmark.h>

#include <vector>

#include "BenchSupport.h"
#include "app/Game.h"
#include "economy/LPoolManager.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Engine.h"

namespace {

void BM_PoolHandOutOfAFreeCopy(benchmark::State& state) {
    RegisterAllComponents();
    ContentLibrary library;
    library.AddText("Coin", "Coin.json", R"({"name": "Coin", "children": [{"name": "Face"}]})");
    library.AddText("Pools", "Pools.json",
                    R"({"name": "Pools", "components": [{"type": "LPoolManager", "pools": [
        {"size": 4, "poolType": "Obj", "template": "Coin", "repeat": true}]}]})");
    if (!library.Validate().empty()) {
        state.SkipWithError("bad fixture");
        return;
    }
    Engine engine;
    Instantiate(*library.Find("Pools"));
    GameObject* bare = LPoolManager::Release("Coin");
    bare->SetActive(false);
    std::vector<double> handOuts, limits;
    for (auto _ : state) {
        handOuts.push_back(SecondsOf([] {
                               for (int i = 0; i < 100; ++i) {
                                   GameObject* copy = LPoolManager::Release("Coin");
                                   copy->SetActive(false);
                                   benchmark::DoNotOptimize(copy);
                               }
                           }) /
                           100);
        limits.push_back(SecondsOf([bare] {
                             for (int i = 0; i < 100; ++i) {
                                 bare->SetActive(true);
                                 bare->SetActive(false);
                             }
                         }) /
                         100);
    }
    state.counters["copies"] = LPoolManager::PoolOf("Coin").runTimeSize();
    state.counters["median_ns"] = Percentile(handOuts, 0.5) * 1e9;
    state.counters["limit_median_ns"] = Percentile(limits, 0.5) * 1e9;
}
BENCHMARK(BM_PoolHandOutOfAFreeCopy);

}  // namespace
