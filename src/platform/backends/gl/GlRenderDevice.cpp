#include "platform/backends/gl/GlRenderDevice.h"

#include <algorithm>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

#include "platform/backends/gl/GlApi.h"
#include "platform/backends/gl/GlProgram.h"
#include "platform/backends/gl/GlShaders.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/Outline.h"
#include "platform/render/Renderer.h"
#include "platform/render/UiAtlas.h"

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

void Attribute(unsigned index, int components, size_t stride, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(
        index, components, GL_FLOAT, GL_FALSE, static_cast<GLsizei>(stride),
        reinterpret_cast<const void*>(offset));  // NOLINT(performance-no-int-to-ptr): GL's offset
}

// The depth tests of the outline's mask and fill passes, by Outline::Mode.
struct OutlinePasses {
    GLenum maskDepth;
    GLenum fillDepth;
    bool fillHasWidth;
};

OutlinePasses PassesFor(int mode) {
    switch (static_cast<Outline::Mode>(mode)) {
        case Outline::Mode::OutlineVisible:
            return {GL_ALWAYS, GL_LEQUAL, true};
        case Outline::Mode::OutlineHidden:
            return {GL_ALWAYS, GL_GREATER, true};
        case Outline::Mode::OutlineAndSilhouette:
            return {GL_LEQUAL, GL_ALWAYS, true};
        case Outline::Mode::SilhouetteOnly:
            return {GL_LEQUAL, GL_GREATER, false};
        case Outline::Mode::OutlineAll:
        default:
            return {GL_ALWAYS, GL_ALWAYS, true};
    }
}

}  // namespace

std::unique_ptr<UiAtlas> GlRenderDevice::BuildAtlas() {
    auto atlas = std::make_unique<UiAtlas>();
    if (!atlas->Build(kRegularFont, kBoldFont)) throw std::runtime_error(atlas->error());
    return atlas;
}

std::unique_ptr<Renderer> GlRenderDevice::CreateRenderer(RenderSurface& surface,
                                                         std::unique_ptr<UiAtlas> atlas) {
    auto device = std::make_unique<GlRenderDevice>(*atlas);
    return std::make_unique<Renderer>(surface, std::move(atlas), std::move(device));
}

GlRenderDevice::GlRenderDevice(const UiAtlas& atlas) {
    if (const std::string unsupported = GlApi::Unsupported(); !unsupported.empty())
        throw std::runtime_error(unsupported);
    mesh.id = GlProgram::Link(GlShaders::Mesh(), GlApi::Dialect());
    mesh.viewProjection = glGetUniformLocation(mesh.id, "u_viewProjection");
    mesh.extrude = glGetUniformLocation(mesh.id, "u_extrude");
    mesh.viewport = glGetUniformLocation(mesh.id, "u_viewport");
    mesh.toLight = glGetUniformLocation(mesh.id, "u_toLight");
    quad.id = GlProgram::Link(GlShaders::Quad(), GlApi::Dialect());
    quad.viewProjection = glGetUniformLocation(quad.id, "u_viewProjection");
    quad.atlas = glGetUniformLocation(quad.id, "u_atlas");

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::vector<UiAtlas::MipLevel>& levels = atlas.mipLevels();
    // Storage for every level at once where the context can: a software GL copies the whole
    // texture each time a level is added to it. Grey and alpha read as a colour by the swizzle,
    // or, where there is none, by spreading them over RGBA as they are uploaded.
    const bool storage = GlApi::HasTextureStorage();
    const bool swizzle = GlApi::HasTextureSwizzle();
    const GLenum internalFormat = swizzle ? GL_RG8 : GL_RGBA8;
    const GLenum format = swizzle ? GL_RG : GL_RGBA;
    if (storage)
        glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(levels.size() + 1), internalFormat,
                       atlas.width(), atlas.height());
    std::vector<uint8_t> rgba;
    auto upload = [&](int level, int width, int height, const std::vector<uint8_t>& greyAlpha) {
        const uint8_t* pixels = greyAlpha.data();
        if (!swizzle) {
            rgba.resize(greyAlpha.size() * 2);
            for (size_t i = 0; i < greyAlpha.size() / 2; ++i) {
                rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = greyAlpha[i * 2];
                rgba[i * 4 + 3] = greyAlpha[i * 2 + 1];
            }
            pixels = rgba.data();
        }
        if (storage)
            glTexSubImage2D(GL_TEXTURE_2D, level, 0, 0, width, height, format, GL_UNSIGNED_BYTE,
                            pixels);
        else
            glTexImage2D(GL_TEXTURE_2D, level, static_cast<GLint>(internalFormat), width, height, 0,
                         format, GL_UNSIGNED_BYTE, pixels);
    };
    upload(0, atlas.width(), atlas.height(), atlas.greyAlpha());
    for (size_t i = 0; i < levels.size(); ++i)
        upload(static_cast<int>(i + 1), levels[i].width, levels[i].height, levels[i].greyAlpha);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()));
    if (swizzle) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_GREEN);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glGenBuffers(1, &quadEbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo);
    Attribute(0, 3, sizeof(QuadVertex), offsetof(QuadVertex, position));
    Attribute(1, 2, sizeof(QuadVertex), offsetof(QuadVertex, uv));
    Attribute(2, 4, sizeof(QuadVertex), offsetof(QuadVertex, color));
    Attribute(3, 2, sizeof(QuadVertex), offsetof(QuadVertex, local));
    Attribute(4, 4, sizeof(QuadVertex), offsetof(QuadVertex, fill));
    glBindVertexArray(0);
    glGenBuffers(1, &instanceVbo);

    glFrontFace(GL_CW);  // see MeshGeometry: front faces run clockwise on the screen
    glCullFace(GL_BACK);
}

GlRenderDevice::~GlRenderDevice() {
    for (auto& [key, gpu] : meshes) {
        glDeleteVertexArrays(1, &gpu.vao);
        glDeleteBuffers(1, &gpu.vbo);
        glDeleteBuffers(1, &gpu.ebo);
    }
    glDeleteVertexArrays(1, &quadVao);
    glDeleteBuffers(1, &quadVbo);
    glDeleteBuffers(1, &quadEbo);
    glDeleteBuffers(1, &instanceVbo);
    glDeleteTextures(1, &atlasTexture);
    glDeleteProgram(mesh.id);
    glDeleteProgram(quad.id);
}

const GlRenderDevice::GpuMesh& GlRenderDevice::MeshFor(const MeshKey& key) {
    auto found = meshes.find(key);
    if (found != meshes.end()) return found->second;
    const MeshData data = MeshGeometry::Build(
        key.primitive, static_cast<float>(key.capsuleAspectCenti) / 100.0f, key.segments);
    GpuMesh gpu;
    gpu.indexCount = static_cast<int>(data.indices.size());
    glGenVertexArrays(1, &gpu.vao);
    glGenBuffers(1, &gpu.vbo);
    glGenBuffers(1, &gpu.ebo);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
    glBufferData(GL_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    Attribute(0, 3, sizeof(MeshVertex), offsetof(MeshVertex, position));
    Attribute(1, 3, sizeof(MeshVertex), offsetof(MeshVertex, normal));
    Attribute(2, 3, sizeof(MeshVertex), offsetof(MeshVertex, smoothNormal));
    for (unsigned location = 3; location <= 11; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    glBindVertexArray(0);
    return meshes.emplace(key, gpu).first->second;
}

void GlRenderDevice::AddInstance(const MeshKey& key, const Instance& instance, bool join) {
    if (join && !batches.empty() && batches.back().mesh == key)
        ++batches.back().count;
    else
        batches.push_back({key, instances.size(), 1});
    instances.push_back(instance);
}

void GlRenderDevice::CollectInstances(const RenderList& frame, const glm::mat4& viewProjection) {
    instances.clear();
    batches.clear();
    // Opaque meshes may go in any order (the depth test sorts them out), so each mesh is one
    // draw; equal meshes keep their scene order, so coplanar faces resolve as they always did.
    opaqueOrder.resize(frame.opaque.size());
    for (uint32_t i = 0; i < opaqueOrder.size(); ++i) opaqueOrder[i] = i;
    std::stable_sort(opaqueOrder.begin(), opaqueOrder.end(), [&](uint32_t a, uint32_t b) {
        return frame.opaque[a].mesh < frame.opaque[b].mesh;
    });
    auto addMesh = [&](const MeshDraw& draw) {
        AddInstance(
            draw.mesh,
            {viewProjection * draw.model, draw.normalMatrix, draw.color, draw.lit ? 1.0f : 0.0f},
            true);
    };
    for (uint32_t i : opaqueOrder) addMesh(frame.opaque[i]);
    opaqueBatches = batches.size();
    // Transparent meshes blend far to near: only neighbours of one mesh share a draw.
    for (const MeshDraw& draw : frame.transparent) addMesh(draw);
    transparentBatches = batches.size();
    for (const OutlineDraw& draw : frame.outlineMasks)
        AddInstance(draw.mesh, {viewProjection * draw.model, draw.normalMatrix, glm::vec4(0.0f), 0},
                    false);
    maskBatches = batches.size();
    for (const OutlineDraw& draw : frame.outlineFills)
        AddInstance(draw.mesh, {viewProjection * draw.model, draw.normalMatrix, draw.color, 0},
                    false);

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    if (instances.size() > instanceVboCount)
        instanceVboCount = std::max(instances.size(), instanceVboCount * 2);
    // A fresh store each frame, so the driver never waits on the previous frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceVboCount * sizeof(Instance)),
                 nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(instances.size() * sizeof(Instance)), instances.data());
}

void GlRenderDevice::DrawBatch(const Batch& batch) {
    const GpuMesh& gpu = MeshFor(batch.mesh);
    glBindVertexArray(gpu.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Without a base instance in GL 3.3 and GLES 3.0, the batch's start is in the pointers.
    const size_t first = batch.first * sizeof(Instance);
    for (unsigned column = 0; column < 4; ++column)
        Attribute(3 + column, 4, sizeof(Instance),
                  first + offsetof(Instance, modelViewProjection) + column * sizeof(glm::vec4));
    for (unsigned column = 0; column < 3; ++column)
        Attribute(7 + column, 3, sizeof(Instance),
                  first + offsetof(Instance, normalMatrix) + column * sizeof(glm::vec3));
    Attribute(10, 4, sizeof(Instance), first + offsetof(Instance, color));
    Attribute(11, 1, sizeof(Instance), first + offsetof(Instance, lit));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
}

void GlRenderDevice::DrawOutlines(const RenderList& frame) {
    if (frame.outlineMasks.empty() && frame.outlineFills.empty()) return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilMask(0xFF);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (size_t i = 0; i < frame.outlineMasks.size(); ++i) {
        glDepthFunc(PassesFor(frame.outlineMasks[i].mode).maskDepth);
        DrawBatch(batches[transparentBatches + i]);
    }
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glEnable(GL_BLEND);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    for (size_t i = 0; i < frame.outlineFills.size(); ++i) {
        const OutlineDraw& draw = frame.outlineFills[i];
        const OutlinePasses passes = PassesFor(draw.mode);
        glDepthFunc(passes.fillDepth);
        glUniform1f(mesh.extrude, passes.fillHasWidth ? draw.width : 0.0f);
        DrawBatch(batches[maskBatches + i]);
    }
    glUniform1f(mesh.extrude, 0.0f);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LESS);
}

void GlRenderDevice::UploadQuads(const RenderList& frame) {
    const size_t corners =
        frame.worldQuads.size() + frame.cameraQuads.size() + frame.overlayQuads.size();
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    if (corners > quadVboCorners) quadVboCorners = std::max(corners, quadVboCorners * 2);
    // A fresh store each frame, so the driver never waits on the previous frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVboCorners * sizeof(QuadVertex)),
                 nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0,
                    static_cast<GLsizeiptr>(frame.worldQuads.size() * sizeof(QuadVertex)),
                    frame.worldQuads.data());
    glBufferSubData(GL_ARRAY_BUFFER,
                    static_cast<GLintptr>(frame.worldQuads.size() * sizeof(QuadVertex)),
                    static_cast<GLsizeiptr>(frame.cameraQuads.size() * sizeof(QuadVertex)),
                    frame.cameraQuads.data());
    glBufferSubData(GL_ARRAY_BUFFER,
                    static_cast<GLintptr>((frame.worldQuads.size() + frame.cameraQuads.size()) *
                                          sizeof(QuadVertex)),
                    static_cast<GLsizeiptr>(frame.overlayQuads.size() * sizeof(QuadVertex)),
                    frame.overlayQuads.data());
    const size_t quads = corners / 4;
    if (quads > quadEboQuads) {
        quadEboQuads = std::max(quads, std::max<size_t>(1024, quadEboQuads * 2));
        std::vector<uint32_t> indices;
        indices.reserve(quadEboQuads * 6);
        for (uint32_t q = 0; q < quadEboQuads; ++q)
            indices.insert(indices.end(),
                           {q * 4, q * 4 + 1, q * 4 + 2, q * 4, q * 4 + 2, q * 4 + 3});
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                     static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                     GL_STATIC_DRAW);
    }
}

void GlRenderDevice::DrawQuads(size_t firstCorner, size_t corners,
                               const glm::mat4& viewProjection) {
    if (corners == 0) return;
    glUniformMatrix4fv(quad.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(quadVao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(corners / 4 * 6), GL_UNSIGNED_INT,
                   // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes the offset as a pointer
                   reinterpret_cast<const void*>(firstCorner / 4 * 6 * sizeof(uint32_t)));
}

void GlRenderDevice::Draw(const RenderList& frame) {
    glViewport(0, 0, frame.viewport.x, frame.viewport.y);
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    GlApi::ClearDepth(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    UploadQuads(frame);

    if (frame.hasCamera) {
        const glm::mat4 viewProjection = frame.projection * frame.view;
        glUseProgram(mesh.id);
        glUniformMatrix4fv(mesh.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
        glUniform2f(mesh.viewport, static_cast<float>(frame.viewport.x),
                    static_cast<float>(frame.viewport.y));
        glUniform3fv(mesh.toLight, 1, glm::value_ptr(frame.toLight));
        glUniform1f(mesh.extrude, 0.0f);
        CollectInstances(frame, viewProjection);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glEnable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        for (size_t i = 0; i < opaqueBatches; ++i) DrawBatch(batches[i]);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        for (size_t i = opaqueBatches; i < transparentBatches; ++i) DrawBatch(batches[i]);
        DrawOutlines(frame);

        glUseProgram(quad.id);
        glUniform1i(quad.atlas, 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, atlasTexture);
        glDisable(GL_CULL_FACE);
        glEnable(GL_BLEND);
        glDepthMask(GL_FALSE);
        glDepthFunc(GL_LEQUAL);
        DrawQuads(0, frame.worldQuads.size(), viewProjection);
    }

    glUseProgram(quad.id);
    glUniform1i(quad.atlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    const glm::mat4 pixels =
        glm::ortho(0.0f, static_cast<float>(frame.viewport.x), 0.0f,
                   static_cast<float>(frame.viewport.y), -100000.0f, 100000.0f);
    for (const CameraQuadPass& pass : frame.cameraPasses)
        DrawQuads(frame.worldQuads.size() + pass.firstCorner, pass.corners, pass.viewProjection);
    DrawQuads(frame.worldQuads.size() + frame.cameraQuads.size(), frame.overlayQuads.size(),
              pixels);
    glBindVertexArray(0);
    glDepthMask(GL_TRUE);
}

void GlRenderDevice::ReadPixels(int width, int height, std::vector<uint8_t>& rgbaBottomUp) {
    rgbaBottomUp.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaBottomUp.data());
}
