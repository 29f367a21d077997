#include "platform/nav/NavMesh.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/nav/NavFlatField.h"
#include "platform/nav/NavMeshConfig.h"

namespace {

// Detour's default filter rejects polygons with no flags, and rcBuildPolyMesh leaves them at 0.
constexpr unsigned short kWalkableFlag = 1;
constexpr int kMaxNodes = 2048;  // bounds every search: a path query can never run away
constexpr int kMaxPathPolys = 256;
constexpr int kMaxCorners = 256;
constexpr int kMaxReachable = 1024;
constexpr float kEverywhere = 1e4f;  // a search radius beyond any shop
// Where to look for floor under a point: close first (few polygons to test), then wider, then
// across a whole shop.
constexpr float kSearchExtents[3][3] = {
    {0.5f, 1.0f, 0.5f}, {3.0f, 2.0f, 3.0f}, {25.0f, 5.0f, 25.0f}};
constexpr float kBelowFloor = 1.0f;  // room under the lowest floor, so no span sits on the edge

const dtQueryFilter& WalkableFilter() {
    static const dtQueryFilter filter = [] {
        dtQueryFilter f;
        f.setIncludeFlags(kWalkableFlag);
        f.setExcludeFlags(0);
        return f;
    }();
    return filter;
}

// The outline of a box seen from above (x, z), as Recast's convex area marking wants it.
std::vector<glm::vec2> FootprintOutline(const NavFootprint& box, float& bottom, float& top) {
    std::vector<glm::vec2> points;
    bottom = std::numeric_limits<float>::max();
    top = std::numeric_limits<float>::lowest();
    for (int i = 0; i < 8; ++i) {
        const glm::vec3 corner{(i & 1) ? box.halfExtents.x : -box.halfExtents.x,
                               (i & 2) ? box.halfExtents.y : -box.halfExtents.y,
                               (i & 4) ? box.halfExtents.z : -box.halfExtents.z};
        const glm::vec3 world = box.center + box.rotation * corner;
        bottom = std::min(bottom, world.y);
        top = std::max(top, world.y);
        points.emplace_back(world.x, world.z);
    }
    // Andrew's monotone chain: deterministic for the same corners.
    std::sort(points.begin(), points.end(), [](const glm::vec2& a, const glm::vec2& b) {
        return a.x < b.x || (a.x == b.x && a.y < b.y);
    });
    std::vector<glm::vec2> hull(points.size() * 2);
    size_t k = 0;
    for (const glm::vec2& p : points) {
        while (k >= 2 && NavCross2(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && NavCross2(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

}  // namespace

std::pair<float, float> NavQuadRowSpan(const std::array<glm::vec3, 4>& quad, float z) {
    float low = std::numeric_limits<float>::max(), high = std::numeric_limits<float>::lowest();
    for (size_t i = 0; i < 4; ++i) {
        const glm::vec3& a = quad[i];
        const glm::vec3& b = quad[(i + 1) % 4];
        if ((z < a.z && z < b.z) || (z > a.z && z > b.z)) continue;
        if (a.z == b.z) {
            low = std::min({low, a.x, b.x});
            high = std::max({high, a.x, b.x});
        } else {
            const float x = a.x + (z - a.z) * (b.x - a.x) / (b.z - a.z);
            low = std::min(low, x);
            high = std::max(high, x);
        }
    }
    return {low, high};
}

bool MakeNavMeshConfig(const NavMeshSettings& s,
                       const std::vector<std::array<glm::vec3, 4>>& floors, rcConfig& cfg,
                       float& heightBias) {
    if (floors.empty()) return false;
    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    for (const auto& floor : floors)
        for (const glm::vec3& corner : floor) {
            lo = glm::min(lo, corner);
            hi = glm::max(hi, corner);
        }

    cfg = rcConfig{};
    cfg.cs = s.cellSize;
    cfg.ch = s.cellHeight;
    cfg.walkableSlopeAngle = s.agentMaxSlope;
    cfg.walkableHeight = static_cast<int>(std::ceil(s.agentHeight / s.cellHeight));
    cfg.walkableClimb = static_cast<int>(std::floor(s.agentMaxClimb / s.cellHeight));
    cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize));
    cfg.maxEdgeLen = static_cast<int>(12.0f / s.cellSize);
    cfg.maxSimplificationError = 1.3f;
    cfg.minRegionArea = 8 * 8;
    cfg.mergeRegionArea = 20 * 20;
    cfg.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    cfg.bmin[0] = lo.x;
    cfg.bmin[1] = lo.y - kBelowFloor;
    cfg.bmin[2] = lo.z;
    cfg.bmax[0] = hi.x;
    cfg.bmax[1] = hi.y + s.agentHeight;
    cfg.bmax[2] = hi.z;
    // Floors come from content: a grid this wide is a content mistake rather than a shop, and
    // would not fit in memory (non-finite corners give no grid at all).
    constexpr float kMaxCellsPerSide = 4096;
    const glm::vec3 extent = hi - lo;
    if (!std::isfinite(extent.x) || !std::isfinite(extent.y) || !std::isfinite(extent.z) ||
        extent.x / s.cellSize > kMaxCellsPerSide || extent.z / s.cellSize > kMaxCellsPerSide)
        return false;
    rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
    if (cfg.width <= 0 || cfg.height <= 0) return false;

    // Recast stores heights in whole cells, rounded up: the lowest floor comes out up to a cell
    // high.
    heightBias = cfg.bmin[1] + std::ceil((lo.y - cfg.bmin[1]) * (1.0f / cfg.ch)) * cfg.ch - lo.y;
    return true;
}

std::vector<NavObstacleOutline> NavObstacleOutlines(const std::vector<NavFootprint>& boxes) {
    std::vector<NavObstacleOutline> obstacles;
    for (const NavFootprint& box : boxes) {
        NavObstacleOutline obstacle;
        obstacle.outline = FootprintOutline(box, obstacle.bottom, obstacle.top);
        const bool finite =
            std::isfinite(obstacle.bottom) && std::isfinite(obstacle.top) &&
            std::all_of(obstacle.outline.begin(), obstacle.outline.end(), [](const glm::vec2& p) {
                return std::isfinite(p.x) && std::isfinite(p.y);
            });
        if (finite && obstacle.outline.size() >= 3) obstacles.push_back(std::move(obstacle));
    }
    return obstacles;
}

RecastPtr<rcCompactHeightfield> BuildLayeredNavField(
    rcContext& context, const std::vector<std::array<glm::vec3, 4>>& floors,
    const std::vector<NavObstacleOutline>& obstacles, const rcConfig& cfg, float agentHeight) {
    RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid || !rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax,
                                       cfg.cs, cfg.ch))
        return nullptr;
    const bool filled = ForEachFloorCell(floors, cfg, [&](int x, int z, int top) {
        const auto y = static_cast<unsigned short>(top);
        return rcAddSpan(&context, *solid, x, z, y, y, RC_WALKABLE_AREA, cfg.walkableClimb);
    });
    if (!filled) return nullptr;
    rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *solid);
    RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf ||
        !rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return nullptr;
    solid.reset();
    for (const NavObstacleOutline& obstacle : obstacles) {
        std::vector<float> poly;
        for (const glm::vec2& p : obstacle.outline)
            poly.insert(poly.end(), {p.x, obstacle.bottom, p.y});
        rcMarkConvexPolyArea(&context, poly.data(), static_cast<int>(obstacle.outline.size()),
                             obstacle.bottom - agentHeight, obstacle.top, RC_NULL_AREA, *chf);
    }
    if (!rcErodeWalkableArea(&context, cfg.walkableRadius, *chf) ||
        !rcBuildDistanceField(&context, *chf))
        return nullptr;
    return chf;
}

struct NavMesh::Nearest {
    dtPolyRef ref = 0;
    float point[3] = {0, 0, 0};
    bool onFloor = false;  // the asked point itself lies on the walkable floor
};

NavMesh::NavMesh() = default;

NavMesh::~NavMesh() { Clear(); }

void NavMesh::Clear() {
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
    query = nullptr;
    mesh = nullptr;
    heightBias = 0;
}

int NavMesh::PolygonCount() const {
    if (!mesh) return 0;
    const dtNavMesh& constMesh = *mesh;
    const dtMeshTile* tile = constMesh.getTile(0);
    return tile && tile->header ? tile->header->polyCount : 0;
}

bool NavMesh::Build(const NavMeshInput& input) {
    Clear();
    built = input.settings;
    const NavMeshSettings& s = input.settings;
    rcConfig cfg{};
    float lift = 0;
    if (!MakeNavMeshConfig(s, input.floors, cfg, lift)) return false;
    // Obstacles are cut out before erosion, so erosion keeps every path an agent radius away
    // from them as well as from the floor's edge.
    const std::vector<NavObstacleOutline> obstacles = NavObstacleOutlines(input.obstacles);
    // Floors are flat convex quads: each cell whose centre lies on one gets one span at the
    // quad's height there. Filling cells directly costs a fraction of rasterising triangles and
    // needs none of the ledge filters: the floor's edge is eroded like an obstacle's.
    // Watershed regions, not monotone ones: monotone slabs are long and thin, and Detour's search,
    // which costs a path by the midpoints of polygon edges, then picks corridors that walk
    // up to twice as far (a quarter of random shop paths were over 5% longer).
    rcContext context(false);
    RecastPtr<rcCompactHeightfield> compact;
    NavFlatField flat;
    if (flat.Fill(input.floors, cfg)) {
        if (flat.SpanCount() == 0) return false;
        for (const NavObstacleOutline& obstacle : obstacles)
            flat.MarkObstacle(obstacle, s.agentHeight);
        flat.Erode(cfg.walkableRadius);
        flat.BuildDistanceField();
        if (!flat.BuildRegions(cfg.minRegionArea, cfg.mergeRegionArea)) return false;
        compact = flat.ToCompact();
    } else {
        compact = BuildLayeredNavField(context, input.floors, obstacles, cfg, s.agentHeight);
        if (compact &&
            !rcBuildRegions(&context, *compact, 0, cfg.minRegionArea, cfg.mergeRegionArea))
            return false;
    }
    if (!compact) return false;

    RecastPtr<rcContourSet> contours(rcAllocContourSet());
    if (!contours ||
        !rcBuildContours(&context, *compact, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours))
        return false;
    RecastPtr<rcPolyMesh> polys(rcAllocPolyMesh());
    if (!polys || !rcBuildPolyMesh(&context, *contours, cfg.maxVertsPerPoly, *polys)) return false;
    if (polys->npolys == 0) return false;
    for (int i = 0; i < polys->npolys; ++i)
        polys->flags[i] = polys->areas[i] == RC_WALKABLE_AREA ? kWalkableFlag : 0;

    dtNavMeshCreateParams params{};
    params.verts = polys->verts;
    params.vertCount = polys->nverts;
    params.polys = polys->polys;
    params.polyAreas = polys->areas;
    params.polyFlags = polys->flags;
    params.polyCount = polys->npolys;
    params.nvp = polys->nvp;
    // No height detail: the floors are planar, so Detour's own triangulation of each polygon
    // gives the exact height, and rcBuildPolyMeshDetail's eighth of the build is saved.
    params.walkableHeight = s.agentHeight;
    params.walkableRadius = s.agentRadius;
    params.walkableClimb = s.agentMaxClimb;
    std::copy(polys->bmin, polys->bmin + 3, params.bmin);
    std::copy(polys->bmax, polys->bmax + 3, params.bmax);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int dataSize = 0;
    if (!dtCreateNavMeshData(&params, &data, &dataSize)) return false;
    mesh = dtAllocNavMesh();
    if (!mesh || dtStatusFailed(mesh->init(data, dataSize, DT_TILE_FREE_DATA))) {
        dtFree(data);  // the mesh owns the data only once its tile is added
        Clear();
        return false;
    }
    query = dtAllocNavMeshQuery();
    if (!query || dtStatusFailed(query->init(mesh, kMaxNodes))) {
        Clear();
        return false;
    }
    // Corners are moved back down by Recast's lift, so agents walk on the floor itself.
    heightBias = lift;
    return true;
}

NavMesh::Nearest NavMesh::FindNearest(const glm::vec3& point) const {
    Nearest nearest;
    const float center[3] = {point.x, point.y + heightBias, point.z};
    bool overPoly = false;
    for (const auto& extents : kSearchExtents) {
        query->findNearestPoly(center, extents, &WalkableFilter(), &nearest.ref, nearest.point,
                               &overPoly);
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
