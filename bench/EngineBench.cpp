// What the engine core must keep fast: a frame of many idle behaviours, instantiating a large
// template, and the cold start of a headless run, each figure with its limit beside it.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/Game.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Engine.h"

namespace {

class Idle final : public Behaviour {
public:
    void Update() override {}
};

// Beside the frame, its limit: one virtual call to each of as many behaviours in a flat list.
void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<Behaviour*> flat;
    for (int i = 0; i < count; ++i)
        flat.push_back(engine.scene.CreateObject("idle")->AddComponent<Idle>());
    engine.Frame(1.0 / 60.0);
    std::vector<double> frames, limits;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        engine.Frame(1.0 / 60.0);
        frames.push_back(SecondsSince(start));
        start = std::chrono::steady_clock::now();
        for (Behaviour* behaviour : flat) behaviour->Update();
        benchmark::ClobberMemory();
        limits.push_back(SecondsSince(start));
    }
    state.counters["ns_per_behaviour"] = Percentile(frames, 0.5) * 1e9 / count;
    state.counters["limit_ns_per_behaviour"] = Percentile(limits, 0.5) * 1e9 / count;
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

std::string WideTemplate(int objects) {
    std::string children;
    for (int i = 1; i < objects; ++i) {
        if (!children.empty()) children += ",";
        children +=
            R"({"name": "Part)" + std::to_string(i) +
            R"(", "position": [1, 0, 2], "components": [{"type": "Text", "text": "label"}]})";
    }
    return R"({"name": "Wide", "children": [)" + children + "]}";
}

void BM_Instantiate200ObjectTemplate(benchmark::State& state) {
    RegisterAllComponents();
    ContentLibrary library;
    library.AddText("Wide", "Wide.json", WideTemplate(200));
    if (!library.Validate().empty()) {
        state.SkipWithError("bad fixture");
        return;
    }
    Engine engine;
    const Template& wide = *library.Find("Wide");
    for (auto _ : state) {
        GameObject* root = Instantiate(wide);
        state.PauseTiming();
        engine.scene.Destroy(root);
        engine.scene.FlushDestroyed();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate200ObjectTemplate)->Unit(benchmark::kMicrosecond);

// The whole process: start, load and check content, open the store, build the scene, one frame;
// alternating with its limit, a program that loads the same libraries, starts and exits.
void BM_ColdStartHeadless(benchmark::State& state) {
    std::vector<double> runs, limits;
    for (auto _ : state) {
        const BenchFolder data("cold-start");
        auto start = std::chrono::steady_clock::now();
        const int game = std::system((std::string(BARBERSHOP_BINARY) +
                                      " --headless --seconds 0.01 --fixed-dt 0.01 --data-dir " +
                                      data.path() + " >/dev/null 2>&1")
                                         .c_str());
        runs.push_back(SecondsSince(start));
        start = std::chrono::steady_clock::now();
        const int limit = std::system(BARBERSHOP_START_AND_EXIT);
        limits.push_back(SecondsSince(start));
        if (game != 0 || limit != 0) {
            state.SkipWithError(game != 0 ? "the game did not exit cleanly"
                                          : "the start-and-exit program failed");
            return;
        }
    }
    ReportMillis(state, runs);
    state.counters["limit_median_ms"] = Percentile(limits, 0.5) * 1e3;
}
BENCHMARK(BM_ColdStartHeadless)->Unit(benchmark::kMillisecond)->Iterations(30);

}  // namespace
