/*
 * Cuts the floor into square tiles, has Recast turn each into layers, and lets a Detour tile cache
 * make navigation polygons from them. BuildLayers comes first: it fills the cache but leaves the
 * mesh without polygons. Change then queues boxes and rebuilds the tiles they touch, and
 * BuildRemainingTiles makes those the mesh still lacks. Fixed obstacles are cut into the stored
 * layers for good, whereas boxes are marked on a layer each time it is unpacked, so they can go
 * again without another Recast run.
 */
#include "platform/nav/NavTileCache.h"

#include <recastnavigation/DetourCommon.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/DetourNavMeshBuilder.h>
#include <recastnavigation/DetourTileCacheBuilder.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <thread>

#include "platform/nav/DetourApi.h"

namespace {

constexpr int kTileCells = 48;  // cells along a tile's side
// The tile cache takes 64 obstacle requests and 64 tiles to rebuild at a time, and an obstacle
// touches at most 8 tiles: 8 requests at a time never lose a tile.
constexpr int kRequestsPerUpdate = 8;

// The layers are small and live in memory only: a plain copy stands in for compression. An
// unpacked layer gets the boxes marked where the tile cache cannot mark them itself.
struct PlainCopy final : dtTileCacheCompressor {
    explicit PlainCopy(const DetourApi::TileCacheBoxes& marked) : boxes(marked) {}
    int maxCompressedSize(const int bufferSize) override { return bufferSize; }
    dtStatus compress(const unsigned char* buffer, const int bufferSize, unsigned char* compressed,
                      const int maxCompressedSize, int* compressedSize) override {
        return Copy(buffer, bufferSize, compressed, maxCompressedSize, compressedSize);
    }
    dtStatus decompress(const unsigned char* compressed, const int compressedSize,
                        unsigned char* buffer, const int maxBufferSize, int* bufferSize) override {
        const dtStatus status = Copy(compressed, compressedSize, buffer, maxBufferSize, bufferSize);
        // Marks go into the unpacked buffer only. The stored layer keeps its unmarked floor, so
        // once a box is removed, unpacking the layer again brings back the cells it covered.
        if (dtStatusSucceed(status)) boxes.MarkLayer(compressed, buffer);
        return status;
    }
    static dtStatus Copy(const unsigned char* from, int size, unsigned char* to, int room,
                         int* copied) {
        // Too little room fails before anything is written, so neither the buffer nor the reported
        // size changes.
        if (size > room) return DT_FAILURE | DT_BUFFER_TOO_SMALL;
        std::memcpy(to, from, static_cast<size_t>(size));
        *copied = size;
        return DT_SUCCESS;
    }
    const DetourApi::TileCacheBoxes& boxes;
};

// Gives polygons the flag that path queries can filter on. Recast's walkable area and the tile
// cache's have the same value, so areas pass through the layers without translation; a polygon of
// another area gets no flags.
struct WalkableFlags final : dtTileCacheMeshProcess {
    void process(dtNavMeshCreateParams* params, unsigned char* polyAreas,
                 unsigned short* polyFlags) override {
        for (int i = 0; i < params->polyCount; ++i)
            polyFlags[i] = polyAreas[i] == DT_TILECACHE_WALKABLE_AREA ? kNavWalkableFlag : 0;
    }
};

struct DetourFree {
    void operator()(unsigned char* data) const { dtFree(data); }
};

struct LayerData {
    std::unique_ptr<unsigned char, DetourFree> data;  // the tile cache frees what it takes
    int size = 0;
};

// The tile cache tests a cell's corner against a box grown by half a cell; moved and shrunk by
// half a cell, `box` has the cells whose centre lies in it marked, as Recast marks.
NavUprightBox AsMarked(const NavUprightBox& box, float cellSize) {
    // With cells of 0.1, a box from 0.5 to 1.5 becomes one from 0.5 to 1.4. Grown by 0.05 it takes
    // cell corners from 0.45 to 1.45, which are the cells with centres from 0.5 to 1.5.
    const float half = 0.5f * cellSize;
    // A half extent smaller than half a cell stops at zero: 0.03 with cells of 0.1 would otherwise
    // become -0.02.
    return {box.center - glm::vec3(half, 0, half),
            {std::max(0.0f, box.halfExtents.x - half), box.halfExtents.y,
             std::max(0.0f, box.halfExtents.z - half)},
            box.yaw};
}

// The number of bits needed to tell n things apart: 1 gives 0, 5 gives 3 and 8 gives 3.
int Log2Ceil(unsigned int n) {
    int bits = 0;
    while ((1u << bits) < n) ++bits;
    return bits;
}

}  // namespace

// What the tile cache calls back into. It keeps plain pointers to these members, so they must stay
// at one address and outlive it. The compressor refers to the same boxes that AddBox and
// UpdateUntilDone work on, which is how a queued box reaches an unpacked layer.
struct NavTileCache::Glue {
    dtTileCacheAlloc alloc;
    DetourApi::TileCacheBoxes boxes;
    PlainCopy compressor{boxes};
    WalkableFlags flags;
};

namespace {

// Recast's build of the floor's tiles, each with a border wide enough for erosion to see past its
// edges. Tiles with the same floor cells and no fixed obstacle near (all but the edge tiles of a
// plain floor) come out the same, so Recast builds each such set of cells once.
class TileLayerBuilder {
public:
    TileLayerBuilder(const std::vector<std::array<glm::vec3, 4>>& floors, const rcConfig& grid,
                     const std::vector<NavObstacleOutline>& fixed, float agentHeight,
                     dtTileCacheCompressor& compressor)
        : floors(floors),
          grid(grid),
          fixed(fixed),
          agentHeight(agentHeight),
          compressor(compressor) {}

    // Every tile's layers, in tile order; none where a tile has no floor. Tiles of identical
    // floor and no fixed obstacle share one Recast run, and the distinct runs, most of a level's
    // first build, go on as many cores as there are (up to four); placing and compressing the
    // layers stays in order.
    bool BuildAll(int tilesX, int tilesZ, std::vector<LayerData>& out) {
        struct Tile {
            int tx, tz;
            rcConfig cfg;
            size_t run;
        };
        std::vector<Tile> tiles;
        // Each run is one distinct piece of Recast work, and several tiles may point at the same
        // one. Two plain tiles followed by one near a wall make runs 0 and 1, with the tiles
        // pointing at 0, 0 and 1.
        std::vector<Run> runs;
        std::map<std::vector<uint32_t>, size_t> shared;
        for (int tz = 0; tz < tilesZ; ++tz) {
            for (int tx = 0; tx < tilesX; ++tx) {
                const rcConfig cfg = TileConfig(tx, tz);
                std::vector<uint32_t> cells;  // x, z and height, 8, 8 and 16 bits
                // Cell positions count from the tile's own corner and heights from the grid's
                // common bottom, so equal lists mean equal floors wherever the tiles lie. The
                // border's cells are in the list too, since erosion depends on them. Eight bits a
                // side need a tile grid of at most 256 cells.
                ForEachFloorCell(floors, cfg, [&](int x, int z, int top) {
                    cells.push_back(static_cast<uint32_t>(x) | static_cast<uint32_t>(z) << 8 |
                                    static_cast<uint32_t>(top) << 16);
                    return true;
                });
                if (cells.empty()) continue;
                size_t run = runs.size();
                // A tile near a fixed obstacle gets its own run and is left out of the map;
                // otherwise a later tile with the same floor would inherit the hole cut here.
                if (!NearFixed(cfg)) {
                    // The map copies the key, so the cells can still be moved into the run below
                    // when this floor is new.
                    const auto [at, added] = shared.try_emplace(cells, run);
                    run = at->second;
                    if (!added) {
                        tiles.push_back({tx, tz, cfg, run});
                        continue;
                    }
                }
                runs.push_back({cfg, std::move(cells), {}, false});
                tiles.push_back({tx, tz, cfg, run});
            }
        }
        // Runs start only once the list is complete, because the threads hold references into it
        // that a growing vector would break.
        RecastAll(runs);
        for (const Tile& tile : tiles) {
            const Run& run = runs[tile.run];
            // One failed run or layer fails the whole build; `out` may then already hold the
            // layers of earlier tiles.
            if (!run.built || !Emit(run.layers, tile.tx, tile.tz, tile.cfg, out)) return false;
        }
        return true;
    }

private:
    struct Layer {
        dtTileCacheLayerHeader header{};  // all but the tile's place
        std::vector<unsigned char> heights, areas, cons;
    };
    // One Recast run over a tile's floor cells, and what it made.
    struct Run {
        // The configuration of the first tile that asked for this run. Its x and z bounds do not
        // suit the other tiles, so Emit sets those afresh from each tile's own configuration.
        rcConfig cfg;
        std::vector<uint32_t> cells;
        std::vector<Layer> layers;
        bool built;
    };

    void RecastAll(std::vector<Run>& runs) const {
        // The counter hands each index to exactly one thread, and a thread writes only to the run
        // it drew, so the runs need no lock. Joining the helpers makes their results visible to
        // the caller.
        std::atomic<size_t> next{0};
        auto work = [&] {
            rcContext context(false);  // one each: a context is not shared between threads
            for (size_t i = next++; i < runs.size(); i = next++)
                runs[i].built = Recast(context, runs[i].cfg, runs[i].cells, runs[i].layers);
        };
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
        work();  // the page has one thread
#else
        // The core count may be reported as 0, which counts as one. The calling thread works too,
        // so helpers start at 1: three runs on eight cores use two helpers, and there are never
        // more than three.
        const size_t cores = std::max(1u, std::thread::hardware_concurrency());
        std::vector<std::thread> helpers;
        for (size_t i = 1; i < std::min({runs.size(), cores, size_t{4}}); ++i)
            helpers.emplace_back(work);
        work();
        for (std::thread& helper : helpers) helper.join();
#endif
    }

    // The tile's grid with its border on all sides; the vertical bounds stay those of the whole
    // floor. With a radius of 3 cells the border is 6 and the grid 60 cells wide. At a cell size
    // of 0.1, tile 1 starts 4.2 from the origin, and its inner part runs from 4.8 to 9.6.
    rcConfig TileConfig(int tx, int tz) const {
        rcConfig cfg = grid;
        cfg.tileSize = kTileCells;
        cfg.borderSize = grid.walkableRadius + 3;
        cfg.width = cfg.height = kTileCells + 2 * cfg.borderSize;
        cfg.bmin[0] = grid.bmin[0] + static_cast<float>(tx * kTileCells - cfg.borderSize) * grid.cs;
        cfg.bmin[2] = grid.bmin[2] + static_cast<float>(tz * kTileCells - cfg.borderSize) * grid.cs;
        cfg.bmax[0] = cfg.bmin[0] + static_cast<float>(cfg.width) * grid.cs;
        cfg.bmax[2] = cfg.bmin[2] + static_cast<float>(cfg.height) * grid.cs;
        return cfg;
    }

    // Compares bounding rectangles, border included, with an outline's y being world z. Height is
    // ignored and touching counts, so the answer may be yes for an obstacle that cuts nothing.
    // That costs an extra run but never shares a wrong one.
    bool NearFixed(const rcConfig& cfg) const {
        return std::any_of(fixed.begin(), fixed.end(), [&](const NavObstacleOutline& obstacle) {
            glm::vec2 lo(std::numeric_limits<float>::max());
            glm::vec2 hi(std::numeric_limits<float>::lowest());
            for (const glm::vec2& p : obstacle.outline) {
                lo = glm::min(lo, p);
                hi = glm::max(hi, p);
            }
            return hi.x >= cfg.bmin[0] && lo.x <= cfg.bmax[0] && hi.y >= cfg.bmin[2] &&
                   lo.y <= cfg.bmax[2];
        });
    }

    bool Recast(rcContext& context, const rcConfig& cfg, const std::vector<uint32_t>& cells,
                std::vector<Layer>& layers) const {
        RecastPtr<rcHeightfield> solid(rcAllocHeightfield());
        if (!solid || !rcCreateHeightfield(&context, *solid, cfg.width, cfg.height, cfg.bmin,
                                           cfg.bmax, cfg.cs, cfg.ch))
            return false;
        // A floor cell becomes a span that begins and ends at its top. Where floors lie above one
        // another, the headroom is therefore measured from one top to the next.
        for (const uint32_t cell : cells) {
            const auto y = static_cast<unsigned short>(cell >> 16);
            if (!DetourApi::AddSpan(&context, *solid, static_cast<int>(cell & 0xff),
                                    static_cast<int>((cell >> 8) & 0xff), y, y, RC_WALKABLE_AREA,
                                    cfg.walkableClimb))
                return false;
        }
        // Takes walkability from a floor with another too close above it: at a walkable height of
        // 40 cells, a gap of 39 blocks the lower one. The compact field copies the areas, so this
        // must come first.
        rcFilterWalkableLowHeightSpans(&context, cfg.walkableHeight, *solid);
        RecastPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
        if (!chf || !rcBuildCompactHeightfield(&context, cfg.walkableHeight, cfg.walkableClimb,
                                               *solid, *chf))
            return false;
        solid.reset();
        // Obstacles are cut before the erosion below, so that paths keep the agent's radius from
        // them as from the floor's edge. In a run shared between tiles no outline is within reach,
        // and this marks nothing.
        for (const NavObstacleOutline& obstacle : fixed) {
            std::vector<float> poly;
            for (const glm::vec2& p : obstacle.outline)
                poly.insert(poly.end(), {p.x, obstacle.bottom, p.y});
            // The height range decides what is cut, not the y of the points. For an agent 2 high,
            // a box whose bottom is at 1.5 blocks floor from -0.5 up, while one at 2.5 leaves a
            // floor at 0 open.
            rcMarkConvexPolyArea(&context, poly.data(), static_cast<int>(obstacle.outline.size()),
                                 obstacle.bottom - agentHeight, obstacle.top, RC_NULL_AREA, *chf);
        }
        RecastPtr<rcHeightfieldLayerSet> set(rcAllocHeightfieldLayerSet());
        // The erosion runs inside this condition and has to precede the layers, which copy the
        // areas as they stand. Passing the border size leaves the border out of them, so a layer
        // is 48 cells a side.
        if (!rcErodeWalkableArea(&context, cfg.walkableRadius, *chf) || !set ||
            !rcBuildHeightfieldLayers(&context, *chf, cfg.borderSize, cfg.walkableHeight, *set))
            return false;
        for (int i = 0; i < set->nlayers; ++i) {
            const rcHeightfieldLayer& from = set->layers[i];
            // Copied out because the layer set is freed on return. Only heights are taken from its
            // bounds; the horizontal ones belong to a single tile.
            Layer& layer = layers.emplace_back();
            dtTileCacheLayerHeader& header = layer.header;
            header.magic = DT_TILECACHE_MAGIC;
            header.version = DT_TILECACHE_VERSION;
            header.tlayer = i;
            header.bmin[1] = from.bmin[1];
            header.bmax[1] = from.bmax[1];
            header.width = static_cast<unsigned char>(from.width);
            header.height = static_cast<unsigned char>(from.height);
            header.minx = static_cast<unsigned char>(from.minx);
            header.maxx = static_cast<unsigned char>(from.maxx);
            header.miny = static_cast<unsigned char>(from.miny);
            header.maxy = static_cast<unsigned char>(from.maxy);
            header.hmin = static_cast<unsigned short>(from.hmin);
            header.hmax = static_cast<unsigned short>(from.hmax);
            const size_t size = static_cast<size_t>(from.width) * static_cast<size_t>(from.height);
            layer.heights.assign(from.heights, from.heights + size);
            layer.areas.assign(from.areas, from.areas + size);
            layer.cons.assign(from.cons, from.cons + size);
        }
        return true;
    }

    // The layers placed at tile (tx, tz), inside the border as Recast places them.
    bool Emit(const std::vector<Layer>& layers, int tx, int tz, const rcConfig& cfg,
              std::vector<LayerData>& out) {
        const float border = static_cast<float>(cfg.borderSize) * cfg.cs;
        for (const Layer& layer : layers) {
            // A copy, since other tiles may place the same layer elsewhere.
            dtTileCacheLayerHeader header = layer.header;
            header.tx = tx;
            header.ty = tz;
            header.bmin[0] = cfg.bmin[0] + border;
            header.bmin[2] = cfg.bmin[2] + border;
            header.bmax[0] = cfg.bmax[0] - border;
            header.bmax[2] = cfg.bmax[2] - border;
            unsigned char* data = nullptr;
            int size = 0;
            if (dtStatusFailed(dtBuildTileCacheLayer(&compressor, &header, layer.heights.data(),
                                                     layer.areas.data(), layer.cons.data(), &data,
                                                     &size)))
                return false;
            // The buffer gets an owner at once, so a later failure still frees it.
            out.push_back({std::unique_ptr<unsigned char, DetourFree>(data), size});
        }
        return true;
    }

    // Held by reference, so these must outlive the builder. The worker threads read them at the
    // same time, and nothing may change them during BuildAll.
    const std::vector<std::array<glm::vec3, 4>>& floors;
    const rcConfig& grid;
    const std::vector<NavObstacleOutline>& fixed;
    float agentHeight;
    dtTileCacheCompressor& compressor;
};

}  // namespace

NavTileCache::NavTileCache() : glue(std::make_unique<Glue>()) {}

NavTileCache::~NavTileCache() {
    // The cache goes before the glue it points to, which as a member is destroyed only after this
    // body. A build that stopped halfway also leaves its parts to be freed here.
    dtFreeTileCache(cache);
    dtFreeNavMesh(navMesh);
}

bool NavTileCache::BuildLayers(const std::vector<std::array<glm::vec3, 4>>& floors,
                               const rcConfig& cfg, const NavMeshSettings& settings,
                               const std::vector<NavObstacleOutline>& fixed, int obstacleCapacity) {
    // Rounded up, so a partly covered last tile counts: 100 cells make 3 tiles.
    const int tilesX = (cfg.width + kTileCells - 1) / kTileCells;
    const int tilesZ = (cfg.height + kTileCells - 1) / kTileCells;
    TileLayerBuilder builder(floors, cfg, fixed, settings.agentHeight, glue->compressor);
    std::vector<LayerData> layers;
    // No layers at all means that no walkable floor was left, for instance a strip too narrow for
    // the agent, and counts as failure.
    if (!builder.BuildAll(tilesX, tilesZ, layers) || layers.empty()) return false;
    const auto tileCount = static_cast<int>(layers.size());
    dtTileCacheParams params{};
    dtVcopy(params.orig, cfg.bmin);
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.width = params.height = kTileCells;
    // These three are in world units here, whereas the fields of the same names in rcConfig count
    // cells.
    params.walkableHeight = settings.agentHeight;
    params.walkableRadius = settings.agentRadius;
    params.walkableClimb = settings.agentMaxClimb;
    params.maxSimplificationError = cfg.maxSimplificationError;
    params.maxTiles = tileCount;
    params.maxObstacles = obstacleCapacity;
    cache = dtAllocTileCache();
    if (!cache ||
        dtStatusFailed(cache->init(&params, &glue->alloc, &glue->compressor, &glue->flags)))
        return false;
    for (LayerData& layer : layers) {
        // The cache owns the data only once this succeeds. Until the release below, the layer's
        // own pointer frees it, so no path frees it twice or leaks it.
        if (dtStatusFailed(
                cache->addTile(layer.data.get(), layer.size, DT_COMPRESSEDTILE_FREE_DATA, nullptr)))
            return false;
        static_cast<void>(layer.data.release());  // the cache frees it from now on
    }

    // Refs hold a tile, a polygon and a salt in 32 bits; the salt needs at least 10.
    dtNavMeshParams meshParams{};
    // The origin and tile size must match the cache's, since both find tiles by the same tile
    // coordinates.
    dtVcopy(meshParams.orig, cfg.bmin);
    meshParams.tileWidth = meshParams.tileHeight = static_cast<float>(kTileCells) * cfg.cs;
    meshParams.maxTiles = tileCount;
    // Tile and polygon share 22 bits, which leaves the salt 10. With 100 tiles, 7 bits name the
    // tile and 15 the polygon, allowing 32768 polygons in each.
    meshParams.maxPolys = 1 << std::max(0, 22 - Log2Ceil(static_cast<unsigned>(tileCount)));
    navMesh = dtAllocNavMesh();
    return navMesh && dtStatusSucceed(navMesh->init(&meshParams));
}

bool NavTileCache::Marks(const rcConfig& cfg, const NavUprightBox& box) {
    // The tile cache's own bounds of a turned box.
    const NavUprightBox marked = AsMarked(box, cfg.cs);
    // The factor, about the square root of 2, covers the longer side at any yaw.
    const float reach = 1.41f * std::max(marked.halfExtents.x, marked.halfExtents.z);
    const float tileWidth = static_cast<float>(kTileCells) * cfg.cs;
    // Counts the tiles touched along one axis. With tiles 4.8 wide, a box at 4.7 reaching 1 each
    // way spans 3.7 to 5.7 and touches 2; one at 4.8 reaching 5 touches 4 and is refused.
    const auto Tiles = [&](float at, float origin) {
        return std::floor((at + reach - origin) / tileWidth) -
               std::floor((at - reach - origin) / tileWidth) + 1;
    };
    // Two by two tiles leave room for two layers in each within the limit of 8. Only the grid is
    // needed, so this can be asked before the layers exist.
    return Tiles(marked.center.x, cfg.bmin[0]) <= 2 && Tiles(marked.center.z, cfg.bmin[2]) <= 2;
}

bool NavTileCache::AddBox(const NavUprightBox& box, dtObstacleRef& ref) {
    const NavUprightBox marked = AsMarked(box, cache->getParams()->cs);
    const float center[3] = {marked.center.x, marked.center.y, marked.center.z};
    const float extents[3] = {marked.halfExtents.x, marked.halfExtents.y, marked.halfExtents.z};
    return dtStatusSucceed(glue->boxes.Add(*cache, center, extents, marked.yaw, &ref));
}

bool NavTileCache::UpdateUntilDone() {
    // One update may do just part of the pending work, so it is repeated until the cache reports
    // that it is done. A failure ends it at once, with the tiles rebuilt so far left as they are.
    for (bool done = false; !done;)
        if (dtStatusFailed(glue->boxes.Update(*cache, navMesh, done))) return false;
    return true;
}

bool NavTileCache::Change(const std::vector<dtObstacleRef>& removed,
                          const std::vector<NavUprightBox>& added,
                          std::vector<dtObstacleRef>& refs) {
    int queued = 0;
    // Makes room before a request rather than after one: with 20 requests the queue is worked off
    // before the 9th and the 17th, and the call at the end handles the last 4.
    const auto Room = [&] {
        if (queued < kRequestsPerUpdate) return true;
        queued = 0;
        return UpdateUntilDone();
    };
    for (const dtObstacleRef ref : removed) {
        if (!Room() || dtStatusFailed(glue->boxes.Remove(*cache, ref))) return false;
        ++queued;
    }
    for (const NavUprightBox& box : added) {
        dtObstacleRef ref = 0;
        if (!Room() || !AddBox(box, ref)) return false;
        // Appended in the order of `added`, after whatever `refs` already holds, so the caller can
        // match refs to boxes by position. After a failure it lists just the boxes queued until
        // then.
        refs.push_back(ref);
        ++queued;
    }
    return UpdateUntilDone();
}

bool NavTileCache::BuildRemainingTiles() {
    const dtNavMesh& built = *navMesh;
    for (int i = 0; i < cache->getTileCount(); ++i) {
        const dtCompressedTile* tile = cache->getTile(i);
        // Skips unused slots and the tiles that Change has already put into the mesh. Adding the
        // boxes first thus saves building the tiles under them twice. A tile left with no polygons
        // is not in the mesh and is simply tried again.
        if (!tile->header ||
            built.getTileAt(tile->header->tx, tile->header->ty, tile->header->tlayer))
            continue;
        if (dtStatusFailed(cache->buildNavMeshTile(cache->getTileRef(tile), navMesh))) return false;
    }
    return true;
}

int NavTileCache::PolygonCount() const {
    // Read through a const reference because Detour makes only the const overload of getTile
    // public.
    const dtNavMesh& built = *navMesh;
    int count = 0;
    // Goes over every slot the mesh has room for; one without a header holds no tile. The mesh
    // must exist, so this needs a successful BuildLayers.
    for (int i = 0; i < built.getMaxTiles(); ++i)
        if (const dtMeshTile* tile = built.getTile(i); tile->header)
            count += tile->header->polyCount;
    return count;
}
