// What physics must keep fast: a tap's ray cast against a full shop (goal: 500 colliders in at
// most 5 us), the same while things move between casts, and one physics step's trigger contacts.
// BM_ReferenceSphereSweep times the plainest possible pass over 500 bounding spheres in one flat
// list, as a yardstick of the machine the other figures were taken on.

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/BoxCollider.h"
#include "platform/Camera.h"
#include "platform/CapsuleCollider.h"
#include "platform/CharacterController.h"
#include "platform/Engine.h"
#include "platform/Layers.h"
#include "platform/Physics.h"
#include "platform/SphereCollider.h"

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

void BM_Raycast(benchmark::State& state) {
    Shop shop(static_cast<int>(state.range(0)), 0);
    const Ray ray = TapRay();
    RaycastHit hit;
    int hits = 0;
    for (auto _ : state) {
        hits += Physics::Raycast(ray, hit, 1000, 1u) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    state.counters["hit"] = hits > 0 ? 1 : 0;
    state.counters["colliders"] = static_cast<double>(Physics::Get().colliderCount());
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

void BM_ReferenceSphereSweep(benchmark::State& state) {
    std::mt19937 random(3);
    std::uniform_real_distribution<float> across(-10, 10);
    std::vector<glm::vec4> spheres(500);
    for (glm::vec4& sphere : spheres) sphere = {across(random), 0, across(random), 1.2f};
    const Ray ray = TapRay();
    for (auto _ : state) {
        int near = 0;
        for (const glm::vec4& sphere : spheres) {
            const glm::vec3 m = ray.origin - glm::vec3(sphere);
            const float c = glm::dot(m, m) - sphere.w * sphere.w;
            const float b = glm::dot(m, ray.direction);
            near += c <= 0 || (b <= 0 && b * b >= c) ? 1 : 0;
        }
        benchmark::DoNotOptimize(near);
    }
}
BENCHMARK(BM_ReferenceSphereSweep)->Unit(benchmark::kMicrosecond);

}  // namespace
