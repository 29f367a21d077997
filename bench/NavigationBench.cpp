// What navigation must keep fast on the real shops (each level as a new game starts it, its
// 30 x 30 floor with what stands on it): one path request (the work done at delivery for one
// customer) and a full rebuild, as in the first frame and after every unlock.
//
// Beside each, in the same loop, its limit: for a path, Detour's own query (nearest polygon of
// both ends, the corridor, the straight path) on the same mesh; for a rebuild, the Recast and
// Detour steps the game's build hands its cell field to (contours, polygons, Detour's tile),
// on the same field.

#include <benchmark/benchmark.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>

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
#include "platform/nav/NavFlatField.h"
#include "platform/nav/NavMeshConfig.h"
#include "platform/nav/NavObstacleSource.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/Navigation.h"
#include "platform/store/SqliteSettingsStore.h"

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

private:
    BenchFolder data;
    std::unique_ptr<Game> game;
};

// The same mesh through the libraries alone.
class RawMesh {
public:
    explicit RawMesh(const NavMeshInput& input) {
        if (!MakeNavMeshConfig(input.settings, input.floors, cfg, heightBias) ||
            !field.Fill(input.floors, cfg))
            throw std::runtime_error("the level's floors give no flat cell field");
        for (const NavObstacleOutline& obstacle : NavObstacleOutlines(input.obstacles))
            field.MarkObstacle(obstacle, input.settings.agentHeight);
        field.Erode(cfg.walkableRadius);
        field.BuildDistanceField();
        if (!field.BuildRegions(cfg.minRegionArea, cfg.mergeRegionArea))
            throw std::runtime_error("no regions");
        compact = field.ToCompact();
        settings = input.settings;
        if (!Build()) throw std::runtime_error("Recast or Detour failed on the level's field");
    }
    ~RawMesh() { Free(); }
    RawMesh(const RawMesh&) = delete;
    RawMesh& operator=(const RawMesh&) = delete;

    // The library steps of a rebuild, from the cell field.
    bool Build() {
        Free();
        rcContext context(false);
        RecastPtr<rcContourSet> contours(rcAllocContourSet());
        RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
        if (!rcBuildContours(&context, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen,
                             *contours) ||
            !rcBuildPolyMesh(&context, *contours, cfg.maxVertsPerPoly, *polys) ||
            polys->npolys == 0)
            return false;
        for (int i = 0; i < polys->npolys; ++i)
            polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? 1 : 0;
        dtNavMeshCreateParams params{};
        params.verts = polys->verts;
        params.vertCount = polys->nverts;
        params.polys = polys->polys;
        params.polyAreas = polys->areas;
        params.polyFlags = polys->flags;
        params.polyCount = polys->npolys;
        params.nvp = polys->nvp;
        params.walkableHeight = settings.agentHeight;
        params.walkableRadius = settings.agentRadius;
        params.walkableClimb = settings.agentMaxClimb;
        std::copy(polys->bmin, polys->bmin + 3, params.bmin);
        std::copy(polys->bmax, polys->bmax + 3, params.bmax);
        params.cs = cfg.cs;
        params.ch = cfg.ch;
        params.buildBvTree = true;
        unsigned char* data = nullptr;
        int size = 0;
        if (!dtCreateNavMeshData(&params, &data, &size)) return false;
        mesh = dtAllocNavMesh();
        query = dtAllocNavMeshQuery();
        if (dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
            dtFree(data);
            return false;
        }
        return dtStatusSucceed(query->init(mesh, 2048));
    }

    // The query the game's path request wraps; false when an end has no polygon under it.
    bool Path(const glm::vec3& start, const glm::vec3& end) const {
        dtQueryFilter filter;
        filter.setIncludeFlags(1);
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
    void Free() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
        query = nullptr;
        mesh = nullptr;
    }

    rcConfig cfg{};
    float heightBias = 0;
    NavMeshSettings settings;
    NavFlatField field;
    RecastPtr<rcCompactHeightfield> compact;
    dtNavMesh* mesh = nullptr;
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

// Each level's floor rebuilt 40 times beside its limit; the medians over all three levels.
void BM_NavigationRebuild(benchmark::State& state) {
    std::vector<double> millis, limits;
    for (auto _ : state) {
        for (int level = 1; level <= kLevels; ++level) {
            const LevelShop shop(level);
            RawMesh raw(shop.Input());
            Navigation& navigation = Navigation::Get();
            for (int round = 0; round < 40; ++round) {
                millis.push_back(SecondsOf([&] { navigation.Scan(); }) * 1e3);
                limits.push_back(SecondsOf([&] { benchmark::DoNotOptimize(raw.Build()); }) * 1e3);
            }
            state.counters["polygons_level" + std::to_string(level)] =
                navigation.mesh().PolygonCount();
        }
    }
    state.counters["median_ms"] = Percentile(millis, 0.5);
    state.counters["p95_ms"] = Percentile(millis, 0.95);
    state.counters["limit_median_ms"] = Percentile(limits, 0.5);
}
BENCHMARK(BM_NavigationRebuild)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
