#pragma once
// The OpenGL 3.3 core back-end of the renderer (functions through libepoxy, so GLX and EGL
// contexts serve alike). Needs a current context for its whole life; GPU meshes are made on
// first use per primitive (capsules per aspect) and kept.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/render/RenderDevice.h"
#include "platform/render/RenderList.h"

class Renderer;
class UiAtlas;

class GlRenderDevice final : public RenderDevice {
public:
    // Throws std::runtime_error when the context is older than 3.3 or a shader fails.
    explicit GlRenderDevice(const UiAtlas& atlas);
    ~GlRenderDevice() override;

    // The renderer for `surface` with the game's fonts; throws std::runtime_error when the
    // fonts cannot be read or the device cannot start.
    static std::unique_ptr<Renderer> CreateRenderer(RenderSurface& surface);

    void Draw(const RenderList& frame) override;
    void ReadPixels(int width, int height, std::vector<uint8_t>& rgbaBottomUp) override;

private:
    struct GpuMesh {
        unsigned vao = 0, vbo = 0, ebo = 0;
        int indexCount = 0;
    };
    struct MeshProgram {
        unsigned id = 0;
        int viewProjection = -1, model = -1, normalMatrix = -1, extrude = -1, viewport = -1;
        int color = -1, toLight = -1, lit = -1;
    };
    struct QuadProgram {
        unsigned id = 0;
        int viewProjection = -1, atlas = -1;
    };

    const GpuMesh& MeshFor(const MeshKey& key);
    void DrawMesh(const GpuMesh& mesh, const glm::mat4& model, const glm::mat3& normalMatrix,
                  const glm::vec4& color, bool lit, float extrude);
    void DrawOutlines(const RenderList& frame);
    void UploadQuads(const RenderList& frame);
    void DrawQuads(size_t firstCorner, size_t corners, const glm::mat4& viewProjection);

    MeshProgram mesh;
    QuadProgram quad;
    std::map<MeshKey, GpuMesh> meshes;
    unsigned atlasTexture = 0;
    unsigned quadVao = 0, quadVbo = 0, quadEbo = 0;
    size_t quadVboCorners = 0, quadEboQuads = 0;
};
