// What navigation must keep fast on the real shops (each level as a new game starts it, its
// 30 x 30 floor with what stands on it): one path request (the work done at delivery for one
// customer), the level's first build (most of the first frame), and a station that appears (a
// rescan after an unlock).
//
// Beside each, in the same loop, its limit: for a path, Detour's own query (nearest polygon of
// both ends, the corridor, the straight path) on the same mesh; for the first build, the
// library steps alone (Recast's build of every tile's layers, the tile cache's build of every
// tile's polygons) on the same input; for a station, the tile cache's own add and update of the
// station's boxes on the same cache.

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "BenchSupport.h"
#include "app/Game.h"
#include "framework/NameCode.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/nav/NavMeshConfig.h"
#include "platform/nav/NavObstacleBox.h"
#include "platform/nav/NavObstacleSource.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/NavTileCache.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "platform/store/SqliteSettingsStore.h"
#include "stations/Barber_Pos.h"

namespace {

constexpr int kLevels = 3;

// A new game on level `level`, after its first frame (which scans).
class LevelShop {
public:
    explicit LevelShop(int level) : data("navigation") {
        SqliteSettingsStore::Open(data.path())->SetInt(NameCode::LevelNum, level);
        RunOptions options;
        options.headless = true;
        options.dataDir = data.path();
        game = std::make_unique<Game>(options);
        game->Start();
        game->Frame(1.0 / 60.0);
    }

    // What the scan reads: the enabled surfaces and the obstacles on their layers.
    NavMeshInput Input() const {
        const Scene& scene = game->engine().scene;
        NavMeshInput input;
        int layers = 0;
        for (const NavSurface* surface : scene.FindObjectsOfType<NavSurface>()) {
            if (!surface->enabled()) continue;
            if (input.floors.empty()) {
                input.settings.agentRadius = surface->agentRadius;
                layers = surface->obstacleLayers;
            }
            input.floors.push_back(surface->WorldCorners());
        }
        for (const NavObstacleSource* source : scene.FindObjectsOfType<NavObstacleSource>()) {
            const int layer = dynamic_cast<const Component*>(source)->gameObject()->layer;
            if (layer >= 0 && layer < 32 && ((static_cast<unsigned>(layers) >> layer) & 1u) &&
                source->NavObstacleEnabled())
                source->AppendNavFootprints(input.obstacles);
        }
        return input;
    }

    // The collider of the first station standing in the shop.
    BoxCollider& Station() const {
        for (const Barber_Pos* station : game->engine().scene.FindObjectsOfType<Barber_Pos>())
            if (auto* box = station->GetComponent<BoxCollider>()) return *box;
        throw std::runtime_error("no station stands in the level");
    }

private:
    BenchFolder data;
    std::unique_ptr<Game> game;
};

// The same mesh through the library steps alone.
class RawMesh {
public:
    explicit RawMesh(const NavMeshInput& input) : input(input) {
        if (!MakeNavMeshConfig(input.settings, input.floors, cfg, heightBias) || !Build())
            throw std::runtime_error("Recast or Detour failed on the level");
    }
    ~RawMesh() { dtFreeNavMeshQuery(query); }
    RawMesh(const RawMesh&) = delete;
    RawMesh& operator=(const RawMesh&) = delete;

    // Every tile's layers and polygons with the level's obstacles, each box as the tile cache
    // takes it.
    bool Build() {
        dtFreeNavMeshQuery(query);
        query = nullptr;
        tiles = std::make_unique<NavTileCache>();
        if (!tiles->BuildLayers(input.floors, cfg, input.settings, {}, 64)) return false;
        std::vector<NavUprightBox> boxes;
        for (const NavFootprint& footprint : input.obstacles)
            if (const auto outline = NavOutlineOf(footprint)) {
                const auto two = NavClearanceBoxes(footprint, *outline, input.settings);
                boxes.insert(boxes.end(), two.begin(), two.end());
            }
        std::vector<dtObstacleRef> refs;
        if (!tiles->Change({}, boxes, refs) || !tiles->BuildRemainingTiles()) return false;
        query = dtAllocNavMeshQuery();
        return dtStatusSucceed(query->init(tiles->mesh(), 2048));
    }

    // The tile cache's own add of `boxes` and its updates until the mesh is up to date.
    void AddAndUpdate(const std::vector<NavUprightBox>& boxes, std::vector<dtObstacleRef>& refs) {
        dtTileCache& cache = *tiles->tileCache();
        for (const NavUprightBox& box : boxes) {
            const float center[3] = {box.center.x, box.center.y, box.center.z};
            const float half[3] = {box.halfExtents.x, box.halfExtents.y, box.halfExtents.z};
            cache.addBoxObstacle(center, half, box.yaw, &refs.emplace_back());
        }
        UpdateUntilDone();
    }
    void Remove(const std::vector<dtObstacleRef>& refs) {
        for (const dtObstacleRef ref : refs) tiles->tileCache()->removeObstacle(ref);
        UpdateUntilDone();
    }

    // The query the game's path request wraps; false when an end has no polygon under it.
    bool Path(const glm::vec3& start, const glm::vec3& end) const {
        dtQueryFilter filter;
        filter.setIncludeFlags(kNavWalkableFlag);
        const float extents[3] = {0.5f, 1.0f, 0.5f};
        const float a[3] = {start.x, start.y + heightBias, start.z},
                    b[3] = {end.x, end.y + heightBias, end.z};
        dtPolyRef from = 0, to = 0;
        float onA[3], onB[3];
        query->findNearestPoly(a, extents, &filter, &from, onA);
        query->findNearestPoly(b, extents, &filter, &to, onB);
        if (!from || !to) return false;
        dtPolyRef corridor[256];
        int corridorSize = 0;
        query->findPath(from, to, onA, onB, &filter, corridor, &corridorSize, 256);
        float corners[256 * 3];
        int cornerCount = 0;
        query->findStraightPath(onA, onB, corridor, corridorSize, corners, nullptr, nullptr,
                                &cornerCount, 256);
        return cornerCount > 0;
    }

    // Two corners of the floor that hold every query point.
    std::pair<glm::vec3, glm::vec3> Bounds() const {
        return {{cfg.bmin[0], cfg.bmin[1] + 1.0f, cfg.bmin[2]},
                {cfg.bmax[0], cfg.bmin[1] + 1.0f, cfg.bmax[2]}};
    }

private:
    void UpdateUntilDone() {
        for (bool done = false; !done;) tiles->tileCache()->update(0, tiles->mesh(), &done);
    }

    NavMeshInput input;
    rcConfig cfg{};
    float heightBias = 0;
    std::unique_ptr<NavTileCache> tiles;
    dtNavMeshQuery* query = nullptr;
};

// 64 pairs of points that both lie on the level's floor, the floor's height being that of the
// surfaces (every level's floor is flat).
std::vector<std::pair<glm::vec3, glm::vec3>> Queries(const RawMesh& raw, float floorY) {
    const auto [low, high] = raw.Bounds();
    std::mt19937 random(12345);
    std::uniform_real_distribution<float> x(low.x, high.x), z(low.z, high.z);
    std::vector<std::pair<glm::vec3, glm::vec3>> queries;
    while (queries.size() < 64) {
        const glm::vec3 a{x(random), floorY, z(random)}, b{x(random), floorY, z(random)};
        if (raw.Path(a, b)) queries.push_back({a, b});
    }
    return queries;
}

void BM_NavigationPathRequest(benchmark::State& state) {
    std::vector<double> micros, limits;
    for (auto _ : state) {
        for (int level = 1; level <= kLevels; ++level) {
            const LevelShop shop(level);
            const NavMeshInput input = shop.Input();
            const RawMesh raw(input);
            const auto queries = Queries(raw, input.floors.front()[0].y);
            Navigation& navigation = Navigation::Get();
            for (int round = 0; round < 20; ++round)
                for (const auto& [start, end] : queries) {
                    micros.push_back(SecondsOf([&] {
                                         benchmark::DoNotOptimize(
                                             navigation.FindPath(start, end).vectorPath.data());
                                     }) *
                                     1e6);
                    limits.push_back(
                        SecondsOf([&] { benchmark::DoNotOptimize(raw.Path(start, end)); }) * 1e6);
                }
        }
    }
    state.counters["median_us"] = Percentile(micros, 0.5);
    state.counters["p95_us"] = Percentile(micros, 0.95);
    state.counters["limit_median_us"] = Percentile(limits, 0.5);
}
BENCHMARK(BM_NavigationPathRequest)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each level's mesh built from nothing 40 times beside its limit; the medians over all three.
void BM_NavigationFirstBuild(benchmark::State& state) {
    std::vector<double> millis, limits;
    for (auto _ : state) {
        for (int level = 1; level <= kLevels; ++level) {
            const LevelShop shop(level);
            const NavMeshInput input = shop.Input();
            RawMesh raw(input);
            NavMesh mesh;
            for (int round = 0; round < 40; ++round) {
                millis.push_back(SecondsOf([&] { mesh.Build(input); }) * 1e3);
                limits.push_back(SecondsOf([&] { benchmark::DoNotOptimize(raw.Build()); }) * 1e3);
            }
            state.counters["polygons_level" + std::to_string(level)] = mesh.PolygonCount();
        }
    }
    state.counters["median_ms"] = Percentile(millis, 0.5);
    state.counters["p95_ms"] = Percentile(millis, 0.95);
    state.counters["limit_median_ms"] = Percentile(limits, 0.5);
}
BENCHMARK(BM_NavigationFirstBuild)->Iterations(1)->Unit(benchmark::kMillisecond);

// A path across a station's footprint, to check the station is walked round.
bool GoesRound(const NavFootprint& station) {
    const glm::vec3 from = station.center - glm::vec3(0, 0, station.halfExtents.z + 1);
    const glm::vec3 to = station.center + glm::vec3(0, 0, station.halfExtents.z + 1);
    const Path path = Navigation::Get().FindPath(from, to);
    return !path.error && path.vectorPath.size() > 2;
}

// The first station of each level switched off and rescanned, then switched on and rescanned
// (timed), 40 times beside the raw add of its boxes on a cache of the same level.
void BM_NavigationStationAdded(benchmark::State& state) {
    std::vector<double> millis, limits;
    for (auto _ : state) {
        for (int level = 1; level <= kLevels; ++level) {
            const LevelShop shop(level);
            BoxCollider& station = shop.Station();
            std::vector<NavFootprint> footprint;
            station.AppendNavFootprints(footprint);
            const NavMeshInput input = shop.Input();
            const auto boxes = NavClearanceBoxes(footprint.front(),
                                                 *NavOutlineOf(footprint.front()), input.settings);
            NavMeshInput without = input;
            std::erase_if(without.obstacles, [&](const NavFootprint& f) {
                return f.center == footprint.front().center;
            });
            RawMesh raw(without);
            Navigation& navigation = Navigation::Get();
            for (int round = 0; round < 40; ++round) {
                station.SetEnabled(false);
                navigation.Scan();
                station.SetEnabled(true);
                millis.push_back(SecondsOf([&] { navigation.Scan(); }) * 1e3);
                if (!GoesRound(footprint.front())) {
                    state.SkipWithError("a path crosses the station that was added");
                    return;
                }
                std::vector<dtObstacleRef> refs;
                limits.push_back(SecondsOf([&] {
                                     raw.AddAndUpdate({boxes.begin(), boxes.end()}, refs);
                                 }) *
                                 1e3);
                raw.Remove(refs);
            }
        }
    }
    state.counters["median_ms"] = Percentile(millis, 0.5);
    state.counters["p95_ms"] = Percentile(millis, 0.95);
    state.counters["limit_median_ms"] = Percentile(limits, 0.5);
}
BENCHMARK(BM_NavigationStationAdded)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
