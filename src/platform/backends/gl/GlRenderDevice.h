#pragma once
// The OpenGL 3.3 core back-end of the renderer (functions through libepoxy, so GLX and EGL
// contexts serve alike). Needs a current context for its whole life; GPU meshes are made on
// first use per primitive (capsules per aspect, round shapes per number of segments) and kept.

#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/RenderDevice.h"
#include "platform/render/RenderList.h"

class Renderer;
class UiAtlas;

class GlRenderDevice final : public RenderDevice {
public:
    // Throws std::runtime_error when the context is older than 3.3 or a shader fails.
    explicit GlRenderDevice(const UiAtlas& atlas);
    ~GlRenderDevice() override;

    // The atlas of the game's fonts and sprites. Needs no context, so it can be made on another
    // thread while the window opens; throws std::runtime_error when a font cannot be read.
    static std::unique_ptr<UiAtlas> BuildAtlas();
    // The renderer for `surface`; throws std::runtime_error when the device cannot start.
    static std::unique_ptr<Renderer> CreateRenderer(RenderSurface& surface,
                                                    std::unique_ptr<UiAtlas> atlas);

    void Draw(const RenderList& frame) override;
    void ReadPixels(int width, int height, std::vector<uint8_t>& rgbaBottomUp) override;

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
    };
    struct MeshProgram {
        unsigned id = 0;
        int viewProjection = -1, extrude = -1, viewport = -1, toLight = -1;
    };
    struct QuadProgram {
        unsigned id = 0;
        int viewProjection = -1, atlas = -1;
    };
    // What the mesh shader reads per instance (attributes 3 to 11).
    struct Instance {
        glm::mat4 modelViewProjection{1.0f};
        glm::mat3 normalMatrix{1.0f};
        glm::vec4 color{1.0f};
        float lit = 0;
    };
    // Consecutive instances of one mesh, drawn at once.
    struct Batch {
        MeshKey mesh;
        size_t first = 0, count = 0;
    };

    const GpuMesh& MeshFor(const MeshKey& key);
    // Appends the instance to the last batch when `join` and the mesh is the same.
    void AddInstance(const MeshKey& key, const Instance& instance, bool join);
    void CollectInstances(const RenderList& frame, const glm::mat4& viewProjection);
    void DrawBatch(const Batch& batch);
    void DrawOutlines(const RenderList& frame);
    void UploadQuads(const RenderList& frame);
    void DrawQuads(size_t firstCorner, size_t corners, const glm::mat4& viewProjection);

    MeshProgram mesh;
    QuadProgram quad;
    std::map<MeshKey, GpuMesh> meshes;
    unsigned atlasTexture = 0;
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
    size_t opaqueBatches = 0, transparentBatches = 0, maskBatches = 0;
};
