// What the engine core must keep fast: a frame of many idle behaviours, instantiating a large
// template, and the cold start of a headless run.

#include <cstdlib>
#include <string>

#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "platform/Behaviour.h"
#include "platform/ContentLibrary.h"
#include "platform/Engine.h"
#include "platform/Instantiate.h"

namespace {

class Idle final : public Behaviour {
public:
    void Update() override {}
};

void BM_FrameWithIdleBehaviours(benchmark::State& state) {
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) engine.scene.CreateObject("idle")->AddComponent<Idle>();
    engine.Frame(1.0 / 60.0);
    for (auto _ : state) engine.Frame(1.0 / 60.0);
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        static_cast<double>(count) * static_cast<double>(state.iterations()),
        benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithIdleBehaviours)->Arg(1000)->Unit(benchmark::kMicrosecond);

std::string WideTemplate(int objects) {
    std::string children;
    for (int i = 1; i < objects; ++i) {
        if (!children.empty()) children += ",";
        children += R"({"name": "Part)" + std::to_string(i) +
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

// The whole process: start, load and check content, open the store, build the scene, one frame.
void BM_ColdStartHeadless(benchmark::State& state) {
    const std::string dir = "/tmp/barbershop-bench-coldstart";
    const std::string command = std::string(BARBERSHOP_BINARY) + " --headless --seconds 0.01 --fixed-dt 0.01 --data-dir " +
                                dir + " >/dev/null 2>&1";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("the game did not exit cleanly");
            return;
        }
    }
    std::system(("rm -rf " + dir).c_str());
}
BENCHMARK(BM_ColdStartHeadless)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
