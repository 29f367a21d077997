/*
 * Turns a frame's RenderList into GL draws. Draw uploads the quads, sorts the meshes into
 * instanced batches, draws the scene either whole or as the moving things over a kept picture of
 * the still ones, and lays the camera and overlay quads on top. The batches lie in one array as
 * opaque, transparent, outline masks and outline fills, and the members ending in Batches mark
 * where the parts end, so CollectInstances runs before the scene is drawn. `layer` picks the
 * shader variant and has to be set before UseMeshProgram. Meshes and mesh programs are made at
 * first use and kept.
 */
#include "platform/backends/gl/GlRenderDevice.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <stdexcept>

#include "platform/backends/gl/GlApi.h"
#include "platform/backends/gl/GlProgram.h"
#include "platform/backends/gl/GlShaders.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/Outline.h"
#include "platform/render/PatternImage.h"
#include "platform/render/Renderer.h"
#include "platform/render/ShadowFit.h"
#include "platform/render/UiAtlas.h"

namespace {

constexpr const char* kRegularFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRoundedFont = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";
// The most samples per pixel to ask for where the window's own buffer has fewer than two.
constexpr int kOwnSamples = 4;

// Describes one float attribute of the bound array buffer to the bound vertex array, so both have
// to be bound first.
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
    // Whether the fill is pushed out by the outline's width; if not, it covers just the shape.
    bool fillHasWidth;
};

// The mask marks a shape's pixels in the stencil and the fill paints where that mark is missing.
// GL_LEQUAL passes what nothing hides, GL_GREATER what lies behind the scene. SilhouetteOnly marks
// the visible part and fills the hidden part without a width, so a half-hidden shape is coloured
// on its hidden half only.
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

// What a mesh's unit cube fills, through its placement: a plane lies flat in its middle.
glm::mat4 ShapeOf(const MeshKey& mesh, const glm::mat4& model) {
    // The zero y scale keeps a plane's box from reaching above and below the plane, which would
    // mark tiles it does not touch.
    return mesh.primitive == PrimitiveType::Plane ? glm::scale(model, glm::vec3(1, 0, 1)) : model;
}

// Where the ground quads start in the quad buffer (see UploadQuads).
size_t GroundQuadsStart(const RenderList& frame) {
    // With 8 world, 4 camera and 12 overlay corners, the ground quads start at corner 24.
    return frame.worldQuads.size() + frame.cameraQuads.size() + frame.overlayQuads.size();
}

}  // namespace

std::unique_ptr<UiAtlas> GlRenderDevice::BuildAtlas() {
    auto atlas = std::make_unique<UiAtlas>();
    if (!atlas->Build(kRegularFont, kBoldFont, kRoundedFont))
        throw std::runtime_error(atlas->error());
    return atlas;
}

std::unique_ptr<Renderer> GlRenderDevice::CreateRenderer(RenderSurface& surface,
                                                         std::unique_ptr<UiAtlas> atlas) {
    // The device is made while the atlas is still owned here, since the next statement moves it
    // into the renderer. Asking for 0 samples on a software renderer leads to the blending pass.
    auto device =
        std::make_unique<GlRenderDevice>(*atlas, GlApi::RastersInSoftware() ? 0 : kOwnSamples);
    return std::make_unique<Renderer>(surface, std::move(atlas), std::move(device));
}

GlRenderDevice::GlRenderDevice(const UiAtlas& atlas, int mostSamples) {
    // Checked before any GL object is made, so a context that is too old fails with a message for
    // the user.
    if (const std::string unsupported = GlApi::Unsupported(); !unsupported.empty())
        throw std::runtime_error(unsupported);
    MakePatternTextures();
    // The program of plain meshes at once, so that a shader the context refuses shows at start.
    UseMeshProgram(MaterialPattern::None, RenderList{});
    shadowMap = std::make_unique<GlShadowMap>();
    // GL_SAMPLES tells of the framebuffer bound at this point. Below two, the device brings its
    // own smoothing: a limit of 16 with 4 asked for gives 4 samples, and 0 asked for gives the
    // blending pass.
    GLint samples = 0, most = 0;
    glGetIntegerv(GL_SAMPLES, &samples);
    glGetIntegerv(GL_MAX_SAMPLES, &most);
    if (samples < 2) {
        const int own = std::min<int>(most, mostSamples);
        smoothing = std::make_unique<GlEdgeSmoothing>(own >= 2 ? own : 0);
    }
    // DrawOverStillLayer draws into the smoothing's colour texture, which exists for the blending
    // pass only. The moving shadow map serves that path alone, so it is made together with the
    // layer.
    if (blendsEdges() && GlStillLayer::Supported()) {
        stillLayer = std::make_unique<GlStillLayer>();
        movingShadowMap = std::make_unique<GlShadowMap>();
    }
    quad.id = GlProgram::Link(GlShaders::Quad(), GlApi::Dialect());
    quad.viewProjection = glGetUniformLocation(quad.id, "u_viewProjection");
    quad.atlas = glGetUniformLocation(quad.id, "u_atlas");

    glGenTextures(1, &atlasTexture);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
    // Rows are packed without padding. The default alignment of 4 would misread a level one texel
    // wide, whose rows are 2 bytes.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::vector<UiAtlas::MipLevel>& levels = atlas.mipLevels();
    // Storage for every level at once where the context can: a software GL copies the whole
    // texture each time a level is added to it. Grey and alpha read as a colour by the swizzle,
    // or, where there is none, by spreading them over RGBA as they are uploaded.
    const bool storage = GlApi::HasTextureStorage();
    const bool swizzle = GlApi::HasTextureSwizzle();
    const GLenum internalFormat = swizzle ? GL_RG8 : GL_RGBA8;
    const GLenum format = swizzle ? GL_RG : GL_RGBA;
    // `levels` leaves out the full-size image, hence one more level than it holds.
    if (storage)
        glTexStorage2D(GL_TEXTURE_2D, static_cast<GLsizei>(levels.size() + 1), internalFormat,
                       atlas.width(), atlas.height());
    std::vector<uint8_t> rgba;
    auto upload = [&](int level, int width, int height, const std::vector<uint8_t>& greyAlpha) {
        const uint8_t* pixels = greyAlpha.data();
        // Each pair of grey and alpha becomes four bytes: (200, 128) turns into (200, 200, 200,
        // 128).
        if (!swizzle) {
            rgba.resize(greyAlpha.size() * 2);
            for (size_t i = 0; i < greyAlpha.size() / 2; ++i) {
                rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = greyAlpha[i * 2];
                rgba[i * 4 + 3] = greyAlpha[i * 2 + 1];
            }
            pixels = rgba.data();
        }
        // Storage made by glTexStorage2D can be filled but not specified again, so glTexImage2D
        // would be an error there.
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
    // By default GL expects levels down to 1 by 1, and a chain that stops earlier would leave the
    // texture incomplete for mipmapped reads.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels.size()));
    // Red holds the grey and green the alpha, so a texel (r, g) is read as (r, r, r, g).
    if (swizzle) {
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_GREEN);
    }
    GlApi::SetSampling(GL_LINEAR_MIPMAP_LINEAR, GL_CLAMP_TO_EDGE);

    glGenVertexArrays(1, &quadVao);
    glGenBuffers(1, &quadVbo);
    glGenBuffers(1, &quadEbo);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    // This binding is kept in the vertex array, so DrawQuads needs to bind no buffer. The array
    // buffer's is not; each Attribute call below records it instead.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, quadEbo);
    Attribute(0, 3, sizeof(QuadVertex), offsetof(QuadVertex, position));
    Attribute(1, 2, sizeof(QuadVertex), offsetof(QuadVertex, uv));
    Attribute(2, 4, sizeof(QuadVertex), offsetof(QuadVertex, color));
    Attribute(3, 2, sizeof(QuadVertex), offsetof(QuadVertex, local));
    Attribute(4, 4, sizeof(QuadVertex), offsetof(QuadVertex, fill));
    Attribute(5, 4, sizeof(QuadVertex), offsetof(QuadVertex, outline));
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
    // Slots without a texture or a program keep the id 0: the first pattern slot, and the mesh
    // variants that were not needed.
    for (const PatternTexture& texture : patternTextures)
        if (texture.id) glDeleteTextures(1, &texture.id);
    for (const MeshProgram& program : meshPrograms)
        if (program.id) glDeleteProgram(program.id);
    glDeleteProgram(quad.id);
}

void GlRenderDevice::MakePatternTextures() {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Slot 0 stays empty, as UseMeshProgram binds no texture for a mesh without a pattern.
    for (size_t i = 1; i < patternTextures.size(); ++i) {
        PatternImage image = PatternImage::Of(static_cast<MaterialPattern>(i));
        PatternTexture& texture = patternTextures[i];
        // The share of the image one tile takes: 4 tiles across and 2 up give (0.25, 0.5).
        texture.repeat = 1.0f / glm::vec2(image.tilesAcross, image.tilesUp);
        glGenTextures(1, &texture.id);
        glBindTexture(GL_TEXTURE_2D, texture.id);
        // The loop ends only at 1 by 1, so Halved has to get there; the full chain is what
        // mipmapped reads need, as no maximum level is set.
        for (int level = 0;; ++level) {
            glTexImage2D(GL_TEXTURE_2D, level, GL_RG8, image.width, image.height, 0, GL_RG,
                         GL_UNSIGNED_BYTE, image.shareAndShade.data());
            if (image.width == 1 && image.height == 1) break;
            image = image.Halved();
        }
        // One level a read: the camera looks at each surface from one angle, so the level
        // hardly changes over a surface, and a software GL pays twice for blending two.
        GlApi::SetSampling(GL_LINEAR_MIPMAP_NEAREST, GL_REPEAT);
    }
}

// Builds a mesh's buffers the first time its key is asked for and finds them from then on. The key
// keeps the capsule's aspect in whole hundredths, so 250 is built as 2.5.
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
    // Locations 3 to 12 belong to the instance: four for the model matrix, three for the normal
    // matrix, one each for colour, surface and pattern colour. The divisor of 1 moves them on once
    // an instance. Their pointers are set in DrawBatch.
    for (unsigned location = 3; location <= 12; ++location) {
        glEnableVertexAttribArray(location);
        glVertexAttribDivisor(location, 1);
    }
    // Unbound so that an element buffer bound later does not replace this mesh's own in the vertex
    // array.
    glBindVertexArray(0);
    return meshes.emplace(key, gpu).first->second;
}

// A batch is a run of neighbours in `instances`, so an instance can only join the last batch.
// Three joined cubes and then a sphere give a batch from 0 with a count of 3 and one from 3 with a
// count of 1.
void GlRenderDevice::AddInstance(const MeshKey& key, MaterialPattern pattern,
                                 const Instance& instance, bool join) {
    if (join && !batches.empty() && batches.back().mesh == key && batches.back().pattern == pattern)
        ++batches.back().count;
    else
        batches.push_back({key, pattern, instances.size(), 1});
    instances.push_back(instance);
}

void GlRenderDevice::CollectInstances(const RenderList& frame, bool stillFirst) {
    instances.clear();
    batches.clear();
    // Opaque meshes may go in any order (the depth test sorts them out), so each mesh of a
    // pattern is one draw, and each pattern one change of program; equal meshes keep their scene
    // order, so coplanar faces resolve as they always did.
    opaqueOrder.resize(frame.opaque.size());
    for (uint32_t i = 0; i < opaqueOrder.size(); ++i) opaqueOrder[i] = i;
    std::stable_sort(opaqueOrder.begin(), opaqueOrder.end(), [&](uint32_t a, uint32_t b) {
        const MeshDraw &first = frame.opaque[a], &second = frame.opaque[b];
        // Compared ahead of pattern and mesh, so that the single index stillBatches divides the
        // still batches from the moving ones.
        if (stillFirst && first.still != second.still) return first.still;
        return first.pattern != second.pattern ? first.pattern < second.pattern
                                               : first.mesh < second.mesh;
    });
    auto addMesh = [&](const MeshDraw& draw, bool join) {
        const glm::vec4 surface{draw.lit ? 1.0f : 0.0f, draw.patternSize, 0, 0};
        AddInstance(draw.mesh, draw.pattern,
                    {draw.model, draw.normalMatrix, draw.color, surface, draw.patternColor}, join);
    };
    bool stillPart = true;
    for (uint32_t i : opaqueOrder) {
        // A moving mesh never joins a still one's batch.
        const bool firstMoving = stillFirst && stillPart && !frame.opaque[i].still;
        // The batches made so far are the still ones. Only this first moving mesh is kept from
        // joining; those after it may join its batch.
        if (firstMoving) {
            stillPart = false;
            stillBatches = batches.size();
        }
        addMesh(frame.opaque[i], !firstMoving);
    }
    // Reached when no moving mesh was met or `stillFirst` is off: all opaque batches count as
    // still and the moving range is empty.
    if (stillPart) stillBatches = batches.size();
    opaqueBatches = batches.size();
    // Transparent meshes blend far to near: only neighbours of one mesh share a draw.
    for (const MeshDraw& draw : frame.transparent) addMesh(draw, true);
    transparentBatches = batches.size();
    // Outlines never join, so mask i is batch transparentBatches + i and fill i is batch
    // maskBatches + i. DrawOutlines relies on this to give each its own depth test and width.
    for (const OutlineDraw& draw : frame.outlineMasks)
        AddInstance(draw.mesh, MaterialPattern::None,
                    {draw.model, draw.normalMatrix, glm::vec4(0.0f)}, false);
    maskBatches = batches.size();
    for (const OutlineDraw& draw : frame.outlineFills)
        AddInstance(draw.mesh, MaterialPattern::None, {draw.model, draw.normalMatrix, draw.color},
                    false);

    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Room grows at least twofold and never shrinks: from 200, a need of 300 gives 400 and a need
    // of 1000 gives 1000.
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
    // Bound after MeshFor, which binds the mesh's own vertex buffer when it has to build it.
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    // Without a base instance in GL 3.3 and GLES 3.0, the batch's start is in the pointers.
    const size_t first = batch.first * sizeof(Instance);
    // A matrix takes one location a column, so the model matrix fills 3 to 6 and the normal matrix
    // 7 to 9.
    for (unsigned column = 0; column < 4; ++column)
        Attribute(3 + column, 4, sizeof(Instance),
                  first + offsetof(Instance, model) + column * sizeof(glm::vec4));
    for (unsigned column = 0; column < 3; ++column)
        Attribute(7 + column, 3, sizeof(Instance),
                  first + offsetof(Instance, normalMatrix) + column * sizeof(glm::vec3));
    Attribute(10, 4, sizeof(Instance), first + offsetof(Instance, color));
    Attribute(11, 4, sizeof(Instance), first + offsetof(Instance, surface));
    Attribute(12, 4, sizeof(Instance), first + offsetof(Instance, patternColor));
    glDrawElementsInstanced(GL_TRIANGLES, gpu.indexCount, GL_UNSIGNED_INT, nullptr,
                            static_cast<GLsizei>(batch.count));
}

// Works in two passes: the masks write 1 into the stencil and leave colour and depth alone, then
// the fills paint where the stencil is not 1, which leaves a rim round the shape. All masks come
// before the fills, so no fill paints over the masked pixels of another outlined shape. Needs
// depth testing on and a stencil without marks from before.
void GlRenderDevice::DrawOutlines(const RenderList& frame) {
    if (frame.outlineMasks.empty() && frame.outlineFills.empty()) return;
    UseMeshProgram(MaterialPattern::None, frame);
    glDisable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glStencilMask(0xFF);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    // The mark is written only where the depth test passes too, which is how maskDepth limits the
    // mask.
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
        glUniform1f(mesh->extrude, passes.fillHasWidth ? draw.width : 0.0f);
        DrawBatch(batches[maskBatches + i]);
    }
    // The program keeps its uniforms, and SetMeshUniforms resets this one only at the program's
    // first use in a frame, so it is put back for whatever mesh may follow.
    glUniform1f(mesh->extrude, 0.0f);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LESS);
}

void GlRenderDevice::UploadQuads(const RenderList& frame) {
    // One buffer, in the order of this list.
    const std::vector<QuadVertex>* lists[] = {&frame.worldQuads, &frame.cameraQuads,
                                              &frame.overlayQuads, &frame.groundQuads};
    size_t corners = 0;
    for (const auto* list : lists) corners += list->size();
    // Bound before the element buffer further down, whose binding goes into whichever vertex array
    // is bound.
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, quadVbo);
    if (corners > quadVboCorners) quadVboCorners = std::max(corners, quadVboCorners * 2);
    // A fresh store each frame, so the driver never waits on the previous frame's draws.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(quadVboCorners * sizeof(QuadVertex)),
                 nullptr, GL_STREAM_DRAW);
    size_t at = 0;
    for (const auto* list : lists) {
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(at * sizeof(QuadVertex)),
                        static_cast<GLsizeiptr>(list->size() * sizeof(QuadVertex)), list->data());
        at += list->size();
    }
    const size_t quads = corners / 4;
    // The indices depend on the number of quads alone, so they are rebuilt only when more are
    // needed, for at least 1024. Quad 0 is the triangles 0 1 2 and 0 2 3, quad 1 is 4 5 6 and 4 6
    // 7.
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

// Turns corners, four a quad, into indices, six a quad: 8 corners from corner 12 are 12 indices
// from index 18, at byte 72. Both counts have to be multiples of 4, and UseQuadProgram has to come
// first.
void GlRenderDevice::DrawQuads(size_t firstCorner, size_t corners,
                               const glm::mat4& viewProjection) {
    if (corners == 0) return;
    glUniformMatrix4fv(quad.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glBindVertexArray(quadVao);
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(corners / 4 * 6), GL_UNSIGNED_INT,
                   // NOLINTNEXTLINE(performance-no-int-to-ptr): GL takes the offset as a pointer
                   reinterpret_cast<const void*>(firstCorner / 4 * 6 * sizeof(uint32_t)));
}

void GlRenderDevice::UseQuadProgram() {
    glUseProgram(quad.id);
    glUniform1i(quad.atlas, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, atlasTexture);
}

void GlRenderDevice::DrawShadowMap(GlShadowMap& map, size_t firstBatch, size_t endBatch,
                                   const RenderList& frame) {
    // The map then keeps what it held, which no mesh reads, as UseMeshProgram picks the variants
    // without shadows.
    if (frame.light.shadowStrength <= 0) return;
    // Applied right to left: from the world into the map, then from the map into clip space. The
    // meshes look their shadows up with the same light.shadowMap, so writing and reading agree.
    map.Begin(frame.light.shadowTexels, ShadowFit::MapToClip() * frame.light.shadowMap);
    for (size_t i = firstBatch; i < endBatch; ++i) DrawBatch(batches[i]);
    map.End();
}

// Puts the variant for `layer`, the pattern and the frame's shadows in use and links it when first
// needed. What holds for a whole frame is set once a frame, the pattern's texture and repeat on
// each call.
GlRenderDevice::MeshProgram& GlRenderDevice::UseMeshProgram(MaterialPattern pattern,
                                                            const RenderList& frame) {
    const bool shadows = frame.light.shadowStrength > 0;
    const bool patterned = pattern != MaterialPattern::None;
    // Four variants a layer, 2 added for a pattern and 1 for shadows: a patterned mesh with
    // shadows in layer 2 takes slot 2 * 4 + 2 + 1 = 11.
    MeshProgram& program =
        meshPrograms[static_cast<size_t>(layer) * 4 + (patterned ? 2 : 0) + (shadows ? 1 : 0)];
    if (!program.id) {
        program.id = GlProgram::Link(GlShaders::Mesh(patterned, shadows, layer), GlApi::Dialect());
        program.viewProjection = glGetUniformLocation(program.id, "u_viewProjection");
        program.extrude = glGetUniformLocation(program.id, "u_extrude");
        program.viewport = glGetUniformLocation(program.id, "u_viewport");
        program.toLight = glGetUniformLocation(program.id, "u_toLight");
        program.direct = glGetUniformLocation(program.id, "u_direct");
        program.sky = glGetUniformLocation(program.id, "u_sky");
        program.ground = glGetUniformLocation(program.id, "u_ground");
        program.shadowMap = glGetUniformLocation(program.id, "u_shadowMap");
        program.shadow = glGetUniformLocation(program.id, "u_shadow");
        program.movingShadow = glGetUniformLocation(program.id, "u_movingShadow");
        program.shadowStrength = glGetUniformLocation(program.id, "u_shadowStrength");
        program.pattern = glGetUniformLocation(program.id, "u_pattern");
        program.patternRepeat = glGetUniformLocation(program.id, "u_patternRepeat");
    }
    glUseProgram(program.id);
    // The mark is kept in each program because uniforms belong to the program, so every variant
    // used in a frame needs them set.
    if (program.frame != framesDrawn) {
        program.frame = framesDrawn;
        SetMeshUniforms(program, frame);
    }
    if (patterned) {
        const PatternTexture& texture = patternTextures[static_cast<size_t>(pattern)];
        glUniform2fv(program.patternRepeat, 1, glm::value_ptr(texture.repeat));
        // Unit 0 is made active again afterwards for code that binds a texture without naming a
        // unit, such as GlEdgeSmoothing::Allocate.
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, texture.id);
        glActiveTexture(GL_TEXTURE0);
    }
    // Remembered for DrawOutlines, which changes the extrusion of the program in use.
    mesh = &program;
    return program;
}

// The program has to be in use already, since the glUniform calls act on the current one.
void GlRenderDevice::SetMeshUniforms(const MeshProgram& program, const RenderList& frame) {
    const SunLight& light = frame.light;
    const glm::mat4 viewProjection = frame.projection * frame.view;
    glUniformMatrix4fv(program.viewProjection, 1, GL_FALSE, glm::value_ptr(viewProjection));
    glUniform2f(program.viewport, static_cast<float>(frame.viewport.x),
                static_cast<float>(frame.viewport.y));
    glUniform1f(program.extrude, 0.0f);
    glUniform3fv(program.toLight, 1, glm::value_ptr(light.toLight));
    glUniform3fv(program.direct, 1, glm::value_ptr(light.direct));
    glUniform3fv(program.sky, 1, glm::value_ptr(light.sky));
    glUniform3fv(program.ground, 1, glm::value_ptr(light.ground));
    glUniformMatrix4fv(program.shadowMap, 1, GL_FALSE, glm::value_ptr(light.shadowMap));
    glUniform1f(program.shadowStrength, light.shadowStrength);
    // The texture units are fixed: 1 for the shadow map, 2 for the pattern, 3 for the moving
    // shadow map. DrawScene and UseMeshProgram bind to these numbers, and unit 0 is left to the
    // atlas.
    glUniform1i(program.shadow, 1);
    glUniform1i(program.pattern, 2);
    glUniform1i(program.movingShadow, 3);
}

void GlRenderDevice::DrawMeshes(size_t firstBatch, size_t endBatch, const RenderList& frame) {
    for (size_t i = firstBatch; i < endBatch; ++i) {
        // The first batch sets the program in any case, since the quads' or another pass's may be
        // in use.
        if (i == firstBatch || batches[i].pattern != batches[i - 1].pattern)
            UseMeshProgram(batches[i].pattern, frame);
        DrawBatch(batches[i]);
    }
}

// Says whether to draw over the kept still picture, and remembers the key, so it is to be called
// once a frame. A key not held yet has to come twice running, so a view that changes every frame
// does not pay for a layer used once: 5, 6, 6 give no, no, yes. The key 0 never uses the layer.
bool GlRenderDevice::UseStillLayer(const RenderList& frame) {
    const uint64_t key = frame.stillKey;
    const bool settled = key == lastStillKey;
    lastStillKey = key;
    return stillLayer && key != 0 && (stillLayer->Holds(key) || settled);
}

// Draws into the bound framebuffer, starting at `firstBatch`: 0 for the whole scene, stillBatches
// for the moving part. Solid meshes write depth without blending; what follows tests depth but
// does not write it, so blended things are hidden by solid ones and not by each other.
void GlRenderDevice::DrawScene(size_t firstBatch, const RenderList& frame) {
    const glm::mat4 viewProjection = frame.projection * frame.view;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap->texture());
    if (movingShadowMap) {
        glActiveTexture(GL_TEXTURE3);
        glBindTexture(GL_TEXTURE_2D, movingShadowMap->texture());
    }
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    DrawMeshes(firstBatch, opaqueBatches, frame);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    if (!frame.groundQuads.empty()) {
        UseQuadProgram();
        // Ground quads show from both sides, and GL_LEQUAL lets one pass at exactly the depth
        // already there.
        glDisable(GL_CULL_FACE);
        glDepthFunc(GL_LEQUAL);
        DrawQuads(GroundQuadsStart(frame), frame.groundQuads.size(), viewProjection);
        glEnable(GL_CULL_FACE);
        glDepthFunc(GL_LESS);
    }
    DrawMeshes(opaqueBatches, transparentBatches, frame);
    DrawOutlines(frame);

    // DrawOutlines may have returned at once or left its own program and culling behind, so the
    // state is set anew here.
    UseQuadProgram();
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    DrawQuads(0, frame.worldQuads.size(), viewProjection);
}

void GlRenderDevice::ClearFrame(const RenderList& frame) {
    glViewport(0, 0, frame.viewport.x, frame.viewport.y);
    // glClear obeys the write masks, and a depth mask left off by an earlier pass would keep the
    // old depth.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
    GlApi::ClearDepth(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GlRenderDevice::DrawWholeScene(const RenderList& frame) {
    layer = MeshLayer::Whole;
    // The map comes first because the scene's programs read it, and because the scene's buffer is
    // to be the one bound afterwards.
    DrawShadowMap(*shadowMap, 0, opaqueBatches, frame);
    if (smoothing) smoothing->Begin(frame.viewport);
    // DrawOverStillLayer uses the same smoothing buffer, so the layer is told that its contents
    // are being replaced.
    if (stillLayer) stillLayer->SceneOverwritten();
    ClearFrame(frame);
    DrawScene(0, frame);
    if (smoothing) smoothing->Finish();
}

// Draws the still opaque meshes and the shadows they cast on one another into the layer, to be
// used again while the key stays. Moving casters go into a map of their own, so this picture does
// not depend on them.
void GlRenderDevice::DrawStillLayer(const RenderList& frame) {
    layer = MeshLayer::Still;
    DrawShadowMap(*shadowMap, 0, stillBatches, frame);
    stillLayer->BeginStill(frame.stillKey, frame.viewport, frame.clearColor);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap->texture());
    glActiveTexture(GL_TEXTURE0);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    DrawMeshes(0, stillBatches, frame);
    stillLayer->EndStill(*smoothing);
    // The lowest point of the still meshes is kept beyond this frame, since MarkMovingTiles also
    // needs it in frames that do not redraw the layer.
    Bounds still;
    for (const MeshDraw& draw : frame.opaque)
        if (draw.still) still.AddUnitBox(ShapeOf(draw.mesh, draw.model));
    stillFloor = still.min.y;
}

// Finds the screen tiles where the frame differs from the still picture. movingTiles take the
// moving, blended and outlined things, movingShadowTiles the places their shadows may fall; the
// other sets are made from these two. A tile missed would go on showing the still picture, so
// shapes are marked by their boxes with a margin.
void GlRenderDevice::MarkMovingTiles(const RenderList& frame) {
    const glm::mat4 viewProjection = frame.projection * frame.view;
    movingTiles.Reset(frame.viewport);
    movingShadowTiles.Reset(frame.viewport);
    const glm::vec3 toLight = frame.light.toLight;
    const bool shadows = frame.light.shadowStrength > 0;
    // A pixel more than the shapes reach, for the rasteriser's rounding; the shadows' filter
    // reaches a texel of the map beyond their casters.
    constexpr float kMargin = 1, kShadowMargin = 4;
    for (const MeshDraw& draw : frame.opaque) {
        if (draw.still) continue;
        const glm::mat4 shape = ShapeOf(draw.mesh, draw.model);
        movingTiles.MarkBox(viewProjection, shape, kMargin);
        if (!shadows) continue;
        // With the sun this low, or below the horizon, the division by toLight.y would throw the
        // shadow very far or the wrong way, so all tiles are taken.
        if (toLight.y < 0.05f) {
            movingShadowTiles.MarkAll();
            continue;
        }
        // The box and where it lies along the sun's rays down to the lowest still caster.
        const std::array<glm::vec3, 8> corners = Bounds::UnitBoxCorners(shape);
        std::array<glm::vec3, 16> reach;
        // With toLight (0.6, 0.8, 0) and the floor at 0, a corner at height 4 slides by 4 / 0.8 =
        // 5 along the ray, 3 sideways and 4 down. A corner below the floor stays where it is.
        for (size_t i = 0; i < corners.size(); ++i) {
            reach[i] = corners[i];
            reach[i + 8] =
                corners[i] - toLight * (std::max(corners[i].y - stillFloor, 0.0f) / toLight.y);
        }
        movingShadowTiles.MarkPoints(viewProjection, reach, kShadowMargin);
    }
    for (const MeshDraw& draw : frame.transparent)
        movingTiles.MarkBox(viewProjection, draw.model, kMargin);
    // An outline reaches its width beyond the shape, so the width is added to the margin.
    for (const auto* outlines : {&frame.outlineMasks, &frame.outlineFills})
        for (const OutlineDraw& draw : *outlines)
            movingTiles.MarkBox(viewProjection, draw.model, draw.width + kMargin);
    // Corners come in fours, and the test on i + 3 leaves out an incomplete last group.
    for (const auto* quads : {&frame.groundQuads, &frame.worldQuads})
        for (size_t i = 0; i + 3 < quads->size(); i += 4) {
            const std::array<glm::vec3, 4> corners = {
                (*quads)[i].position, (*quads)[i + 1].position, (*quads)[i + 2].position,
                (*quads)[i + 3].position};
            movingTiles.MarkPoints(viewProjection, corners, kMargin);
        }
    // The smoothing of a drawn tile reads a pixel or two round it: there the frame's buffer
    // needs the shadows too. Elsewhere they go onto the window, past the smoothing, which they
    // are soft enough to do without.
    sceneShadowTiles = movingTiles;
    sceneShadowTiles.Grow();
    sceneShadowTiles.Intersect(movingShadowTiles);
    // A moving box on tile 5 with its shadow over tiles 5 to 8 leaves 6, 7 and 8 for the window.
    windowShadowTiles = movingShadowTiles;
    windowShadowTiles.Subtract(movingTiles);
    changedTiles = movingTiles;
    changedTiles.Add(sceneShadowTiles);
}

// Brings the still layer and the moving shadow map up to date first, as they have targets of their
// own. Then the smoothing's buffer gets the still scene back and takes the moving shadows and
// things on top, and at the end the window is put together from the still picture and the drawn
// tiles.
void GlRenderDevice::DrawOverStillLayer(const RenderList& frame) {
    stillLayerRedrawn = !stillLayer->Holds(frame.stillKey);
    if (stillLayerRedrawn) DrawStillLayer(frame);
    // DrawStillLayer may have left this at Still, and the moving meshes need their own variants.
    layer = MeshLayer::Moving;
    DrawShadowMap(*movingShadowMap, stillBatches, opaqueBatches, frame);
    // Comes after DrawStillLayer, which sets the stillFloor used here.
    MarkMovingTiles(frame);
    smoothing->Begin(frame.viewport);
    // Set here because this path does not go through ClearFrame, and the shadow maps are drawn at
    // a size of their own.
    glViewport(0, 0, frame.viewport.x, frame.viewport.y);
    stillLayer->Restore(smoothing->sceneColor(), smoothing->sceneDepthStencil());
    const bool shadows = frame.light.shadowStrength > 0;
    // Undoes the camera and goes on into the sun's map, so a pixel and its depth give the place to
    // look up.
    const glm::mat4 clipToMap = frame.light.shadowMap * glm::inverse(frame.projection * frame.view);
    if (shadows)
        stillLayer->DrawMovingShadows(sceneShadowTiles, movingShadowMap->texture(), clipToMap);
    DrawScene(stillBatches, frame);
    stillLayer->Show();
    // After Show, so that these shadows lie over the still picture on the window.
    if (shadows)
        stillLayer->DrawMovingShadows(windowShadowTiles, movingShadowMap->texture(), clipToMap);
    stillLayer->ShowDrawn(*smoothing, smoothing->sceneColor(), movingTiles, changedTiles);
}

void GlRenderDevice::Draw(const RenderList& frame) {
    // Colour blends by alpha, while alpha itself adds up as coverage: 0.5 over 0.5 gives 0.5 + 0.5
    // * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Before the scene, which draws its ground and world quads from this buffer.
    UploadQuads(frame);
    overStillLayer = stillLayerRedrawn = false;
    if (frame.hasCamera) {
        // A new number makes each mesh program take this frame's uniforms at its next use.
        ++framesDrawn;
        // Decided before CollectInstances, which has to know whether to keep still and moving
        // meshes apart.
        overStillLayer = UseStillLayer(frame);
        CollectInstances(frame, overStillLayer);
        if (overStillLayer)
            DrawOverStillLayer(frame);
        else
            DrawWholeScene(frame);
    } else {
        ClearFrame(frame);
    }

    UseQuadProgram();
    // Without a depth test the order of drawing decides: the camera passes in turn, then the
    // overlay over them.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // One unit is one pixel, counted from the lower left corner.
    const glm::mat4 pixels =
        glm::ortho(0.0f, static_cast<float>(frame.viewport.x), 0.0f,
                   static_cast<float>(frame.viewport.y), -100000.0f, 100000.0f);
    // A pass counts its corners within cameraQuads, which follow the world quads in the buffer.
    for (const CameraQuadPass& pass : frame.cameraPasses)
        DrawQuads(frame.worldQuads.size() + pass.firstCorner, pass.corners, pass.viewProjection);
    DrawQuads(frame.worldQuads.size() + frame.cameraQuads.size(), frame.overlayQuads.size(),
              pixels);
    glBindVertexArray(0);
    // The scene's blended part turned depth writing off, and a later clear of the depth needs it
    // on.
    glDepthMask(GL_TRUE);
}

// GL hands the rows over from the bottom up. The back buffer is undefined once it has been
// swapped, so this belongs between Draw and the swap.
void GlRenderDevice::ReadPixels(int width, int height, std::vector<uint8_t>& rgbaBottomUp) {
    // Four bytes a pixel, multiplied as size_t so that a large picture does not overflow an int:
    // 640 by 480 takes 1228800 bytes.
    rgbaBottomUp.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgbaBottomUp.data());
}
