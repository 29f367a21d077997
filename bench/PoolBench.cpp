// A pool hand-out of a free copy: the head is free, so no copy is made. The copy's activation
// (what PreparedObject does) is part of the hand-out; giving it back is timed with it.

#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "economy/LPoolManager.h"
#include "platform/ContentLibrary.h"
#include "platform/Engine.h"
#include "platform/Instantiate.h"

namespace {

void BM_PoolHandOutOfAFreeCopy(benchmark::State& state) {
    RegisterAllComponents();
    ContentLibrary library;
    library.AddText("Coin", "Coin.json", R"({"name": "Coin", "children": [{"name": "Face"}]})");
    library.AddText("Pools", "Pools.json", R"({"name": "Pools", "components": [{"type": "LPoolManager", "pools": [
        {"size": 4, "poolType": "Obj", "template": "Coin", "repeat": true}]}]})");
    if (!library.Validate().empty()) {
        state.SkipWithError("bad fixture");
        return;
    }
    Engine engine;
    Instantiate(*library.Find("Pools"));
    for (auto _ : state) {
        GameObject* copy = LPoolManager::Release("Coin");
        copy->SetActive(false);
        benchmark::DoNotOptimize(copy);
    }
    state.counters["copies"] = LPoolManager::PoolOf("Coin").runTimeSize();
}
BENCHMARK(BM_PoolHandOutOfAFreeCopy);

}  // namespace
