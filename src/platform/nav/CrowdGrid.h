#pragma once
// The crowd's bodies by floor cell, filled anew each physics step: each body lies in the one cell
// of its centre, so a look round visits every body near a point once and no result needs
// deduplicating, whatever the crowd.

#include <cmath>
#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

class CrowdGrid {
public:
    static constexpr float kCellSize = 1.0f;  // units

    // Files `points` (on the floor's plane) under their indices.
    void Fill(std::span<const glm::vec2> points);

    // Calls `visit(index)` for every point filed within `reach` of `at` on each axis (and a few
    // beyond: the caller measures the distance).
    template <class Visit>
    void ForEachNear(const glm::vec2& at, float reach, Visit&& visit) const {
        if (entries.empty()) return;
        const glm::ivec2 low = CellOf(at - reach), high = CellOf(at + reach);
        for (int z = low.y; z <= high.y; ++z)
            for (int x = low.x; x <= high.x; ++x) {
                const uint32_t bucket = BucketOf({x, z});
                for (uint32_t i = bucketStart[bucket]; i < bucketStart[bucket + 1]; ++i)
                    if (cells[entries[i]] == glm::ivec2(x, z)) visit(entries[i]);
            }
    }

private:
    static glm::ivec2 CellOf(const glm::vec2& point) {
        return {static_cast<int>(std::floor(point.x / kCellSize)),
                static_cast<int>(std::floor(point.y / kCellSize))};
    }
    uint32_t BucketOf(const glm::ivec2& cell) const {
        return (static_cast<uint32_t>(cell.x) * 73856093u ^
                static_cast<uint32_t>(cell.y) * 19349663u) &
               mask;
    }

    std::vector<glm::ivec2> cells;      // per point
    std::vector<uint32_t> bucketStart;  // where each bucket's entries start, and the end
    std::vector<uint32_t> entries;      // point indices, bucket by bucket
    std::vector<uint32_t> filling;      // Fill's next place in each bucket
    uint32_t mask = 0;
};
