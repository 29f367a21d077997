/*
 * Keeps a drawn scene layer as colour and depth textures plus a smoothed colour copy, so that
 * later frames can reuse it. BeginStill, the caller's draws and EndStill fill it. A frame then
 * uses Restore to repair its own buffer and DrawMovingShadows to darken parts of it, while Show
 * puts the smoothed copy in the window and ShowDrawn smooths the redrawn areas over that. `shown`
 * carries the areas to repair from one frame to the next, and `rects` is scratch space that each
 * user refills.
 */
#include "platform/backends/gl/GlStillLayer.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/backends/gl/GlApi.h"
#include "platform/backends/gl/GlEdgeSmoothing.h"
#include "platform/backends/gl/GlProgram.h"
#include "platform/backends/gl/GlShaders.h"

bool GlStillLayer::Supported() { return GlApi::HasCopyImage(); }

GlStillLayer::GlStillLayer() : shadows(Link(GlShaders::MovingShadow())) {
    glGenFramebuffers(1, &stillFramebuffer);
    glGenFramebuffers(1, &smoothedFramebuffer);
    glGenTextures(1, &stillColor);
    glGenTextures(1, &stillDepth);
    glGenTextures(1, &smoothedColor);
}

GlStillLayer::~GlStillLayer() {
    glDeleteFramebuffers(1, &stillFramebuffer);
    glDeleteFramebuffers(1, &smoothedFramebuffer);
    glDeleteTextures(1, &stillColor);
    glDeleteTextures(1, &stillDepth);
    glDeleteTextures(1, &smoothedColor);
    glDeleteProgram(shadows.id);
}

// A uniform the program lacks gets location -1, which glUniform calls ignore, so one struct and
// one UseProgram can serve programs with different uniforms.
GlStillLayer::Program GlStillLayer::Link(const ShaderSources& sources) {
    Program program;
    program.id = GlProgram::Link(sources, GlApi::Dialect());
    program.color = glGetUniformLocation(program.id, "u_color");
    program.depth = glGetUniformLocation(program.id, "u_depth");
    program.texel = glGetUniformLocation(program.id, "u_texel");
    program.movingShadow = glGetUniformLocation(program.id, "u_movingShadow");
    program.clipToMap = glGetUniformLocation(program.id, "u_clipToMap");
    return program;
}

void GlStillLayer::Allocate(glm::ivec2 size) {
    made = size;
    glBindTexture(GL_TEXTURE_2D, stillColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GlApi::SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, smoothedColor);
    GlApi::AllocateWindowColor(size);
    GlApi::SetSampling(GL_NEAREST, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, stillDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH24_STENCIL8, size.x, size.y, 0, GL_DEPTH_STENCIL,
                 GL_UNSIGNED_INT_24_8, nullptr);
    // Only level 0 exists, and the default minifying filter expects mipmaps, so without this the
    // texture would be incomplete and could not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, smoothedFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, smoothedColor, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, stillFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, stillColor, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_TEXTURE_2D, stillDepth,
                           0);
    // The old marks describe the previous size. Nothing is lost, since BeginStill has already set
    // `restoreAll` and the next Restore marks the whole layer.
    shown.Reset(size);
}

void GlStillLayer::BeginStill(uint64_t key, glm::ivec2 size, const glm::vec4& clear) {
    // Holds answers true for this key from here on, before anything is drawn, so the caller must
    // finish the layer through EndStill before relying on it.
    held = key;
    restoreAll = true;
    // A new key at the same size reuses the textures, and the clear below removes the old picture.
    if (size != made) Allocate(size);
    glBindFramebuffer(GL_FRAMEBUFFER, stillFramebuffer);
    glViewport(0, 0, size.x, size.y);
    // Clears obey the write masks, so a mask left closed by an earlier pass would keep old depth,
    // stencil or colour in the layer.
    glDepthMask(GL_TRUE);
    glStencilMask(0xFF);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(clear.r, clear.g, clear.b, clear.a);
    GlApi::ClearDepth(1.0f);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void GlStillLayer::EndStill(const GlEdgeSmoothing& smoothing) {
    glBindFramebuffer(GL_FRAMEBUFFER, smoothedFramebuffer);
    const glm::ivec4 all(0, 0, made.x, made.y);
    smoothRects.Set({&all, 1});
    smoothing.Smooth(stillColor, smoothRects, true);
}

// Puts still colour on unit 0 and still depth on unit 1, and leaves unit 0 active. Needs an
// allocated layer, since the texel step divides by its size: 800 pixels across give 0.00125.
void GlStillLayer::UseProgram(const Program& program) const {
    glUseProgram(program.id);
    glUniform1i(program.color, 0);
    glUniform1i(program.depth, 1);
    glUniform2f(program.texel, 1.0f / static_cast<float>(made.x),
                1.0f / static_cast<float>(made.y));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, stillDepth);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, stillColor);
}

void GlStillLayer::Restore(unsigned color, unsigned depthStencil) {
    // `shown` is not emptied after the copy. It stands until ShowDrawn replaces it, so a frame
    // that ends with Show alone does not lose track of what the frame's buffer still needs back.
    if (restoreAll) shown.MarkAll();
    restoreAll = false;
    shown.Rects(0, rects);
    for (const glm::ivec4& rect : rects) {
        GlApi::CopyImage(stillColor, GL_TEXTURE_2D, color, GL_TEXTURE_2D, rect);
        GlApi::CopyImage(stillDepth, GL_TEXTURE_2D, depthStencil, GL_RENDERBUFFER, rect);
    }
}

void GlStillLayer::DrawMovingShadows(const ScreenTiles& tiles, unsigned movingMap,
                                     const glm::mat4& clipToMap) {
    // Returns before touching any state, so blending and depth settings stay as they were when
    // nothing moves.
    if (tiles.empty()) return;
    tiles.Rects(0, rects);  // no overlaps: each pixel darkened once
    shadowRects.Set(rects);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Multiplies what is there by one minus the shader's output: 0.25 over a pixel of 0.8 leaves
    // 0.6, and an output of 0 changes nothing.
    glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_COLOR);
    UseProgram(shadows);
    glUniform1i(shadows.movingShadow, 2);
    glUniformMatrix4fv(shadows.clipToMap, 1, GL_FALSE, glm::value_ptr(clipToMap));
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, movingMap);
    // Texture calls elsewhere in this class, such as those in Allocate, bind without choosing a
    // unit, so unit 0 has to be active again.
    glActiveTexture(GL_TEXTURE0);
    shadowRects.Draw();
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_TRUE);
}

void GlStillLayer::Show() {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, smoothedFramebuffer);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // The smoothed copy is kept upside down, so that this blit is a plain copy.
    glBlitFramebuffer(0, made.y, made.x, 0, 0, 0, made.x, made.y, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    // Binding GL_FRAMEBUFFER sets the read target too, which would otherwise remain the smoothed
    // copy.
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Binds no framebuffer itself, so Show has to come first: it binds the window and fills the pixels
// outside the drawn rectangles.
void GlStillLayer::ShowDrawn(const GlEdgeSmoothing& smoothing, unsigned scene,
                             const ScreenTiles& drawn, const ScreenTiles& changed) {
    // A pixel's smoothing reads its neighbours: one pixel round a drawn tile changes too.
    drawn.Rects(1, rects);
    smoothRects.Set(rects);
    smoothing.Smooth(scene, smoothRects);
    shown = changed;
}
