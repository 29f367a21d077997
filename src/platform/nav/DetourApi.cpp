/*
 * Holds two builds of the same calls, chosen by RECAST_BEFORE_BOX_OBSTACLES. Without it, they pass
 * straight to the library. With it, Add and Remove only record boxes and gather the tiles they
 * touch in `changed`; Update then rebuilds those tiles, and MarkLayer blocks the cells under the
 * recorded boxes as each layer is unpacked. A box added or removed therefore shows in the mesh
 * only after Update.
 */
#include "platform/nav/DetourApi.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourTileCacheBuilder.h>

#include <algorithm>
#include <cmath>

namespace DetourApi {

#ifndef RECAST_BEFORE_BOX_OBSTACLES

dtStatus FindNearestPoly(const dtNavMeshQuery& query, const float* center, const float* extents,
                         const dtQueryFilter* filter, dtPolyRef* ref, float* nearest,
                         bool* overPoly) {
    return query.findNearestPoly(center, extents, filter, ref, nearest, overPoly);
}

bool AddSpan(rcContext* context, rcHeightfield& solid, int x, int z, unsigned short bottom,
             unsigned short top, unsigned char area, int mergeClimb) {
    return rcAddSpan(context, solid, x, z, bottom, top, area, mergeClimb);
}

dtStatus TileCacheBoxes::Add(dtTileCache& cache, const float* center, const float* halfExtents,
                             float yaw, dtObstacleRef* ref) {
    return cache.addBoxObstacle(center, halfExtents, yaw, ref);
}

dtStatus TileCacheBoxes::Remove(dtTileCache& cache, dtObstacleRef ref) {
    return cache.removeObstacle(ref);
}

dtStatus TileCacheBoxes::Update(dtTileCache& cache, dtNavMesh* mesh, bool& done) {
    return cache.update(0, mesh, &done);
}

// The cache marks its own box obstacles here, so the compressor's call has nothing to add.
void TileCacheBoxes::MarkLayer(const unsigned char*, unsigned char*) const {}

#else

dtStatus FindNearestPoly(const dtNavMeshQuery& query, const float* center, const float* extents,
                         const dtQueryFilter* filter, dtPolyRef* ref, float* nearest,
                         bool* overPoly) {
    const dtStatus status = query.findNearestPoly(center, extents, filter, ref, nearest);
    *overPoly = false;
    // A search can succeed and still find no polygon, leaving the reference zero, so both are
    // checked before the polygon is used.
    if (dtStatusSucceed(status) && *ref) {
        float closest[3];
        query.closestPointOnPoly(*ref, center, closest, overPoly);
    }
    return status;
}

bool AddSpan(rcContext* context, rcHeightfield& solid, int x, int z, unsigned short bottom,
             unsigned short top, unsigned char area, int mergeClimb) {
    rcAddSpan(context, solid, x, z, bottom, top, area, mergeClimb);
    return true;
}

dtStatus TileCacheBoxes::Add(dtTileCache& cache, const float* center, const float* halfExtents,
                             float yaw, dtObstacleRef* ref) {
    marking = &cache;
    cellSize = cache.getParams()->cs;
    cellHeight = cache.getParams()->ch;
    Box box{};
    dtVcopy(box.center, center);
    dtVcopy(box.halfExtents, halfExtents);
    const float cosHalf = std::cos(0.5f * yaw);
    const float sinHalf = std::sin(-0.5f * yaw);
    // By the double-angle formulas these two are -sin(yaw)/2 and cos(yaw)/2: a quarter turn gives
    // about -0.5 and 0. MarkLayer doubles its offsets to make up for the halves.
    box.rotation[0] = cosHalf * sinHalf;
    box.rotation[1] = cosHalf * cosHalf - 0.5f;
    // The tiles the newer cache rebuilds for it: those within the box's reach when turned.
    const float reach = 1.41f * std::max(halfExtents[0], halfExtents[2]);
    // Half extents of 1 and 0.5 give a reach of 1.41 on both x and z, whatever the yaw. Height
    // needs no widening, since a turn about y leaves it alone.
    const float low[3] = {center[0] - reach, center[1] - halfExtents[1], center[2] - reach};
    const float high[3] = {center[0] + reach, center[1] + halfExtents[1], center[2] + reach};
    constexpr int kMostTouched = 8;  // DT_MAX_TOUCHED_TILES
    dtCompressedTileRef touched[kMostTouched];
    int touchedCount = 0;
    cache.queryTiles(low, high, touched, &touchedCount, kMostTouched);
    box.touched.assign(touched, touched + touchedCount);
    // Being a set, this holds a tile once even when several boxes lie over it, so one Update
    // rebuilds it once.
    changed.insert(box.touched.begin(), box.touched.end());
    *ref = ++lastRef;
    boxes.emplace(*ref, std::move(box));
    return DT_SUCCESS;
}

dtStatus TileCacheBoxes::Remove(dtTileCache&, dtObstacleRef ref) {
    const auto found = boxes.find(ref);
    if (found == boxes.end()) return DT_FAILURE | DT_INVALID_PARAM;
    // The mesh still has the hole of the removed box, so its tiles need rebuilding too. They are
    // copied before the erase, which destroys the list.
    changed.insert(found->second.touched.begin(), found->second.touched.end());
    boxes.erase(found);
    return DT_SUCCESS;
}

dtStatus TileCacheBoxes::Update(dtTileCache& cache, dtNavMesh* mesh, bool& done) {
    // A failure returns with `changed` intact and `done` untouched, so the next Update goes
    // through all these tiles again, including those already rebuilt.
    for (const dtCompressedTileRef tile : changed)
        if (dtStatus status = cache.buildNavMeshTile(tile, mesh); dtStatusFailed(status))
            return status;
    changed.clear();
    done = true;
    return DT_SUCCESS;
}

// The cells dtMarkBoxArea marks for a turned box: a cell's corner within the box grown by half a
// cell, and its floor within the box's height.
void TileCacheBoxes::MarkLayer(const unsigned char* compressed, unsigned char* grids) const {
    if (!marking || boxes.empty()) return;
    // The layer's header lies just before its compressed cells, padded to four bytes, so stepping
    // back by that size reaches it. This holds only while `compressed` points into the tile's
    // whole data block.
    const auto& header = *reinterpret_cast<const dtTileCacheLayerHeader*>(
        compressed - dtAlign4(sizeof(dtTileCacheLayerHeader)));
    const dtCompressedTileRef tile =
        marking->getTileRef(marking->getTileAt(header.tx, header.ty, header.tlayer));
    const int width = header.width, height = header.height;
    // The unpacked grids follow one another, width * height bytes each: heights first, then areas.
    const unsigned char* heights = grids;
    unsigned char* areas = grids + width * height;
    const float toCells = 1.0f / cellSize;
    const float toLevels = 1.0f / cellHeight;
    for (const auto& [ref, box] : boxes) {
        if (std::find(box.touched.begin(), box.touched.end(), tile) == box.touched.end()) continue;
        // From here on, lengths are in cells from the layer's low corner: a centre at 3 with the
        // corner at 1 and cells of 0.5 gives 4.
        const float cx = (box.center[0] - header.bmin[0]) * toCells;
        const float cz = (box.center[2] - header.bmin[2]) * toCells;
        const float reach = 1.41f * std::max(box.halfExtents[0], box.halfExtents[2]) * toCells;
        // Clamping keeps the indices inside the layer; a box wholly beside it leaves an empty
        // range, and the loops do nothing.
        const int minX = std::max(0, static_cast<int>(std::floor(cx - reach)));
        const int maxX = std::min(width - 1, static_cast<int>(std::floor(cx + reach)));
        const int minZ = std::max(0, static_cast<int>(std::floor(cz - reach)));
        const int maxZ = std::min(height - 1, static_cast<int>(std::floor(cz + reach)));
        const int minY = static_cast<int>(
            std::floor((box.center[1] - box.halfExtents[1] - header.bmin[1]) * toLevels));
        const int maxY = static_cast<int>(
            std::floor((box.center[1] + box.halfExtents[1] - header.bmin[1]) * toLevels));
        const float halfX = box.halfExtents[0] * toCells + 0.5f;
        const float halfZ = box.halfExtents[2] * toCells + 0.5f;
        for (int z = minZ; z <= maxZ; ++z) {
            for (int x = minX; x <= maxX; ++x) {
                // The doubled offset cancels the halved rotation. For an unturned box with a half
                // extent of 1 and cells of 0.5, halfX is 2.5: a cell 2 away gives 0.5 * 4 = 2 and
                // is marked, one 3 away gives 3 and is skipped.
                const float x2 = 2.0f * (static_cast<float>(x) - cx);
                const float z2 = 2.0f * (static_cast<float>(z) - cz);
                const float alongX = box.rotation[1] * x2 + box.rotation[0] * z2;
                if (alongX > halfX || alongX < -halfX) continue;
                const float alongZ = box.rotation[1] * z2 - box.rotation[0] * x2;
                if (alongZ > halfZ || alongZ < -halfZ) continue;
                const int y = heights[x + z * width];
                if (y < minY || y > maxY) continue;
                // Only the area changes, never the height, so overlapping boxes can be marked in
                // any order.
                areas[x + z * width] = DT_TILECACHE_NULL_AREA;
            }
        }
    }
}

#endif

}  // namespace DetourApi
