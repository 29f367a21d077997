#include "platform/nav/CrowdGrid.h"

#include <algorithm>
#include <bit>

void CrowdGrid::Fill(std::span<const glm::vec2> points) {
    // Twice as many buckets as points keeps most buckets to a cell of their own.
    const uint32_t buckets = std::bit_ceil(std::max<uint32_t>(16, 2 * points.size()));
    mask = buckets - 1;
    cells.resize(points.size());
    bucketStart.assign(buckets + 1, 0);
    for (size_t i = 0; i < points.size(); ++i) {
        cells[i] = CellOf(points[i]);
        ++bucketStart[BucketOf(cells[i]) + 1];
    }
    for (uint32_t b = 0; b < buckets; ++b) bucketStart[b + 1] += bucketStart[b];
    entries.resize(points.size());
    filling.assign(bucketStart.begin(), bucketStart.end() - 1);
    for (size_t i = 0; i < points.size(); ++i)
        entries[filling[BucketOf(cells[i])]++] = static_cast<uint32_t>(i);
}
