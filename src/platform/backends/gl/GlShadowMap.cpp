/*
 * Renders depth through a caller's matrix into a square texture that is sampled by comparison.
 * Begin prepares the target and its state, the caller then issues the draws, and End restores
 * culling, polygon offset and the default framebuffer. The viewport stays at the map's size, so
 * the next pass must set its own.
 */
#include "platform/backends/gl/GlShadowMap.h"

#include <glm/gtc/type_ptr.hpp>

#include "platform/backends/gl/GlApi.h"
#include "platform/backends/gl/GlProgram.h"
#include "platform/backends/gl/GlShaders.h"

namespace {
void Allocate(unsigned texture, int side) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
}
}  // namespace

GlShadowMap::GlShadowMap() {
    program = GlProgram::Link(GlShaders::Shadow(), GlApi::Dialect());
    viewProjection = glGetUniformLocation(program, "u_viewProjection");
    glGenTextures(1, &depth);
    // `side` stays 0 here, so the first Begin, even for 1 texel, takes the branch that attaches
    // the texture to the framebuffer.
    Allocate(depth, 1);
    GlApi::SetSampling(GL_LINEAR, GL_CLAMP_TO_EDGE);
    // A lookup now yields whether the reference depth is at most the stored one, not the depth
    // itself.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer);
}

GlShadowMap::~GlShadowMap() {
    glDeleteFramebuffers(1, &framebuffer);
    glDeleteTextures(1, &depth);
    glDeleteProgram(program);
}

void GlShadowMap::Begin(int texels, const glm::mat4& worldToClip) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    if (texels != side) {
        side = texels;
        Allocate(depth, side);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth, 0);
        // Depth alone: no colour is read or written.
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
    }
    glViewport(0, 0, side, side);
    // glClear obeys the depth mask, so writing must be on before the clear.
    glDepthMask(GL_TRUE);
    GlApi::ClearDepth(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glUseProgram(program);
    glUniformMatrix4fv(viewProjection, 1, GL_FALSE, glm::value_ptr(worldToClip));
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_BLEND);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.0f, 1.0f);
}

void GlShadowMap::End() {
    glDisable(GL_POLYGON_OFFSET_FILL);
    glCullFace(GL_BACK);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}
