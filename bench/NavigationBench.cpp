// What navigation must keep fast on a shop-sized floor (20 x 30 units, 15 boxes): one path
// request (the work done at delivery for one customer) and a full rebuild after an unlock.

#include <algorithm>
#include <chrono>
#include <random>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/Engine.h"
#include "platform/MathUtil.h"
#include "platform/NavObstacle.h"
#include "platform/NavSurface.h"
#include "platform/Navigation.h"

namespace {

// Three rows of five stations, each turned a little differently.
void BuildShop(Engine& engine) {
    GameObject* floor = engine.scene.CreateObject("Floor");
    floor->AddComponent<NavSurface>()->size = {20, 30};
    int index = 0;
    for (float x : {-6.0f, 0.0f, 6.0f}) {
        for (float z : {-10.0f, -5.0f, 0.0f, 5.0f, 10.0f}) {
            GameObject* box = engine.scene.CreateObject("Station");
            box->transform()->SetLocalPosition({x, 0.5f, z});
            box->transform()->SetLocalRotation(MathUtil::EulerToQuat({0, float(index * 23 % 90), 0}));
            box->AddComponent<NavObstacle>()->size = {1.6f, 1, 1.0f};
            ++index;
        }
    }
}

std::vector<std::pair<glm::vec3, glm::vec3>> Queries() {
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> x(-9.5f, 9.5f);
    std::uniform_real_distribution<float> z(-14.5f, 14.5f);
    std::vector<std::pair<glm::vec3, glm::vec3>> queries;
    for (int i = 0; i < 64; ++i)
        queries.push_back({{x(random), 0, z(random)}, {x(random), 0, z(random)}});
    return queries;
}

double Percentile(std::vector<double> values, double part) {
    std::sort(values.begin(), values.end());
    return values[static_cast<size_t>(part * static_cast<double>(values.size() - 1))];
}

void BM_NavigationPathRequest(benchmark::State& state) {
    Engine engine;
    BuildShop(engine);
    Navigation& navigation = Navigation::Get();
    navigation.Scan();
    const auto queries = Queries();
    std::vector<double> micros;
    size_t next = 0;
    for (auto _ : state) {
        const auto& [start, end] = queries[next++ % queries.size()];
        const auto began = std::chrono::steady_clock::now();
        Path path = navigation.FindPath(start, end);
        const auto took = std::chrono::steady_clock::now() - began;
        benchmark::DoNotOptimize(path.vectorPath.data());
        micros.push_back(std::chrono::duration<double, std::micro>(took).count());
    }
    state.counters["polygons"] = navigation.mesh().PolygonCount();
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p95_us"] = Percentile(micros, 0.95);
}
BENCHMARK(BM_NavigationPathRequest)->Unit(benchmark::kMicrosecond);

void BM_NavigationRebuild(benchmark::State& state) {
    Engine engine;
    BuildShop(engine);
    Navigation& navigation = Navigation::Get();
    std::vector<double> millis;
    for (auto _ : state) {
        const auto began = std::chrono::steady_clock::now();
        navigation.Scan();
        millis.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began)
                .count());
    }
    state.counters["median_ms"] = Percentile(millis, 0.5);
}
BENCHMARK(BM_NavigationRebuild)->Unit(benchmark::kMillisecond);

}  // namespace
