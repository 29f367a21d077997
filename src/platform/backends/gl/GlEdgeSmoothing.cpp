/*
 * Keeps one framebuffer with a colour and a depth-stencil attachment and puts its picture onto the
 * default framebuffer. The sample count fixed at construction decides what `color` names: a
 * multisampled renderbuffer, which Finish resolves by a blit, or a texture, which Finish draws
 * through the blending program. Begin has to come before Finish and Smooth, since it makes the
 * storage and records the size they work with.
 */
#include "platform/backends/gl/GlEdgeSmoothing.h"

#include "platform/backends/gl/GlApi.h"
#include "platform/backends/gl/GlProgram.h"
#include "platform/backends/gl/GlShaders.h"

GlEdgeSmoothing::GlEdgeSmoothing(int samplesPerPixel) : samples(samplesPerPixel) {
    if (!multisampled()) {
        program = GlProgram::Link(GlShaders::Smoothing(), GlApi::Dialect());
        texel = glGetUniformLocation(program, "u_texel");
        scene = glGetUniformLocation(program, "u_scene");
        upsideDownUniform = glGetUniformLocation(program, "u_upsideDown");
        whole = std::make_unique<GlScreenRects>();
        glGenTextures(1, &color);
    } else {
        glGenRenderbuffers(1, &color);
    }
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &depthStencil);
}

GlEdgeSmoothing::~GlEdgeSmoothing() {
    glDeleteRenderbuffers(1, &depthStencil);
    glDeleteFramebuffers(1, &framebuffer);
    if (multisampled()) {
        glDeleteRenderbuffers(1, &color);
    } else {
        glDeleteTextures(1, &color);
        glDeleteProgram(program);
    }
}

void GlEdgeSmoothing::Allocate(glm::ivec2 size) {
    // The GL names stay and only their storage is replaced, so a change of size makes no new
    // objects.
    made = size;
    if (multisampled()) {
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, size.x, size.y);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    } else {
        glBindTexture(GL_TEXTURE_2D, color);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     nullptr);
        GlApi::SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color, 0);
        const glm::ivec4 all(0, 0, size.x, size.y);
        whole->Set({&all, 1});
    }
    glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
    // With 0 samples this is ordinary storage, so one call serves both kinds and agrees with the
    // colour's sample count, which a complete framebuffer needs.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, size.x, size.y);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depthStencil);
}

void GlEdgeSmoothing::Begin(glm::ivec2 size) {
    // Bound before Allocate, which attaches to whatever framebuffer is bound.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (size != made) Allocate(size);
}

void GlEdgeSmoothing::Finish() {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    if (multisampled()) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // A multisampled source can only be blitted to a rectangle of its own size, so the resolve
        // is one to one.
        glBlitFramebuffer(0, 0, made.x, made.y, 0, 0, made.x, made.y, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    Smooth(color, *whole);
}

void GlEdgeSmoothing::Smooth(unsigned source, const GlScreenRects& rects, bool upsideDown) const {
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glUseProgram(program);
    glUniform1i(scene, 0);
    glUniform1i(upsideDownUniform, upsideDown ? 1 : 0);
    // The step to the next texel in texture coordinates: 1/800 across for a buffer 800 pixels
    // wide.
    glUniform2f(texel, 1.0f / static_cast<float>(made.x), 1.0f / static_cast<float>(made.y));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    rects.Draw();
}
