#pragma once
// Smooth edges for a context whose own buffer is not multisampled: the scene is drawn into a
// buffer of this object's, multisampled where the context can, and then resolved onto the
// screen; where it cannot, the buffer is a plain texture that one pass draws to the screen with
// its edges blended along their direction. The interface is drawn after, straight to the
// screen, so text and icons keep their own crisp edges. Needs a current context for its life.

#include <glm/glm.hpp>
#include <memory>

#include "platform/backends/gl/GlScreenRects.h"

class GlEdgeSmoothing {
public:
    // `samples` per pixel, or 0 for the blending pass. Throws std::runtime_error when the
    // pass's program fails.
    explicit GlEdgeSmoothing(int samples);
    ~GlEdgeSmoothing();
    GlEdgeSmoothing(const GlEdgeSmoothing&) = delete;
    GlEdgeSmoothing& operator=(const GlEdgeSmoothing&) = delete;

    bool multisampled() const { return samples > 0; }

    // Draws go into the scene's buffer from here, made `size` pixels (colour, depth, stencil).
    void Begin(glm::ivec2 size);
    // Puts the smoothed scene over the whole of the default framebuffer, which draws go to from
    // then on. Leaves depth testing, culling and blending off.
    void Finish();

    // The blending pass alone: `source` (a colour texture of the size last begun) smoothed into
    // the bound framebuffer within `rects`, `upsideDown` with its rows in the reverse order.
    // Leaves depth testing, culling and blending off.
    void Smooth(unsigned source, const GlScreenRects& rects, bool upsideDown = false) const;
    // The scene's buffer (the blending pass only): its colour texture and depth-stencil
    // renderbuffer.
    unsigned sceneColor() const { return color; }
    unsigned sceneDepthStencil() const { return depthStencil; }

private:
    void Allocate(glm::ivec2 size);

    int samples;
    unsigned program = 0;                  // the blending pass only
    std::unique_ptr<GlScreenRects> whole;  // the whole buffer, for the blending pass
    int texel = -1, scene = -1, upsideDownUniform = -1;
    unsigned framebuffer = 0, color = 0, depthStencil = 0;
    glm::ivec2 made{0};
};
