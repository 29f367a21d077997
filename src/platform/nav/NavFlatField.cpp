/*
 * Turns flat floors and obstacle outlines into numbered watershed regions on a single-layer grid.
 * Fill lays down heights and the links between neighbours, obstacle marking and erosion then clear
 * entries in areas only, and the distance field and the regions are computed from what is left.
 * The links stay as Fill made them, so later steps test both a link and an area when they must
 * keep to walkable cells. The steps share the member arrays, all indexed by the same padded cell
 * number, and each relies on the results of those before it. ToCompact finally copies the grid,
 * with its region ids, into a Recast structure.
 */
#include "platform/nav/NavFlatField.h"

#include <recastnavigation/RecastAlloc.h>

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// A cell offset truncated like a plain cast, held inside int's range for an obstacle far off the
// grid (its cells are clipped to the grid anyway). The value is finite.
int Cells(float offset) { return static_cast<int>(std::clamp(offset, -1e9f, 1e9f)); }

}  // namespace

bool NavFlatField::Fill(const std::vector<std::array<glm::vec3, 4>>& floors,
                        const rcConfig& config) {
    cfg = config;
    // At least one border cell is needed even with no radius, because later loops read all four
    // neighbours of a floor cell unchecked. With a width of 10 and a pad of 2 the stride is 14,
    // and cell (0, 0) has index 2 + 2 * 14 = 30.
    pad = std::max(1, cfg.walkableRadius);
    stride = cfg.width + 2 * pad;
    // Index offsets by direction. A negative one added to a size_t index wraps round to the
    // intended cell, so c + step[dir] holds for all four.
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
    // By now tops and the grid sizes are already replaced while areas and links are not, so after
    // a false result the field must be filled again before any other step.
    if (!oneLayer) return false;
    areas.assign(size, RC_NULL_AREA);
    links.assign(size, 0);
    spanCount = 0;
    for (size_t c = 0; c < size; ++c) {
        if (tops[c] < 0) continue;
        areas[c] = RC_WALKABLE_AREA;
        ++spanCount;
        // The height test is symmetric, so a link from one cell to its neighbour has its
        // counterpart in the opposite direction. Border cells hold -1 and are never linked.
        for (int dir = 0; dir < 4; ++dir) {
            const int near = tops[c + step[dir]];
            if (near >= 0 && std::abs(near - tops[c]) <= cfg.walkableClimb) links[c] |= 1 << dir;
        }
    }
    return true;
}

// Clears areas but leaves tops and links alone: the cell still counts as a span and only stops
// being walkable. Call it after Fill and before Erode, which widens the gap by the agent's radius.
void NavFlatField::MarkObstacle(const NavObstacleOutline& obstacle, float agentHeight) {
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const glm::vec2& p : obstacle.outline) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    // The range is only a first cut, since the centre test below decides. An empty outline leaves
    // lo above hi, so the loops do not run.
    const int x0 = std::max(0, Cells((lo.x - cfg.bmin[0]) / cfg.cs));
    const int x1 = std::min(cfg.width - 1, Cells((hi.x - cfg.bmin[0]) / cfg.cs));
    const int z0 = std::max(0, Cells((lo.y - cfg.bmin[2]) / cfg.cs));
    const int z1 = std::min(cfg.height - 1, Cells((hi.y - cfg.bmin[2]) / cfg.cs));
    // The lowest floor that still lacks headroom under the obstacle. With bmin[1] at 0, a cell
    // height of 0.25, a bottom at 3 and an agent 2 tall, y0 is 4, so a floor at height 0 stays
    // walkable beneath it.
    const int y0 = Cells((obstacle.bottom - agentHeight - cfg.bmin[1]) / cfg.ch);
    const int y1 = Cells((obstacle.top - cfg.bmin[1]) / cfg.ch);
    const size_t n = obstacle.outline.size();
    for (int z = z0; z <= z1; ++z) {
        for (int x = x0; x <= x1; ++x) {
            const size_t c = Index(x, z);
            if (areas[c] == RC_NULL_AREA || tops[c] < y0 || tops[c] > y1) continue;
            const glm::vec2 centre{cfg.bmin[0] + (static_cast<float>(x) + 0.5f) * cfg.cs,
                                   cfg.bmin[2] + (static_cast<float>(z) + 0.5f) * cfg.cs};
            // The centre must not lie on the negative side of any edge, which works only for a
            // convex outline wound the way that makes NavCross2 positive inside. A centre exactly
            // on an edge counts as inside.
            bool inside = true;
            for (size_t i = 0; i < n && inside; ++i)
                inside = NavCross2(obstacle.outline[i], obstacle.outline[(i + 1) % n], centre) >= 0;
            if (inside) areas[c] = RC_NULL_AREA;
        }
    }
}

// The caller sets the starting cells to 0 and the others to the type's maximum. Two passes are
// enough to carry distances from every side, because the first reads only lower indices and the
// second only higher ones. Sums are formed in int and v can only shrink, so writing it back never
// overflows Steps, even when a neighbour still holds the maximum.
template <class Steps>
void NavFlatField::Chamfer(std::vector<Steps>& d) const {
    // Forward then backward, a diagonal reached through a linked side, as Recast does; every
    // neighbour read in a pass comes before the cell.
    const size_t rowStep = static_cast<size_t>(stride);
    for (size_t c = 0; c < tops.size(); ++c) {
        if (tops[c] < 0) continue;
        const unsigned char l = links[c];
        int v = d[c];
        // Each diagonal is tried through one side only: -x -z through -x, never through -z. Where
        // just one of the two routes is linked this changes the distance, so adding the other
        // route would break the match with Recast.
        if (l & 1u) {  // -x, then -x -z
            const size_t a = c - 1;
            v = std::min(v, d[a] + 2);
            if (links[a] & 8u) v = std::min(v, d[a - rowStep] + 3);
        }
        if (l & 8u) {  // -z, then +x -z
            const size_t a = c - rowStep;
            v = std::min(v, d[a] + 2);
            if (links[a] & 4u) v = std::min(v, d[a + 1] + 3);
        }
        d[c] = static_cast<Steps>(v);
    }
    for (size_t c = tops.size(); c-- > 0;) {
        if (tops[c] < 0) continue;
        const unsigned char l = links[c];
        int v = d[c];
        if (l & 4u) {  // +x, then +x +z
            const size_t a = c + 1;
            v = std::min(v, d[a] + 2);
            if (links[a] & 2u) v = std::min(v, d[a + rowStep] + 3);
        }
        if (l & 2u) {  // +z, then -x +z
            const size_t a = c + rowStep;
            v = std::min(v, d[a] + 2);
            if (links[a] & 1u) v = std::min(v, d[a - 1] + 3);
        }
        d[c] = static_cast<Steps>(v);
    }
}

void NavFlatField::Erode(int radius) {
    // Recast's distance (capped at 255) to the nearest cell that is not walkable or lacks a
    // walkable neighbour; a cell goes below twice the radius.
    std::vector<unsigned char> d(tops.size(), 0xff);
    for (size_t c = 0; c < tops.size(); ++c) {
        if (tops[c] < 0) continue;
        // Links are checked first, and a cell that already lost its area starts at 0 as well, so
        // obstacles push the floor back just as the outer edge does.
        bool inner = areas[c] != RC_NULL_AREA && links[c] == 0xf;
        for (int dir = 0; dir < 4 && inner; ++dir) inner = areas[c + step[dir]] != RC_NULL_AREA;
        if (!inner) d[c] = 0;
    }
    Chamfer(d);
    // With a radius of 2 the limit is 4: edge cells at 0, side neighbours at 2 and diagonal ones
    // at 3 go, and a cell at 4 stays. A radius of 0 removes nothing.
    for (size_t c = 0; c < tops.size(); ++c)
        if (tops[c] >= 0 && d[c] < radius * 2) areas[c] = RC_NULL_AREA;
}

void NavFlatField::BuildDistanceField() {
    // A cell without four linked neighbours of its own area starts at 0.
    std::vector<unsigned short> raw(tops.size(), 0xffff);
    const size_t rowStep = static_cast<size_t>(stride);
    for (size_t c = 0; c < tops.size(); ++c) {
        if (tops[c] < 0) continue;
        const unsigned char area = areas[c];
        // The tests are joined with & so all the reads happen, linked or not; the border keeps
        // them inside the array. Cells without a walkable area are compared too, so the inside of
        // a cleared patch gets distances of its own and can set maxDistance.
        const bool inner = (links[c] == 0xf) & (areas[c - 1] == area) & (areas[c + 1] == area) &
                           (areas[c - rowStep] == area) & (areas[c + rowStep] == area);
        if (!inner) raw[c] = 0;
    }
    Chamfer(raw);
    maxDistance = 0;
    dist.assign(tops.size(), 0);
    for (size_t c = 0; c < tops.size(); ++c) {
        if (tops[c] < 0) continue;
        // The blur writes to a separate array because each cell needs its neighbours' unblurred
        // values.
        dist[c] = Blurred(raw, c);
        maxDistance = std::max(maxDistance, raw[c]);
    }
}

bool NavFlatField::BuildRegions(int minRegionArea, int mergeRegionArea) {
    constexpr int kStacks = 8;  // levels sorted at once
    constexpr int kExpandSteps = 8;
    // Id 0 means no region, so ids start at 1 and every cell starts unassigned.
    regions.assign(tops.size(), 0);
    regionDist.assign(tops.size(), 0);
    // The walkable cells still without a region, in grid order: each sort drops the ones
    // that found one since the last.
    std::vector<uint32_t> open;
    for (size_t c = 0; c < tops.size(); ++c)
        if (tops[c] >= 0 && areas[c] != RC_NULL_AREA) open.push_back(static_cast<uint32_t>(c));
    std::array<std::vector<uint32_t>, kStacks> levels;
    unsigned short nextId = 1;
    // Rounded up to an even number, as levels go down by two: a maximum of 7 gives 8, and the
    // rounds then run at 6, 4, 2 and 0. A maximum of 0 skips the loop, and no region is seeded.
    unsigned short level = static_cast<unsigned short>((maxDistance + 1) & ~1);
    size_t stack = kStacks - 1;
    while (level > 0) {
        level = level >= 2 ? static_cast<unsigned short>(level - 2) : 0;
        stack = (stack + 1) % kStacks;
        // Every eighth round sorts the open cells afresh. The rounds between add what the previous
        // stack left over to their own cells, and this order matters because it decides which
        // cells seed new regions first.
        if (stack == 0) {
            SortByLevel(level, open, levels);
        } else {
            for (const uint32_t c : levels[stack - 1])
                if (regions[c] == 0) levels[stack].push_back(c);
        }
        std::vector<uint32_t>& cells = levels[stack];
        // Existing regions grow before new ones are seeded; otherwise a slope leading down from a
        // region would start a region of its own.
        Expand(kExpandSteps, level, cells);
        for (const uint32_t c : cells) {
            // An id is used up only when the flood kept at least one cell; after a refused seed
            // the next one tries the same id.
            if (regions[c] != 0 || !Flood(c, level, nextId)) continue;
            if (nextId == 0xffff) return false;
            ++nextId;
        }
    }
    // Cells that floods refused for lying beside another region are still open here. At level 0
    // Expand ignores its step limit, so they join whatever region can reach them.
    std::erase_if(open, [&](uint32_t c) { return regions[c] != 0; });
    Expand(kExpandSteps * 8, 0, open);
    // Ids in use end at nextId - 1, and the count leaves room for slots 0 to nextId.
    MergeAndFilter(static_cast<size_t>(nextId) + 1, minRegionArea, mergeRegionArea);
    return true;
}

// Returns null when an allocation fails. The padding is not copied: cells are read through Index
// and written unpadded, row by row.
RecastPtr<rcCompactHeightfield> NavFlatField::ToCompact() const {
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
    // Recast's own builder raises the upper bound by the walkable height in the same way.
    chf->bmax[1] += static_cast<float>(cfg.walkableHeight) * cfg.ch;
    chf->cs = cfg.cs;
    chf->ch = cfg.ch;
    const auto spans = static_cast<size_t>(spanCount);
    chf->cells = static_cast<rcCompactCell*>(
        rcAlloc(sizeof(rcCompactCell) * static_cast<size_t>(w * h), RC_ALLOC_PERM));
    chf->spans = static_cast<rcCompactSpan*>(rcAlloc(sizeof(rcCompactSpan) * spans, RC_ALLOC_PERM));
    chf->areas = static_cast<unsigned char*>(rcAlloc(spans, RC_ALLOC_PERM));
    if (!chf->cells || !chf->spans || !chf->areas) return nullptr;
    unsigned int next = 0;
    for (int z = 0; z < h; ++z) {
        for (int x = 0; x < w; ++x) {
            const size_t c = Index(x, z);
            rcCompactCell& cell = chf->cells[x + z * w];
            // Spans are written in the order the cells are scanned, so the running count is the
            // cell's first span. An empty cell gets the same index as the next filled one, with a
            // count of 0.
            cell.index = next;
            cell.count = tops[c] < 0 ? 0 : 1;
            if (tops[c] < 0) continue;
            rcCompactSpan& span = chf->spans[next];
            span.y = static_cast<unsigned short>(tops[c]);
            span.reg = regions[c];
            span.h = 0xff;         // nothing above: all the headroom there is
            unsigned int con = 0;  // six bits a direction: 0 the neighbour's only span, 0x3f none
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

// Averages nine values: the cell, its four sides and four diagonals. A missing side counts as two
// copies of the cell's own value, for itself and the diagonal behind it, and a missing diagonal as
// one, so the divisor stays 9. It follows links, not areas, and so blends across area borders.
unsigned short NavFlatField::Blurred(const std::vector<unsigned short>& raw, size_t c) const {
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
    // Adding 5 rounds slightly upwards: a sum of 36 gives 4, but 40 already gives 5. Region growth
    // depends on these exact values.
    return static_cast<unsigned short>((d + 5) / 9);
}

template <size_t N>
void NavFlatField::SortByLevel(unsigned short level, std::vector<uint32_t>& open,
                               std::array<std::vector<uint32_t>, N>& levels) const {
    for (std::vector<uint32_t>& cells : levels) cells.clear();
    const int start = level >> 1;
    size_t kept = 0;
    for (const uint32_t c : open) {
        if (regions[c] != 0) continue;
        open[kept++] = c;
        // Distances are compared in pairs, as a level spans two units. At level 6, start is 3:
        // distances of 6 and more go to stack 0, 4 and 5 to stack 1, and 0 and 1 to stack 3. A
        // cell too shallow for the last stack stays in open for a later sort.
        const int k = std::max(0, start - (dist[c] >> 1));
        if (k < static_cast<int>(N)) levels[static_cast<size_t>(k)].push_back(c);
    }
    open.resize(kept);
}

void NavFlatField::Expand(int maxSteps, unsigned short level, std::vector<uint32_t>& cells) {
    struct Joined {
        uint32_t cell;
        unsigned short region, distance;
    };
    // Joins are collected first and applied after the scan, so a cell that joins in this step
    // cannot pass its region on until the next one. Without this the result would depend on scan
    // order.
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
                // The comparison is strict, so on a tie the first direction wins. Each ring adds
                // 2, giving 2 beside the flooded core, then 4, and so on.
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
        // Above level 0 the growth is cut short so that deeper cells can still seed regions of
        // their own.
        if (level > 0 && ++steps >= maxSteps) return;
    }
}

bool NavFlatField::Flood(size_t seed, unsigned short level, unsigned short id) {
    // At level 6 the flood takes in cells with a distance of 4 or more.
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
        // Looks at each walkable neighbour and the diagonal one turn further on, which together
        // cover all eight cells around where they are linked.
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
        // The cell is handed back and does not spread, leaving a gap between regions for Expand to
        // fill. Another neighbour may push it again, but other regions do not change during a
        // flood, so it is refused again.
        if (beside) {
            regions[c] = 0;
            continue;
        }
        ++count;
        for (int dir = 0; dir < 4; ++dir) {
            if (!Walkable(c, dir)) continue;
            const size_t a = c + step[dir];
            if (dist[a] >= low && regions[a] == 0) {
                // Marked when pushed, so that a cell waiting on the stack is not pushed twice.
                regions[a] = id;
                regionDist[a] = 0;
                open.push_back(a);
            }
        }
    }
    return count > 0;
}

// A missing link counts as region 0, so the cell itself must belong to a region; for a cell in
// region 0 the floor's edge would not show as solid.
bool NavFlatField::SolidEdge(size_t c, int dir) const {
    const unsigned short other = Linked(c, dir) ? regions[c + step[dir]] : 0;
    return other != regions[c];
}

// Must start on a solid side. At a solid side it turns to the next one of the same cell; at an
// open side it steps across and turns back once, which keeps the edge on the same hand. It ends on
// reaching the starting cell and side again: a lone cell turns four times and yields just {0}.
void NavFlatField::WalkContour(size_t c, int dir, std::vector<int>& met) const {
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

// The list is a ring, so the last entry is compared with the first: {0, 3, 3, 0} becomes {0, 3}. A
// single entry is kept.
void NavFlatField::RemoveAdjacentRepeats(std::vector<int>& met) {
    for (size_t i = 0; i < met.size() && met.size() > 1;) {
        if (met[i] == met[(i + 1) % met.size()])
            met.erase(met.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// If b appears twice along a's edge, the two touch in separate stretches and joining them could
// enclose a hole, which one ring of connections cannot describe. The count looks from a's side
// only, so callers test both orders.
bool NavFlatField::CanMerge(const Region& a, const Region& b) {
    return a.areaType == b.areaType &&
           std::count(a.connections.begin(), a.connections.end(), b.id) <= 1;
}

bool NavFlatField::Merge(Region& a, Region& b) {
    const std::vector<int> aMet = a.connections;
    const std::vector<int>& bMet = b.connections;
    const auto atA = std::find(aMet.begin(), aMet.end(), b.id);
    const auto atB = std::find(bMet.begin(), bMet.end(), a.id);
    if (atA == aMet.end() || atB == bMet.end()) return false;
    const size_t insA = static_cast<size_t>(atA - aMet.begin());
    const size_t insB = static_cast<size_t>(atB - bMet.begin());
    // Each ring is opened where it meets the other and the two are chained. If region 1 has {0, 2,
    // 3} and region 2 has {1, 0, 4}, the parts are {3, 0} and {0, 4}, and the result is {3, 0, 4}.
    // The copy of a's ring is needed because it is rebuilt here; a and b must be different
    // regions.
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

void NavFlatField::MergeAndFilter(size_t count, int minArea, int mergeArea) {
    std::vector<Region> all(count);
    for (size_t i = 0; i < count; ++i) all[i].id = static_cast<unsigned short>(i);
    for (size_t c = 0; c < tops.size(); ++c) {
        const unsigned short r = regions[c];
        if (tops[c] < 0 || r == 0 || r >= count) continue;
        Region& region = all[r];
        ++region.spanCount;
        // The edge is walked once, from the region's first cell in grid order. No cell of the
        // region comes before it, so its -x side is solid and the walk follows the outer edge.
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
        // The size tested is that of the whole connected group, so a small region survives here if
        // its neighbours bring the sum up to minArea.
        if (spans >= minArea) continue;
        for (const size_t at : group) {
            all[at].spanCount = 0;
            all[at].id = 0;
        }
    }
    // Passes repeat until one merges nothing, since a merge changes sizes and neighbours and can
    // make further merges possible.
    for (int merged = 1; merged > 0;) {
        merged = 0;
        for (size_t i = 0; i < count; ++i) {
            Region& region = all[i];
            if (region.id == 0 || region.spanCount == 0) continue;
            const bool onEdge = std::find(region.connections.begin(), region.connections.end(),
                                          0) != region.connections.end();
            // A region above mergeArea is left alone only if it touches an edge; one surrounded
            // entirely by other regions is merged whatever its size.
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
            // The merged slot takes the id of the region it joined, so its cells can still be
            // looked up by their old number. Renaming it in every ring keeps each listed id equal
            // to the index of a live slot, which the lookups above depend on.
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
    // Slots that share an id after merging receive the same new number. The spare last slot has no
    // cells but keeps its id and is numbered too, so regionCount is higher than any id left on the
    // grid.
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
    // Cells still hold their ids from before merging. The table maps dropped regions to 0 and
    // merged ones to their shared number.
    for (size_t c = 0; c < tops.size(); ++c)
        if (tops[c] >= 0) regions[c] = all[regions[c]].id;
}
