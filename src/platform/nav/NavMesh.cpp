#include "platform/nav/NavMesh.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "platform/nav/DetourApi.h"
#include "platform/nav/NavMeshConfig.h"
#include "platform/nav/NavObstacleBox.h"
#include "platform/nav/NavTileCache.h"

namespace {

constexpr int kMaxNodes = 2048;  // bounds every search: a path query can never run away
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 256;
constexpr int kMaxReachable = 1024;
constexpr int kMaxMovePolys = 16;    // a step of a walk crosses a few polygons at most
constexpr float kEverywhere = 1e4f;  // a search radius beyond any shop
// Where to look for floor under a point: close first (few polygons to test), then wider, then
// across a whole shop.
constexpr float kSearchExtents[3][3] = {
    {0.5f, 1.0f, 0.5f}, {3.0f, 2.0f, 3.0f}, {25.0f, 5.0f, 25.0f}};
constexpr int kMinObstacleCapacity = 64;

const dtQueryFilter& WalkableFilter() {
    static const dtQueryFilter filter = [] {
        dtQueryFilter f;
        f.setIncludeFlags(kNavWalkableFlag);
        f.setExcludeFlags(0);
        return f;
    }();
    return filter;
}

// Footprints in one order, so that two scans compare whatever order the scene lists them in.
bool Before(const NavFootprint& a, const NavFootprint& b) {
    const auto Key = [](const NavFootprint& f) {
        return std::array<float, 10>{
            f.center.x,      f.center.y,   f.center.z,   f.halfExtents.x, f.halfExtents.y,
            f.halfExtents.z, f.rotation.w, f.rotation.x, f.rotation.y,    f.rotation.z};
    };
    return Key(a) < Key(b);
}

bool Same(const NavFootprint& a, const NavFootprint& b) {
    return a.center == b.center && a.halfExtents == b.halfExtents && a.rotation == b.rotation;
}

}  // namespace

// A scan's obstacles that block anything, each list in footprint order.
struct NavMesh::Obstacles {
    std::vector<NavFootprint> fixed;
    std::vector<NavObstacleOutline> fixedOutlines;
    std::vector<NavFootprint> movable;
    std::vector<NavUprightBox> movableBoxes;  // two a footprint
};

struct NavMesh::Nearest {
    dtPolyRef ref = 0;
    float point[3] = {0, 0, 0};
    bool onFloor = false;  // the asked point itself lies on the walkable floor
};

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() { Clear(); }

void NavMesh::Clear() {
    dtFreeNavMeshQuery(query);
    query = nullptr;
    tiles.reset();
    fixed.clear();
    movable.clear();
    heightBias = 0;
}

int NavMesh::PolygonCount() const { return query ? tiles->PolygonCount() : 0; }

NavMesh::Obstacles NavMesh::Sort(const std::vector<NavFootprint>& footprints) const {
    std::vector<NavFootprint> sorted = footprints;
    std::erase_if(sorted, [](const NavFootprint& f) { return !NavOutlineOf(f); });
    std::sort(sorted.begin(), sorted.end(), Before);
    Obstacles obstacles;
    for (const NavFootprint& footprint : sorted) {
        NavObstacleOutline outline = *NavOutlineOf(footprint);
        const auto boxes = NavClearanceBoxes(footprint, outline, built);
        if (NavTileCache::Marks(config, boxes[0]) && NavTileCache::Marks(config, boxes[1])) {
            obstacles.movable.push_back(footprint);
            obstacles.movableBoxes.insert(obstacles.movableBoxes.end(), boxes.begin(), boxes.end());
        } else {
            obstacles.fixed.push_back(footprint);
            obstacles.fixedOutlines.push_back(std::move(outline));
        }
    }
    return obstacles;
}

bool NavMesh::Build(const NavMeshInput& input) {
    Clear();
    built = input.settings;
    floors = input.floors;
    if (!MakeNavMeshConfig(built, floors, config, heightBias)) return false;
    // Recast cuts the fixed obstacles out before erosion, so erosion keeps every path an agent
    // radius away from them as well as from the floor's edge; the tile cache's boxes are grown
    // by the radius instead.
    const Obstacles obstacles = Sort(input.obstacles);
    const int capacity =
        std::max(kMinObstacleCapacity, 2 * static_cast<int>(obstacles.movableBoxes.size()));
    tiles = std::make_unique<NavTileCache>();
    std::vector<dtObstacleRef> refs;
    query = dtAllocNavMeshQuery();
    if (!tiles->BuildLayers(floors, config, built, obstacles.fixedOutlines, capacity) ||
        !tiles->Change({}, obstacles.movableBoxes, refs) || !tiles->BuildRemainingTiles() ||
        tiles->PolygonCount() == 0 || !query ||
        dtStatusFailed(query->init(tiles->mesh(), kMaxNodes))) {
        Clear();
        return false;
    }
    fixed = obstacles.fixed;
    for (size_t i = 0; i < obstacles.movable.size(); ++i)
        movable.push_back({obstacles.movable[i], {refs[2 * i], refs[2 * i + 1]}});
    return true;
}

bool NavMesh::Update(const NavMeshInput& input) {
    if (!query || !(input.settings == built) || input.floors != floors) return Build(input);
    const Obstacles obstacles = Sort(input.obstacles);
    if (!std::equal(fixed.begin(), fixed.end(), obstacles.fixed.begin(), obstacles.fixed.end(),
                    Same))
        return Build(input);
    // Both lists are in footprint order: one walk finds what went and what came.
    std::vector<Movable> kept;
    std::vector<dtObstacleRef> gone;
    std::vector<size_t> came;
    size_t i = 0, j = 0;
    while (i < movable.size() || j < obstacles.movable.size()) {
        if (j == obstacles.movable.size() ||
            (i < movable.size() && Before(movable[i].footprint, obstacles.movable[j]))) {
            gone.insert(gone.end(), movable[i].refs.begin(), movable[i].refs.end());
            ++i;
        } else if (i == movable.size() || !Same(movable[i].footprint, obstacles.movable[j])) {
            came.push_back(j++);
        } else {
            kept.push_back(movable[i++]);
            ++j;
        }
    }
    if (gone.empty() && came.empty()) return true;
    std::vector<NavUprightBox> boxes;
    for (const size_t k : came) {
        const auto first = obstacles.movableBoxes.begin() + static_cast<std::ptrdiff_t>(2 * k);
        boxes.insert(boxes.end(), first, first + 2);
    }
    std::vector<dtObstacleRef> refs;
    if (!tiles->Change(gone, boxes, refs)) return Build(input);  // the cache is full
    for (size_t k = 0; k < came.size(); ++k)
        kept.push_back({obstacles.movable[came[k]], {refs[2 * k], refs[2 * k + 1]}});
    std::sort(kept.begin(), kept.end(),
              [](const Movable& a, const Movable& b) { return Before(a.footprint, b.footprint); });
    movable = std::move(kept);
    return true;
}

NavMesh::Nearest NavMesh::FindNearest(const glm::vec3& point) const {
    Nearest nearest;
    const float center[3] = {point.x, point.y + heightBias, point.z};
    bool overPoly = false;
    for (const auto& extents : kSearchExtents) {
        DetourApi::FindNearestPoly(*query, center, extents, &WalkableFilter(), &nearest.ref,
                                   nearest.point, &overPoly);
        // A polygon found in a small box is the nearest only if nothing outside the box can be
        // nearer: the point is on it, or no farther than the box reaches.
        const float dx = nearest.point[0] - center[0];
        const float dz = nearest.point[2] - center[2];
        if (nearest.ref && (overPoly || dx * dx + dz * dz <= extents[0] * extents[0])) break;
    }
    nearest.onFloor =
        nearest.ref && overPoly &&
        std::abs(nearest.point[1] - center[1]) <= std::max(built.agentMaxClimb, built.cellHeight);
    return nearest;
}

glm::vec3 NavMesh::MoveAlongFloor(const glm::vec3& from, const glm::vec3& to) const {
    if (!query) return to;
    const Nearest start = FindNearest(from);
    if (!start.ref) return to;
    // A body pushed off the floor (a barber stepping into it) steps back onto it first.
    const float a[3] = {start.point[0], start.point[1], start.point[2]};
    const float b[3] = {to.x, to.y + heightBias, to.z};
    float reached[3];
    dtPolyRef visited[kMaxMovePolys];
    int visitedCount = 0;
    if (dtStatusFailed(query->moveAlongSurface(start.ref, a, b, &WalkableFilter(), reached, visited,
                                               &visitedCount, kMaxMovePolys)))
        return from;
    // The floor is flat where anyone walks; the move keeps its own height.
    return {reached[0], to.y, reached[2]};
}

Path NavMesh::FindPath(const glm::vec3& start, const glm::vec3& end) {
    Path path;
    path.requestedStart = start;
    path.requestedEnd = end;
    path.error = true;
    if (!query) return path;

    const Nearest from = FindNearest(start);
    const Nearest to = FindNearest(end);
    if (!from.ref || !to.ref) return path;

    dtPolyRef corridor[kMaxPathPolys];
    int corridorSize = 0;
    const dtStatus found =
        query->findPath(from.ref, to.ref, from.point, to.point, &WalkableFilter(), corridor,
                        &corridorSize, kMaxPathPolys);
    if (dtStatusFailed(found) || corridorSize == 0) return path;

    float endPoint[3] = {to.point[0], to.point[1], to.point[2]};
    const bool reachesEndPoly = corridor[corridorSize - 1] == to.ref;
    if (!reachesEndPoly) {
        // Cut off from the end. Detour's partial corridor stops at the polygon whose entry
        // point is nearest, which can be a long way from the nearest point; look at every
        // polygon reachable from the start instead (rare, and bounded by the node pool).
        dtPolyRef reachable[kMaxReachable];
        int reachableCount = 0;
        query->findPolysAroundCircle(from.ref, from.point, kEverywhere, &WalkableFilter(),
                                     reachable, nullptr, nullptr, &reachableCount, kMaxReachable);
        dtPolyRef best = corridor[corridorSize - 1];
        query->closestPointOnPoly(best, to.point, endPoint, nullptr);
        float bestDistance = dtVdistSqr(endPoint, to.point);
        for (int i = 0; i < reachableCount; ++i) {
            float candidate[3];
            if (dtStatusFailed(
                    query->closestPointOnPoly(reachable[i], to.point, candidate, nullptr)))
                continue;
            const float distance = dtVdistSqr(candidate, to.point);
            if (distance < bestDistance) {
                bestDistance = distance;
                best = reachable[i];
                dtVcopy(endPoint, candidate);
            }
        }
        if (best != corridor[corridorSize - 1]) {
            const dtStatus again =
                query->findPath(from.ref, best, from.point, endPoint, &WalkableFilter(), corridor,
                                &corridorSize, kMaxPathPolys);
            if (dtStatusFailed(again) || corridorSize == 0) return path;
        }
    }

    float corners[kMaxCorners * 3];
    int cornerCount = 0;
    const dtStatus straight =
        query->findStraightPath(from.point, endPoint, corridor, corridorSize, corners, nullptr,
                                nullptr, &cornerCount, kMaxCorners);
    if (dtStatusFailed(straight) || cornerCount == 0) return path;

    path.error = false;
    path.partial = !reachesEndPoly || !to.onFloor || dtStatusDetail(straight, DT_BUFFER_TOO_SMALL);
    path.vectorPath.reserve(static_cast<size_t>(cornerCount));
    for (int i = 0; i < cornerCount; ++i)
        path.vectorPath.emplace_back(corners[i * 3], corners[i * 3 + 1] - heightBias,
                                     corners[i * 3 + 2]);
    if (from.onFloor) path.vectorPath.front() = start;
    if (!path.partial) path.vectorPath.back() = end;
    return path;
}
