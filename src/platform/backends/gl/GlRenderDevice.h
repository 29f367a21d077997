#pragma once
// The OpenGL 3.3 core back-end of the renderer (functions through libepoxy, so GLX and EGL
// contexts serve alike). Needs a current context for its whole life; GPU meshes are made on
// first use per primitive (capsules per aspect, round shapes per number of segments) and kept.
// Edges are smoothed by the context's multisampling, else by the device's own (GlEdgeSmoothing).
// Where they are smoothed by the blending pass (a software rasteriser), the still part of the
// scene is kept drawn between frames (GlStillLayer) and a frame draws only what moves.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/backends/gl/GlEdgeSmoothing.h"
#include "platform/backends/gl/GlShaders.h"
#include "platform/backends/gl/GlShadowMap.h"
#include "platform/backends/gl/GlStillLayer.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/RenderList.h"
#include "platform/render/ScreenTiles.h"

class Renderer;
class UiAtlas;

class GlRenderDevice final : public RenderDevice {
public:
    // Multisamples `mostSamples` per pixel where the context's own buffer has no samples (0:
    // smooths edges by a blending pass instead). Throws std::runtime_error when the context is
    // older than 3.3 or a shader fails.
    explicit GlRenderDevice(const UiAtlas& atlas, int mostSamples = 4);
    ~GlRenderDevice() override;

    // The atlas of the game's fonts and sprites. Needs no context, so it can be made on another
    // thread while the window opens; throws std::runtime_error when a font cannot be read.
    static std::unique_ptr<UiAtlas> BuildAtlas();
    // The renderer for `surface`; throws std::runtime_error when the device cannot start.
    static std::unique_ptr<Renderer> CreateRenderer(RenderSurface& surface,
                                                    std::unique_ptr<UiAtlas> atlas);

    void Draw(const RenderList& frame) override;
    void ReadPixels(int width, int height, std::vector<uint8_t>& rgbaBottomUp) override;

    // Whether edges are smoothed by blending them in a pass of their own, for want of samples.
    bool blendsEdges() const { return smoothing && !smoothing->multisampled(); }
    // Whether the last frame drew only what moves over the kept still layer, and whether it
    // drew that layer anew first.
    bool drewOverStillLayer() const { return overStillLayer; }
    bool redrewStillLayer() const { return stillLayerRedrawn; }

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
    };
    struct MeshProgram {
        unsigned id = 0;
        int viewProjection = -1, extrude = -1, viewport = -1, toLight = -1, direct = -1, sky = -1,
            ground = -1, shadowMap = -1, shadow = -1, movingShadow = -1, shadowStrength = -1,
            pattern = -1, patternRepeat = -1;
        uint64_t frame = 0;  // the frame its uniforms were last set for
    };
    struct QuadProgram {
        unsigned id = 0;
        int viewProjection = -1, atlas = -1;
    };
    // What the mesh shader reads per instance (attributes 3 to 12).
    struct Instance {
        glm::mat4 model{1.0f};
        glm::mat3 normalMatrix{1.0f};
        glm::vec4 color{1.0f};
        glm::vec4 surface{0.0f};  // lit (0 or 1), metres a pattern tile, 0, 0
        glm::vec4 patternColor{0.0f};
    };
    // Consecutive instances of one mesh, drawn at once.
    struct Batch {
        MeshKey mesh;
        MaterialPattern pattern = MaterialPattern::None;
        size_t first = 0, count = 0;
    };

    const GpuMesh& MeshFor(const MeshKey& key);
    // Appends the instance to the last batch when `join` and the mesh and pattern are the same.
    void AddInstance(const MeshKey& key, MaterialPattern pattern, const Instance& instance,
                     bool join);
    // With `stillFirst`, the still opaque meshes' batches come before the moving ones'.
    void CollectInstances(const RenderList& frame, bool stillFirst);
    void MakePatternTextures();
    // Batches [first, end) into `map` as the frame's sun sees them.
    void DrawShadowMap(GlShadowMap& map, size_t firstBatch, size_t endBatch,
                       const RenderList& frame);
    // Whether this frame draws over the still layer: where edges are blended, once the still
    // part is the one the layer holds, or has stayed the same since the last frame.
    bool UseStillLayer(const RenderList& frame);
    // The bound framebuffer cleared to the frame's colour, depth 1 and stencil 0, over the
    // frame's viewport.
    void ClearFrame(const RenderList& frame);
    // The whole scene into the frame's buffer (smoothed onto the screen where the device
    // smooths edges).
    void DrawWholeScene(const RenderList& frame);
    // The still layer (drawn anew where it no longer holds the frame's), then what moves over it.
    void DrawOverStillLayer(const RenderList& frame);
    void DrawStillLayer(const RenderList& frame);
    // The opaque batches from `firstBatch`, the ground quads, the transparent meshes, the
    // outlines and the world quads, into the bound framebuffer over its depth.
    void DrawScene(size_t firstBatch, const RenderList& frame);
    // The tiles the moving part of the frame draws over, those its casters' shadows reach, and
    // how those split between the frame's buffer and the window.
    void MarkMovingTiles(const RenderList& frame);
    // The mesh program for `pattern` in this frame, in use, with the frame's uniforms set and the
    // pattern's image bound.
    MeshProgram& UseMeshProgram(MaterialPattern pattern, const RenderList& frame);
    void SetMeshUniforms(const MeshProgram& program, const RenderList& frame);
    void DrawBatch(const Batch& batch);
    // Batches [first, end), each through the program of its pattern.
    void DrawMeshes(size_t firstBatch, size_t endBatch, const RenderList& frame);
    // The quad program in use with the atlas bound.
    void UseQuadProgram();
    void DrawOutlines(const RenderList& frame);
    void UploadQuads(const RenderList& frame);
    void DrawQuads(size_t firstCorner, size_t corners, const glm::mat4& viewProjection);

    // Plain and patterned, each without and with shadows, for each MeshLayer (GlShaders::Mesh),
    // linked on first use.
    std::array<MeshProgram, 12> meshPrograms;
    MeshProgram* mesh = nullptr;         // the one in use
    MeshLayer layer = MeshLayer::Whole;  // what the mesh programs draw
    uint64_t framesDrawn = 0;
    QuadProgram quad;
    std::unique_ptr<GlShadowMap> shadowMap;      // of every caster, or of the still ones
    std::unique_ptr<GlEdgeSmoothing> smoothing;  // null where the context multisamples
    // Where edges are blended: the kept still part, the moving casters' map, and what the
    // frame's moving part covers.
    std::unique_ptr<GlStillLayer> stillLayer;
    std::unique_ptr<GlShadowMap> movingShadowMap;
    ScreenTiles movingTiles, movingShadowTiles;
    ScreenTiles sceneShadowTiles, windowShadowTiles;  // the moving shadows, split
    ScreenTiles changedTiles;  // where the frame's buffer differs from the layer
    uint64_t lastStillKey = 0;
    float stillFloor = 0;  // the lowest still caster, where moving casters' shadows end
    bool overStillLayer = false, stillLayerRedrawn = false;
    std::map<MeshKey, GpuMesh> meshes;
    unsigned atlasTexture = 0;
    struct PatternTexture {
        unsigned id = 0;
        glm::vec2 repeat{1.0f};  // images per tile
    };
    std::array<PatternTexture, 4> patternTextures;  // by MaterialPattern, none for None
    unsigned quadVao = 0, quadVbo = 0, quadEbo = 0;
    size_t quadVboCorners = 0, quadEboQuads = 0;
    unsigned instanceVbo = 0;
    size_t instanceVboCount = 0;
    // Kept between frames so that a steady frame allocates nothing. The batches of the opaque
    // meshes come first, then those of the transparent ones, the outline masks and the fills
    // (one instance each).
    std::vector<Instance> instances;
    std::vector<Batch> batches;
    std::vector<uint32_t> opaqueOrder;
    size_t stillBatches = 0, opaqueBatches = 0, transparentBatches = 0, maskBatches = 0;
};
