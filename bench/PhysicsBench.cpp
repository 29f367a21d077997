// What physics must keep fast: a tap's ray cast against a full shop (goal: 500 colliders in at
// most 5 us; beside it its limit, the plainest pass over as many bounding spheres in one flat
// list), the same while things move between casts, and one physics step's trigger contacts.

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Camera.h"

namespace {

// A level of `count` colliders three levels deep (level root, group, prop) on a 20 × 25 floor:
// mostly boxes (walls, stations, props) on the default and wall layers, some spheres, capsules
// and characters. `triggers` of them are trigger spheres.
struct Shop {
    Engine engine;
    std::vector<GameObject*> props;
    Transform* group = nullptr;

    Shop(int count, int triggers) {
        std::mt19937 random(3);
        std::uniform_real_distribution<float> across(-10, 10);
        std::uniform_real_distribution<float> along(-12, 12);
        std::uniform_real_distribution<float> turn(0, 360);
        Transform* level = engine.scene.CreateObject("Level01")->transform();
        group = engine.scene.CreateObject("Props", level)->transform();
        for (int i = 0; i < count; ++i) {
            GameObject* prop = engine.scene.CreateObject("Prop", group);
            Transform* t = prop->transform();
            t->SetLocalPosition({across(random), 0, along(random)});
            t->SetLocalEulerAngles({0, turn(random), 0});
            prop->layer = i % 3 == 0 ? Layers::Wall : Layers::Default;
            if (i < triggers) {
                auto* zone = prop->AddComponent<SphereCollider>();
                zone->SetRadius(1);
                zone->isTrigger = true;
            } else if (i % 10 < 6) {
                auto* box = prop->AddComponent<BoxCollider>();
                box->SetSize({1.5f, 2, 0.5f});
                box->SetCenter({0, 1, 0});
            } else if (i % 10 < 7) {
                prop->AddComponent<SphereCollider>()->SetRadius(0.4f);
            } else if (i % 10 < 8) {
                auto* capsule = prop->AddComponent<CapsuleCollider>();
                capsule->SetDirection(2);
                capsule->SetHeight(1.5f);
                capsule->SetRadius(0.3f);
            } else {
                auto* walker = prop->AddComponent<CharacterController>();
                walker->SetCenter({0, 1, 0});
                walker->SetHeight(2);
                walker->SetRadius(0.4f);
            }
            props.push_back(prop);
        }
        Physics::Get().AfterPhysicsStep();  // builds every shape once
    }
};

// A tap from a camera above and behind the floor towards its middle.
Ray TapRay() {
    Ray ray;
    ray.origin = {0, 20, -25};
    ray.direction = glm::normalize(glm::vec3(0.3f, -20, 25));
    return ray;
}

// The ray cast's limit: the plainest pass over as many bounding spheres in one flat list.
class FlatSpheres {
public:
    explicit FlatSpheres(int count) : spheres(static_cast<size_t>(count)) {
        std::mt19937 random(3);
        std::uniform_real_distribution<float> across(-10, 10);
        for (glm::vec4& sphere : spheres) sphere = {across(random), 0, across(random), 1.2f};
    }
    int Sweep(const Ray& ray) const {
        int near = 0;
        for (const glm::vec4& sphere : spheres) {
            const glm::vec3 m = ray.origin - glm::vec3(sphere);
            const float c = glm::dot(m, m) - sphere.w * sphere.w;
            const float b = glm::dot(m, ray.direction);
            near += c <= 0 || (b <= 0 && b * b >= c) ? 1 : 0;
        }
        return near;
    }

private:
    std::vector<glm::vec4> spheres;
};

// Casts timed in runs of 100, each run beside a run of the limit.
void BM_Raycast(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Shop shop(count, 0);
    const FlatSpheres flat(count);
    const Ray ray = TapRay();
    RaycastHit hit;
    int hits = 0;
    std::vector<double> casts, limits;
    for (auto _ : state) {
        casts.push_back(SecondsOf([&] {
                            for (int i = 0; i < 100; ++i) {
                                hits += Physics::Raycast(ray, hit, 1000, 1u) ? 1 : 0;
                                benchmark::DoNotOptimize(hit);
                            }
                        }) /
                        100);
        limits.push_back(SecondsOf([&] {
                             for (int i = 0; i < 100; ++i)
                                 benchmark::DoNotOptimize(flat.Sweep(ray));
                         }) /
                         100);
    }
    state.counters["hit"] = hits > 0 ? 1 : 0;
    state.counters["colliders"] = static_cast<double>(Physics::Get().colliderCount());
    state.counters["median_us"] = Percentile(casts, 0.5) * 1e6;
    state.counters["limit_median_us"] = Percentile(limits, 0.5) * 1e6;
}
BENCHMARK(BM_Raycast)->Arg(50)->Arg(500)->Unit(benchmark::kMicrosecond);

// As in play: one cast per frame, after the rest of the frame has pushed the colliders and
// transforms out of the caches.
void BM_RaycastColdCaches(benchmark::State& state) {
    Shop shop(static_cast<int>(state.range(0)), 0);
    const Ray ray = TapRay();
    RaycastHit hit;
    std::vector<char> other(16 << 20);  // twice the last-level cache of the machines we use
    char fill = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < other.size(); i += 64) other[i] = ++fill;
        state.ResumeTiming();
        benchmark::DoNotOptimize(Physics::Raycast(ray, hit, 1000, 1u));
    }
    benchmark::DoNotOptimize(other.data());
}
BENCHMARK(BM_RaycastColdCaches)->Arg(500)->Iterations(300)->Unit(benchmark::kMicrosecond);

// One prop (a walking customer) moves before each cast, so one shape is rebuilt per cast.
void BM_Raycast500CollidersOneMoving(benchmark::State& state) {
    Shop shop(500, 0);
    const Ray ray = TapRay();
    RaycastHit hit;
    Transform* walker = shop.props[9]->transform();
    float x = 0;
    for (auto _ : state) {
        x = x > 5 ? 0 : x + 0.01f;
        walker->SetLocalPosition({x, 0, walker->localPosition().z});
        benchmark::DoNotOptimize(Physics::Raycast(ray, hit, 1000, 1u));
    }
}
BENCHMARK(BM_Raycast500CollidersOneMoving)->Unit(benchmark::kMicrosecond);

// The worst case: the group that holds every prop moves before each cast.
void BM_Raycast500CollidersAllMoving(benchmark::State& state) {
    Shop shop(500, 0);
    const Ray ray = TapRay();
    RaycastHit hit;
    float x = 0;
    for (auto _ : state) {
        x = x > 1 ? 0 : x + 0.001f;
        shop.group->SetLocalPosition({x, 0, 0});
        benchmark::DoNotOptimize(Physics::Raycast(ray, hit, 1000, 1u));
    }
}
BENCHMARK(BM_Raycast500CollidersAllMoving)->Unit(benchmark::kMicrosecond);

// One physics step's trigger contacts: 500 colliders of which `range(0)` are triggers.
void BM_TriggerStep500Colliders(benchmark::State& state) {
    Shop shop(500, static_cast<int>(state.range(0)));
    Physics& physics = Physics::Get();
    for (auto _ : state) physics.AfterPhysicsStep();
}
BENCHMARK(BM_TriggerStep500Colliders)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

}  // namespace
