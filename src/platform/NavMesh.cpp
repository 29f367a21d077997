#include "platform/NavMesh.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/Recast.h>
#include <recastnavigation/RecastAlloc.h>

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

struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
};
template <class T>
using RecastPtr = std::unique_ptr<T, RecastDeleter>;

const dtQueryFilter& WalkableFilter() {
    static const dtQueryFilter filter = [] {
        dtQueryFilter f;
        f.setIncludeFlags(kWalkableFlag);
        f.setExcludeFlags(0);
        return f;
    }();
    return filter;
}

float Cross2(const glm::vec2& o, const glm::vec2& a, const glm::vec2& b) {
    return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Where the line z = `z` crosses a convex quad seen from above: [low, high] in x, empty when
// low > high.
std::pair<float, float> RowSpan(const std::array<glm::vec3, 4>& quad, float z) {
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

// Calls visit(x, z, top) for every cell whose centre lies on a walkable floor quad, `top` being
// the quad's height there in Recast's cells, rounded up as Recast's rasteriser rounds. False as
// soon as a visit fails.
template <class Visit>
bool ForEachFloorCell(const std::vector<std::array<glm::vec3, 4>>& floors, const rcConfig& cfg,
                      Visit&& visit) {
    const float walkableCos = std::cos(glm::radians(cfg.walkableSlopeAngle));
    const float ich = 1.0f / cfg.ch;
    for (const auto& floor : floors) {
        const glm::vec3 normal = glm::cross(floor[1] - floor[0], floor[2] - floor[0]);
        const float length = glm::length(normal);
        if (length <= 0 || std::abs(normal.y) / length < walkableCos) continue;
        float zLow = std::numeric_limits<float>::max();
        float zHigh = std::numeric_limits<float>::lowest();
        for (const glm::vec3& corner : floor) {
            zLow = std::min(zLow, corner.z);
            zHigh = std::max(zHigh, corner.z);
        }
        const auto TopAt = [&](float xc, float zc) {
            const float y = floor[0].y - (normal.x * (xc - floor[0].x) +
                                          normal.z * (zc - floor[0].z)) / normal.y;
            return static_cast<int>(std::clamp(std::ceil((y - cfg.bmin[1]) * ich), 0.0f,
                                               static_cast<float>(RC_SPAN_MAX_HEIGHT)));
        };
        // A level quad has one height everywhere, the same the formula gives at any centre.
        const bool level = normal.x == 0 && normal.z == 0;
        const int levelTop = TopAt(floor[0].x, floor[0].z);
        const int z0 =
            std::max(0, static_cast<int>(std::ceil((zLow - cfg.bmin[2]) / cfg.cs - 0.5f)));
        const int z1 = std::min(
            cfg.height - 1, static_cast<int>(std::floor((zHigh - cfg.bmin[2]) / cfg.cs - 0.5f)));
        for (int z = z0; z <= z1; ++z) {
            const float zc = cfg.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs;
            const auto [xLow, xHigh] = RowSpan(floor, zc);
            if (xLow > xHigh) continue;
            const int x0 =
                std::max(0, static_cast<int>(std::ceil((xLow - cfg.bmin[0]) / cfg.cs - 0.5f)));
            const int x1 = std::min(
                cfg.width - 1, static_cast<int>(std::floor((xHigh - cfg.bmin[0]) / cfg.cs - 0.5f)));
            for (int x = x0; x <= x1; ++x) {
                const float xc = cfg.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs;
                if (!visit(x, z, level ? levelTop : TopAt(xc, zc))) return false;
            }
        }
    }
    return true;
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
        while (k >= 2 && Cross2(hull[k - 2], hull[k - 1], p) <= 0) --k;
        hull[k++] = p;
    }
    for (size_t i = points.size() - 1, lower = k + 1; i-- > 0;) {
        while (k >= lower && Cross2(hull[k - 2], hull[k - 1], points[i]) <= 0) --k;
        hull[k++] = points[i];
    }
    hull.resize(k > 1 ? k - 1 : k);
    return hull;
}

struct Obstacle {
    std::vector<glm::vec2> outline;  // convex, counter-clockwise seen from above (x, z)
    float bottom = 0;
    float top = 0;
};

// The shop's case, where no floor lies over another: the walkable cells as plain grids with a
// border of empty cells, so no step needs a bounds check. Obstacle marking, erosion, the
// distance field and the regions follow Recast's rules to the bit but cost a fraction of
// Recast's general versions, which walk span lists and unpack links at every step. Directions
// are Recast's: 0 is -x, 1 is +z, 2 is +x, 3 is -z.
class FlatField {
public:
    // A cell offset truncated like a plain cast, held inside int's range for an obstacle far off
    // the grid (its cells are clipped to the grid anyway). The value is finite.
    static int Cells(float offset) { return static_cast<int>(std::clamp(offset, -1e9f, 1e9f)); }

    // False when two floors cover one cell at heights more than a climb apart.
    bool Fill(const std::vector<std::array<glm::vec3, 4>>& floors, const rcConfig& config) {
        cfg = config;
        pad = std::max(1, cfg.walkableRadius);
        stride = cfg.width + 2 * pad;
        step = {-1, stride, 1, -stride};
        const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(cfg.height + 2 * pad);
        tops.assign(size, -1);
        const bool oneLayer = ForEachFloorCell(floors, cfg, [&](int x, int z, int top) {
            int16_t& cell = tops[Index(x, z)];
            if (cell < 0) {
                cell = static_cast<int16_t>(top);
            } else if (std::abs(cell - top) <= cfg.walkableClimb) {
                // Where floors meet, as Recast merges close spans.
                cell = static_cast<int16_t>(std::max<int>(cell, top));
            } else {
                return false;
            }
            return true;
        });
        if (!oneLayer) return false;
        areas.assign(size, RC_NULL_AREA);
        links.assign(size, 0);
        spanCount = 0;
        for (size_t c = 0; c < size; ++c) {
            if (tops[c] < 0) continue;
            areas[c] = RC_WALKABLE_AREA;
            ++spanCount;
            for (int dir = 0; dir < 4; ++dir) {
                const int near = tops[c + step[dir]];
                if (near >= 0 && std::abs(near - tops[c]) <= cfg.walkableClimb)
                    links[c] |= 1 << dir;
            }
        }
        return true;
    }

    int SpanCount() const { return spanCount; }

    // As rcMarkConvexPolyArea: cells whose centre lies in the outline and whose floor lies
    // between an agent's height under the obstacle and its top.
    void MarkObstacle(const Obstacle& obstacle, float agentHeight) {
        glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
        for (const glm::vec2& p : obstacle.outline) {
            lo = glm::min(lo, p);
            hi = glm::max(hi, p);
        }
        const int x0 = std::max(0, Cells((lo.x - cfg.bmin[0]) / cfg.cs));
        const int x1 = std::min(cfg.width - 1, Cells((hi.x - cfg.bmin[0]) / cfg.cs));
        const int z0 = std::max(0, Cells((lo.y - cfg.bmin[2]) / cfg.cs));
        const int z1 = std::min(cfg.height - 1, Cells((hi.y - cfg.bmin[2]) / cfg.cs));
        const int y0 = Cells((obstacle.bottom - agentHeight - cfg.bmin[1]) / cfg.ch);
        const int y1 = Cells((obstacle.top - cfg.bmin[1]) / cfg.ch);
        const size_t n = obstacle.outline.size();
        for (int z = z0; z <= z1; ++z) {
            for (int x = x0; x <= x1; ++x) {
                const size_t c = Index(x, z);
                if (areas[c] == RC_NULL_AREA || tops[c] < y0 || tops[c] > y1) continue;
                const glm::vec2 centre{cfg.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs,
                                       cfg.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs};
                bool inside = true;
                for (size_t i = 0; i < n && inside; ++i)
                    inside =
                        Cross2(obstacle.outline[i], obstacle.outline[(i + 1) % n], centre) >= 0;
                if (inside) areas[c] = RC_NULL_AREA;
            }
        }
    }

    // As rcErodeWalkableArea: a walkable cell goes when it lies closer than `radius` cells to an
    // edge cell (walkable, with a neighbour that is not, or none), edge cells included. Stamping
    // a disc around each edge cell touches only the cells near an edge.
    void Erode(int radius) {
        std::vector<int> disc;
        for (int dz = -radius; dz <= radius; ++dz)
            for (int dx = -radius; dx <= radius; ++dx)
                if (dx * dx + dz * dz < radius * radius) disc.push_back(dx + dz * stride);
        std::vector<unsigned char> eroded(areas.size(), 0);
        for (size_t c = 0; c < areas.size(); ++c) {
            if (areas[c] == RC_NULL_AREA) continue;
            bool edge = links[c] != 0xf;
            for (int dir = 0; dir < 4 && !edge; ++dir) edge = areas[c + step[dir]] == RC_NULL_AREA;
            if (!edge) continue;
            for (int offset : disc) eroded[c + offset] = 1;
        }
        for (size_t c = 0; c < areas.size(); ++c)
            if (eroded[c]) areas[c] = RC_NULL_AREA;
    }

    // rcBuildDistanceField's distance field: the distance to the edge of each area (2 a side
    // step, 3 a diagonal), then a 3 x 3 blur away from the edges.
    void BuildDistanceField() {
        constexpr unsigned short kFar = 0xffff;
        std::vector<unsigned short> raw(tops.size(), kFar);
        // Forward then backward, a diagonal reached through a linked side, as Recast does. A
        // cell without four linked neighbours of its own area starts at 0. The minimum is kept
        // in a register: every neighbour read comes before the cell in its pass.
        const size_t rowStep = static_cast<size_t>(stride);
        for (size_t c = 0; c < tops.size(); ++c) {
            if (tops[c] < 0) continue;
            const unsigned char l = links[c];
            const unsigned char area = areas[c];
            const bool inner = (l == 0xf) & (areas[c - 1] == area) & (areas[c + 1] == area) &
                               (areas[c - rowStep] == area) & (areas[c + rowStep] == area);
            int d = inner ? kFar : 0;
            if (l & 1u) {  // -x, then -x -z
                const size_t a = c - 1;
                d = std::min(d, raw[a] + 2);
                if (links[a] & 8u) d = std::min(d, raw[a - rowStep] + 3);
            }
            if (l & 8u) {  // -z, then +x -z
                const size_t a = c - rowStep;
                d = std::min(d, raw[a] + 2);
                if (links[a] & 4u) d = std::min(d, raw[a + 1] + 3);
            }
            raw[c] = static_cast<unsigned short>(d);
        }
        for (size_t c = tops.size(); c-- > 0;) {
            if (tops[c] < 0) continue;
            const unsigned char l = links[c];
            int d = raw[c];
            if (l & 4u) {  // +x, then +x +z
                const size_t a = c + 1;
                d = std::min(d, raw[a] + 2);
                if (links[a] & 2u) d = std::min(d, raw[a + rowStep] + 3);
            }
            if (l & 2u) {  // +z, then -x +z
                const size_t a = c + rowStep;
                d = std::min(d, raw[a] + 2);
                if (links[a] & 1u) d = std::min(d, raw[a - 1] + 3);
            }
            raw[c] = static_cast<unsigned short>(d);
        }
        maxDistance = 0;
        dist.assign(tops.size(), 0);
        for (size_t c = 0; c < tops.size(); ++c) {
            if (tops[c] < 0) continue;
            dist[c] = Blurred(raw, c);
            maxDistance = std::max(maxDistance, raw[c]);
        }
    }

    // rcBuildRegions' watershed partition with no border, step for step, so the regions (and the
    // mesh) are Recast's to the bit: regions grow from the cells farthest from an edge, two
    // distance units a level, each level first expanding the regions there are, then seeding new
    // ones; small regions are then dropped or merged into a neighbour. Recast's own took over
    // half of a rebuild. False when the ids run out.
    bool BuildRegions(int minRegionArea, int mergeRegionArea) {
        constexpr int kStacks = 8;  // levels sorted at once
        constexpr int kExpandSteps = 8;
        regions.assign(tops.size(), 0);
        regionDist.assign(tops.size(), 0);
        // The walkable cells still without a region, in grid order: each sort drops the ones
        // that found one since the last.
        std::vector<uint32_t> open;
        for (size_t c = 0; c < tops.size(); ++c)
            if (tops[c] >= 0 && areas[c] != RC_NULL_AREA) open.push_back(static_cast<uint32_t>(c));
        std::array<std::vector<uint32_t>, kStacks> levels;
        unsigned short nextId = 1;
        unsigned short level = static_cast<unsigned short>((maxDistance + 1) & ~1);
        size_t stack = kStacks - 1;
        while (level > 0) {
            level = level >= 2 ? static_cast<unsigned short>(level - 2) : 0;
            stack = (stack + 1) % kStacks;
            if (stack == 0) {
                SortByLevel(level, open, levels);
            } else {
                for (const uint32_t c : levels[stack - 1])
                    if (regions[c] == 0) levels[stack].push_back(c);
            }
            std::vector<uint32_t>& cells = levels[stack];
            Expand(kExpandSteps, level, cells);
            for (const uint32_t c : cells) {
                if (regions[c] != 0 || !Flood(c, level, nextId)) continue;
                if (nextId == 0xffff) return false;
                ++nextId;
            }
        }
        std::erase_if(open, [&](uint32_t c) { return regions[c] != 0; });
        Expand(kExpandSteps * 8, 0, open);
        MergeAndFilter(static_cast<size_t>(nextId) + 1, minRegionArea, mergeRegionArea);
        return true;
    }

    // Recast's compact heightfield of these cells with their regions, as rcBuildContours reads
    // it (it reads no distance field).
    RecastPtr<rcCompactHeightfield> ToCompact() const {
        RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
        if (!chf) return nullptr;
        const int w = cfg.width;
        const int h = cfg.height;
        chf->width = w;
        chf->height = h;
        chf->spanCount = spanCount;
        chf->walkableHeight = cfg.walkableHeight;
        chf->walkableClimb = cfg.walkableClimb;
        chf->borderSize = 0;
        chf->maxDistance = maxDistance;
        chf->maxRegions = regionCount;
        std::copy(cfg.bmin, cfg.bmin + 3, chf->bmin);
        std::copy(cfg.bmax, cfg.bmax + 3, chf->bmax);
        chf->bmax[1] += static_cast<float>(cfg.walkableHeight) * cfg.ch;
        chf->cs = cfg.cs;
        chf->ch = cfg.ch;
        const auto spans = static_cast<size_t>(spanCount);
        chf->cells = static_cast<rcCompactCell*>(
            rcAlloc(sizeof(rcCompactCell) * static_cast<size_t>(w * h), RC_ALLOC_PERM));
        chf->spans =
            static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * spans, RC_ALLOC_PERM));
        chf->areas = static_cast<unsigned char*>(rcAlloc(spans, RC_ALLOC_PERM));
        if (!chf->cells || !chf->spans || !chf->areas) return nullptr;
        unsigned int next = 0;
        for (int z = 0; z < h; ++z) {
            for (int x = 0; x < w; ++x) {
                const size_t c = Index(x, z);
                rcCompactCell& cell = chf->cells[x + z * w];
                cell.index = next;
                cell.count = tops[c] < 0 ? 0 : 1;
                if (tops[c] < 0) continue;
                rcCompactSpan& span = chf->spans[next];
                span.y = static_cast<unsigned short>(tops[c]);
                span.reg = regions[c];
                span.h = 0xff;  // nothing above: all the headroom there is
                unsigned int con =
                    0;  // six bits a direction: 0 the neighbour's only span, 0x3f none
                for (int dir = 0; dir < 4; ++dir)
                    if (!Linked(c, dir))
                        con |= static_cast<unsigned int>(RC_NOT_CONNECTED) << (dir * 6);
                span.con = con;
                chf->areas[next] = areas[c];
                ++next;
            }
        }
        return chf;
    }

private:
    // A region of the watershed while small ones are merged: its size and the regions met in
    // order walking once around its edge (0 where the edge is the floor's or an obstacle's).
    struct Region {
        int spanCount = 0;
        unsigned short id = 0;
        unsigned char areaType = 0;
        bool visited = false;
        bool remap = false;
        std::vector<int> connections;
    };

    size_t Index(int x, int z) const { return static_cast<size_t>((x + pad) + (z + pad) * stride); }
    bool Linked(size_t c, int dir) const { return (links[c] >> dir) & 1; }
    // The walkable neighbour that way, or none (its area is the only one a region may cross).
    bool Walkable(size_t c, int dir) const {
        return Linked(c, dir) && areas[c + step[dir]] != RC_NULL_AREA;
    }

    unsigned short Blurred(const std::vector<unsigned short>& raw, size_t c) const {
        const int cd = raw[c];
        if (cd <= 2) return static_cast<unsigned short>(cd);  // next to an edge: kept
        int d = cd;
        for (int dir = 0; dir < 4; ++dir) {
            if (!Linked(c, dir)) {
                d += cd * 2;
                continue;
            }
            const size_t a = c + step[dir];
            d += raw[a];
            const int turn = (dir + 1) & 3;
            d += Linked(a, turn) ? raw[a + step[turn]] : cd;
        }
        return static_cast<unsigned short>((d + 5) / 9);
    }

    // The cells of `open` still without a region, by level: stack k holds those two levels per
    // stack below `level`, the first also every deeper one. `open` keeps only those.
    template <size_t N>
    void SortByLevel(unsigned short level, std::vector<uint32_t>& open,
                     std::array<std::vector<uint32_t>, N>& levels) const {
        for (std::vector<uint32_t>& cells : levels) cells.clear();
        const int start = level >> 1;
        size_t kept = 0;
        for (const uint32_t c : open) {
            if (regions[c] != 0) continue;
            open[kept++] = c;
            const int k = std::max(0, start - (dist[c] >> 1));
            if (k < static_cast<int>(N)) levels[static_cast<size_t>(k)].push_back(c);
        }
        open.resize(kept);
    }

    // Grows the regions into `cells` one ring per step, each cell joining the neighbour region
    // nearest to its seed, all of a step at once; `cells` keeps those that join none. At level 0
    // it goes on until nothing joins.
    void Expand(int maxSteps, unsigned short level, std::vector<uint32_t>& cells) {
        struct Joined {
            uint32_t cell;
            unsigned short region, distance;
        };
        std::vector<Joined> joined;
        for (int steps = 0;;) {
            joined.clear();
            size_t kept = 0;
            for (const uint32_t c : cells) {
                if (regions[c] != 0) continue;
                unsigned short region = 0;
                int nearest = 0xffff;
                for (int dir = 0; dir < 4; ++dir) {
                    if (!Walkable(c, dir)) continue;
                    const size_t a = c + step[dir];
                    if (regions[a] > 0 && regionDist[a] + 2 < nearest) {
                        region = regions[a];
                        nearest = regionDist[a] + 2;
                    }
                }
                if (region == 0)
                    cells[kept++] = c;
                else
                    joined.push_back({c, region, static_cast<unsigned short>(nearest)});
            }
            cells.resize(kept);
            for (const Joined& j : joined) {
                regions[j.cell] = j.region;
                regionDist[j.cell] = j.distance;
            }
            if (joined.empty()) return;
            if (level > 0 && ++steps >= maxSteps) return;
        }
    }

    // Floods region `id` from `seed` over cells no more than a level below `level`, stopping at
    // cells beside (or diagonally beside) another region. False when the seed itself touches one.
    bool Flood(size_t seed, unsigned short level, unsigned short id) {
        const int low = level >= 2 ? level - 2 : 0;
        std::vector<size_t>& open = floodStack;
        open.assign(1, seed);
        regions[seed] = id;
        regionDist[seed] = 0;
        int count = 0;
        while (!open.empty()) {
            const size_t c = open.back();
            open.pop_back();
            bool beside = false;
            for (int dir = 0; dir < 4 && !beside; ++dir) {
                if (!Walkable(c, dir)) continue;
                const size_t a = c + step[dir];
                if (regions[a] != 0 && regions[a] != id) {
                    beside = true;
                    break;
                }
                const int turn = (dir + 1) & 3;
                if (!Walkable(a, turn)) continue;
                const unsigned short diagonal = regions[a + step[turn]];
                beside = diagonal != 0 && diagonal != id;
            }
            if (beside) {
                regions[c] = 0;
                continue;
            }
            ++count;
            for (int dir = 0; dir < 4; ++dir) {
                if (!Walkable(c, dir)) continue;
                const size_t a = c + step[dir];
                if (dist[a] >= low && regions[a] == 0) {
                    regions[a] = id;
                    regionDist[a] = 0;
                    open.push_back(a);
                }
            }
        }
        return count > 0;
    }

    bool SolidEdge(size_t c, int dir) const {
        const unsigned short other = Linked(c, dir) ? regions[c + step[dir]] : 0;
        return other != regions[c];
    }

    // The regions met walking the edge of the region at `c` clockwise from side `dir`, adjacent
    // repeats dropped.
    void WalkContour(size_t c, int dir, std::vector<int>& met) const {
        const size_t startCell = c;
        const int startDir = dir;
        unsigned short current = Linked(c, dir) ? regions[c + step[dir]] : 0;
        met.push_back(current);
        for (int iter = 1; iter < 40000; ++iter) {
            if (SolidEdge(c, dir)) {
                const unsigned short other = Linked(c, dir) ? regions[c + step[dir]] : 0;
                if (other != current) {
                    current = other;
                    met.push_back(current);
                }
                dir = (dir + 1) & 3;
            } else {
                if (!Linked(c, dir)) return;
                c += step[dir];
                dir = (dir + 3) & 3;
            }
            if (c == startCell && dir == startDir) break;
        }
        RemoveAdjacentRepeats(met);
    }

    static void RemoveAdjacentRepeats(std::vector<int>& met) {
        for (size_t i = 0; i < met.size() && met.size() > 1;) {
            if (met[i] == met[(i + 1) % met.size()])
                met.erase(met.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }
    }

    static bool CanMerge(const Region& a, const Region& b) {
        return a.areaType == b.areaType &&
               std::count(a.connections.begin(), a.connections.end(), b.id) <= 1;
    }

    // Joins b's edge into a's where they meet; false when they do not.
    static bool Merge(Region& a, Region& b) {
        const std::vector<int> aMet = a.connections;
        const std::vector<int>& bMet = b.connections;
        const auto atA = std::find(aMet.begin(), aMet.end(), b.id);
        const auto atB = std::find(bMet.begin(), bMet.end(), a.id);
        if (atA == aMet.end() || atB == bMet.end()) return false;
        const size_t insA = static_cast<size_t>(atA - aMet.begin());
        const size_t insB = static_cast<size_t>(atB - bMet.begin());
        a.connections.clear();
        for (size_t i = 0; i + 1 < aMet.size(); ++i)
            a.connections.push_back(aMet[(insA + 1 + i) % aMet.size()]);
        for (size_t i = 0; i + 1 < bMet.size(); ++i)
            a.connections.push_back(bMet[(insB + 1 + i) % bMet.size()]);
        RemoveAdjacentRepeats(a.connections);
        a.spanCount += b.spanCount;
        b.spanCount = 0;
        b.connections.clear();
        return true;
    }

    // mergeAndFilterRegions for one layer of cells: groups of connected regions smaller than
    // `minArea` go; regions no larger than `mergeArea`, or not on the floor's edge, join their
    // smallest neighbour; the ids left are numbered from 1 in order.
    void MergeAndFilter(size_t count, int minArea, int mergeArea) {
        std::vector<Region> all(count);
        for (size_t i = 0; i < count; ++i) all[i].id = static_cast<unsigned short>(i);
        for (size_t c = 0; c < tops.size(); ++c) {
            const unsigned short r = regions[c];
            if (tops[c] < 0 || r == 0 || r >= count) continue;
            Region& region = all[r];
            ++region.spanCount;
            if (!region.connections.empty()) continue;
            region.areaType = areas[c];
            for (int dir = 0; dir < 4; ++dir) {
                if (!SolidEdge(c, dir)) continue;
                WalkContour(c, dir, region.connections);
                break;
            }
        }
        std::vector<size_t> open, group;
        for (size_t i = 0; i < count; ++i) {
            Region& region = all[i];
            if (region.id == 0 || region.spanCount == 0 || region.visited) continue;
            int spans = 0;
            open.assign(1, i);
            group.clear();
            region.visited = true;
            while (!open.empty()) {
                const size_t at = open.back();
                open.pop_back();
                spans += all[at].spanCount;
                group.push_back(at);
                for (const int near : all[at].connections) {
                    Region& other = all[static_cast<size_t>(near)];
                    if (other.visited || other.id == 0) continue;
                    open.push_back(other.id);
                    other.visited = true;
                }
            }
            if (spans >= minArea) continue;
            for (const size_t at : group) {
                all[at].spanCount = 0;
                all[at].id = 0;
            }
        }
        for (int merged = 1; merged > 0;) {
            merged = 0;
            for (size_t i = 0; i < count; ++i) {
                Region& region = all[i];
                if (region.id == 0 || region.spanCount == 0) continue;
                const bool onEdge = std::find(region.connections.begin(),
                                              region.connections.end(),
                                              0) != region.connections.end();
                if (region.spanCount > mergeArea && onEdge) continue;
                int smallest = 0xfffffff;
                unsigned short into = region.id;
                for (const int near : region.connections) {
                    const Region& other = all[static_cast<size_t>(near)];
                    if (other.id == 0) continue;
                    if (other.spanCount < smallest && CanMerge(region, other) &&
                        CanMerge(other, region)) {
                        smallest = other.spanCount;
                        into = other.id;
                    }
                }
                if (into == region.id) continue;
                const unsigned short old = region.id;
                if (!Merge(all[into], region)) continue;
                for (Region& other : all) {
                    if (other.id == 0) continue;
                    if (other.id == old) other.id = into;
                    bool changed = false;
                    for (int& near : other.connections)
                        if (near == old) {
                            near = into;
                            changed = true;
                        }
                    if (changed) RemoveAdjacentRepeats(other.connections);
                }
                ++merged;
            }
        }
        for (Region& region : all) region.remap = region.id != 0;
        unsigned short next = 0;
        for (size_t i = 0; i < count; ++i) {
            if (!all[i].remap) continue;
            const unsigned short old = all[i].id;
            ++next;
            for (size_t j = i; j < count; ++j)
                if (all[j].id == old) {
                    all[j].id = next;
                    all[j].remap = false;
                }
        }
        regionCount = next;
        for (size_t c = 0; c < tops.size(); ++c)
            if (tops[c] >= 0) regions[c] = all[regions[c]].id;
    }

    rcConfig cfg{};
    int pad = 1;
    int stride = 0;
    std::array<int, 4> step{};
    int spanCount = 0;
    std::vector<int16_t> tops;  // floor height in cells (at most RC_SPAN_MAX_HEIGHT), -1 for none
    std::vector<unsigned char> areas;
    std::vector<unsigned char> links;  // bit `dir`: the neighbour that way is within a climb
    std::vector<unsigned short> dist;  // blurred distance to an area's edge
    unsigned short maxDistance = 0;    // before the blur, as Recast keeps it
    std::vector<unsigned short> regions;     // 0: none
    std::vector<unsigned short> regionDist;  // expansion steps from the region's flooded core
    unsigned short regionCount = 0;
    std::vector<size_t> floodStack;
};

// Any floors, through Recast's general route: a span heightfield, where a lower floor under a
// higher one is walkable only with an agent's headroom.
RecastPtr<rcCompactHeightfield> BuildLayered(rcContext& context,
                                             const std::vector<std::array<glm::vec3, 4>>& floors,
                                             const std::vector<Obstacle>& obstacles,
                                             const rcConfig& cfg, float agentHeight) {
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
    for (const Obstacle& obstacle : obstacles) {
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

}  // namespace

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
    if (input.floors.empty()) return false;
    const NavMeshSettings& s = input.settings;

    glm::vec3 lo(std::numeric_limits<float>::max());
    glm::vec3 hi(std::numeric_limits<float>::lowest());
    for (const auto& floor : input.floors)
        for (const glm::vec3& corner : floor) {
            lo = glm::min(lo, corner);
            hi = glm::max(hi, corner);
        }

    rcConfig cfg{};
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

    // Obstacles are cut out before erosion, so erosion keeps every path an agent radius away
    // from them as well as from the floor's edge.
    std::vector<Obstacle> obstacles;
    for (const NavFootprint& box : input.obstacles) {
        Obstacle obstacle;
        obstacle.outline = FootprintOutline(box, obstacle.bottom, obstacle.top);
        const bool finite = std::isfinite(obstacle.bottom) && std::isfinite(obstacle.top) &&
                            std::all_of(obstacle.outline.begin(), obstacle.outline.end(), [](const glm::vec2& p) {
                                return std::isfinite(p.x) && std::isfinite(p.y);
                            });
        if (finite && obstacle.outline.size() >= 3) obstacles.push_back(std::move(obstacle));
    }
    // Floors are flat convex quads: each cell whose centre lies on one gets one span at the
    // quad's height there. Filling cells directly costs a fraction of rasterising triangles and
    // needs none of the ledge filters: the floor's edge is eroded like an obstacle's.
    // Watershed regions, not monotone ones: monotone slabs are long and thin, and Detour's search,
    // which costs a path by the midpoints of polygon edges, then picks corridors that walk
    // up to twice as far (a quarter of random shop paths were over 5% longer).
    rcContext context(false);
    RecastPtr<rcCompactHeightfield> compact;
    FlatField flat;
    if (flat.Fill(input.floors, cfg)) {
        if (flat.SpanCount() == 0) return false;
        for (const Obstacle& obstacle : obstacles) flat.MarkObstacle(obstacle, s.agentHeight);
        flat.Erode(cfg.walkableRadius);
        flat.BuildDistanceField();
        if (!flat.BuildRegions(cfg.minRegionArea, cfg.mergeRegionArea)) return false;
        compact = flat.ToCompact();
    } else {
        compact = BuildLayered(context, input.floors, obstacles, cfg, s.agentHeight);
        if (compact && !rcBuildRegions(&context, *compact, 0, cfg.minRegionArea,
                                       cfg.mergeRegionArea))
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
    // Recast stores heights in whole cells, rounded up: the lowest floor comes out up to a cell
    // high. Corners are moved back down by that much, so agents walk on the floor itself.
    heightBias = cfg.bmin[1] + std::ceil((lo.y - cfg.bmin[1]) * (1.0f / cfg.ch)) * cfg.ch - lo.y;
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
