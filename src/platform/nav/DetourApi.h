#pragma once
// The few calls where the Recast and Detour of the desktop (Debian's, 1.5.1 and later) and of the
// browser build (the older copy in npm's recastjs, which defines RECAST_BEFORE_BOX_OBSTACLES)
// differ. The older tile cache has only cylinders for obstacles: there TileCacheBoxes keeps the
// boxes itself, marks them on a tile's cells as the cache unpacks its layer to rebuild it (the
// compressor's decompress hands it the layer), and has the tiles they lie over rebuilt, so the
// polygons come out as the newer cache makes them.

#include <recastnavigation/DetourNavMeshQuery.h>
#include <recastnavigation/DetourTileCache.h>
#include <recastnavigation/Recast.h>

#include <map>
#include <set>
#include <vector>

namespace DetourApi {

// dtNavMeshQuery::findNearestPoly, with whether `center` lies over the polygon found.
dtStatus FindNearestPoly(const dtNavMeshQuery& query, const float* center, const float* extents,
                         const dtQueryFilter* filter, dtPolyRef* ref, float* nearest,
                         bool* overPoly);

// rcAddSpan; the older one cannot report a failure.
bool AddSpan(rcContext* context, rcHeightfield& solid, int x, int z, unsigned short bottom,
             unsigned short top, unsigned char area, int mergeClimb);

// The box obstacles of one tile cache: dtTileCache::addBoxObstacle, removeObstacle and update.
class TileCacheBoxes {
public:
    // A box turned by `yaw` radians about y.
    dtStatus Add(dtTileCache& cache, const float* center, const float* halfExtents, float yaw,
                 dtObstacleRef* ref);
    dtStatus Remove(dtTileCache& cache, dtObstacleRef ref);
    // One step of the cache's update; `done` once every change is in the mesh.
    dtStatus Update(dtTileCache& cache, dtNavMesh* mesh, bool& done);

    // Called by the cache's compressor as it unpacks a layer: `compressed` as decompress is given
    // it, `grids` the cells it unpacked. Marks the boxes over the layer's tile as unwalkable.
    void MarkLayer(const unsigned char* compressed, unsigned char* grids) const;

private:
#ifdef RECAST_BEFORE_BOX_OBSTACLES
    struct Box {
        float center[3];
        float halfExtents[3];
        float rotation[2];  // as dtTileCache keeps a turned box: the halves of cos and sin of yaw
        std::vector<dtCompressedTileRef> touched;
    };
    float cellSize = 0, cellHeight = 0;
    std::map<dtObstacleRef, Box> boxes;
    dtObstacleRef lastRef = 0;
    dtTileCache* marking = nullptr;         // the cache whose layers are marked
    std::set<dtCompressedTileRef> changed;  // tiles to rebuild
#endif
};

}  // namespace DetourApi
