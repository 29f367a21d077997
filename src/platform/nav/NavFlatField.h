#pragma once
// The walkable cells of floors that never lie over one another, the shop's case, on a plain grid
// from obstacle marking to watershed regions. Its steps give Recast's results to the bit, but
// Recast's general versions walk span lists and unpack links at every step and cost most of a
// rebuild.

#include <recastnavigation/Recast.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/nav/NavMeshConfig.h"

// The cells sit in a border of empty cells, so no step needs a bounds check. Directions are
// Recast's: 0 is -x, 1 is +z, 2 is +x, 3 is -z. The steps run in the order they are listed.
class NavFlatField {
public:
    // False when two floors cover one cell at heights more than a climb apart.
    bool Fill(const std::vector<std::array<glm::vec3, 4>>& floors, const rcConfig& config);

    int SpanCount() const { return spanCount; }

    // As rcMarkConvexPolyArea: cells whose centre lies in the outline and whose floor lies
    // between an agent's height under the obstacle and its top.
    void MarkObstacle(const NavObstacleOutline& obstacle, float agentHeight);

    // As rcErodeWalkableArea: a walkable cell goes when its distance to an edge cell (walkable,
    // with a neighbour that is not, or none), 2 a side step and 3 a diagonal, is below twice
    // `radius`; edge cells go too.
    void Erode(int radius);

    // rcBuildDistanceField's distance field: the distance to the edge of each area (2 a side
    // step, 3 a diagonal), then a 3 x 3 blur away from the edges.
    void BuildDistanceField();

    // rcBuildRegions' watershed partition with no border, step for step, so the regions (and
    // the mesh) are Recast's to the bit: regions grow from the cells farthest from an edge, two
    // distance units a level, each level first expanding the regions there are, then seeding
    // new ones; small regions are then dropped or merged into a neighbour. False when the ids
    // run out.
    bool BuildRegions(int minRegionArea, int mergeRegionArea);

    // Recast's compact heightfield of these cells with their regions, as rcBuildContours reads
    // it (it reads no distance field, so it has none).
    RecastPtr<rcCompactHeightfield> ToCompact() const;

    // The blurred distance field at a floor cell of the grid, once built.
    unsigned short Distance(int x, int z) const { return dist[Index(x, z)]; }

private:
    // Recast's chamfer distance in place: 2 a side step, 3 a diagonal.
    template <class Steps>
    void Chamfer(std::vector<Steps>& d) const;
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

    unsigned short Blurred(const std::vector<unsigned short>& raw, size_t c) const;

    // The cells of `open` still without a region, by level: stack k holds those two levels per
    // stack below `level`, the first also every deeper one. `open` keeps only those.
    template <size_t N>
    void SortByLevel(unsigned short level, std::vector<uint32_t>& open,
                     std::array<std::vector<uint32_t>, N>& levels) const;

    // Grows the regions into `cells` one ring per step, each cell joining the neighbour region
    // nearest to its seed, all of a step at once; `cells` keeps those that join none. At level 0
    // it goes on until nothing joins.
    void Expand(int maxSteps, unsigned short level, std::vector<uint32_t>& cells);

    // Floods region `id` from `seed` over cells no more than a level below `level`, stopping at
    // cells beside (or diagonally beside) another region. False when the seed itself touches one.
    bool Flood(size_t seed, unsigned short level, unsigned short id);

    bool SolidEdge(size_t c, int dir) const;

    // The regions met walking the edge of the region at `c` clockwise from side `dir`, adjacent
    // repeats dropped.
    void WalkContour(size_t c, int dir, std::vector<int>& met) const;

    static void RemoveAdjacentRepeats(std::vector<int>& met);
    static bool CanMerge(const Region& a, const Region& b);
    // Joins b's edge into a's where they meet; false when they do not.
    static bool Merge(Region& a, Region& b);

    // mergeAndFilterRegions for one layer of cells: groups of connected regions smaller than
    // `minArea` go; regions no larger than `mergeArea`, or not on the floor's edge, join their
    // smallest neighbour; the ids left are numbered from 1 in order.
    void MergeAndFilter(size_t count, int minArea, int mergeArea);

    rcConfig cfg{};
    int pad = 1;
    int stride = 0;
    std::array<int, 4> step{};
    int spanCount = 0;
    std::vector<int16_t> tops;  // floor height in cells (at most RC_SPAN_MAX_HEIGHT), -1 for none
    std::vector<unsigned char> areas;
    std::vector<unsigned char> links;        // bit `dir`: the neighbour that way is within a climb
    std::vector<unsigned short> dist;        // blurred distance to an area's edge
    unsigned short maxDistance = 0;          // before the blur, as Recast keeps it
    std::vector<unsigned short> regions;     // 0: none
    std::vector<unsigned short> regionDist;  // expansion steps from the region's flooded core
    unsigned short regionCount = 0;
    std::vector<size_t> floodStack;
};
