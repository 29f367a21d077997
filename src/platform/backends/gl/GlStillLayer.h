#pragma once
// The still part of the shop kept drawn between frames, for a context that smooths its edges by
// the blending pass (a software rasteriser, where shading every pixel of every frame costs most
// of a frame): the floor, walls, props and stations with their shadows, colour and depth, and a
// smoothed copy of it. While the view, the light and the still meshes stay the same, a frame
// copies the layer back where the last frame drew over it, lays the moving casters' shadows on
// it round what moves, draws only what moves, and shows the smoothed copy with the drawn tiles
// smoothed anew and the moving shadows laid on it elsewhere.
// Needs a current context for its whole life.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/backends/gl/GlScreenRects.h"
#include "platform/backends/gl/GlShaders.h"
#include "platform/render/ScreenTiles.h"

class GlEdgeSmoothing;

class GlStillLayer {
public:
    // Throws std::runtime_error when a program fails.
    GlStillLayer();
    ~GlStillLayer();
    GlStillLayer(const GlStillLayer&) = delete;
    GlStillLayer& operator=(const GlStillLayer&) = delete;

    // Whether the layer holds the still part that `key` names (RenderList::stillKey).
    bool Holds(uint64_t key) const { return key != 0 && key == held; }
    // The frame's buffer was drawn over whole: the next Restore copies all of the layer.
    void SceneOverwritten() { restoreAll = true; }

    // Draws go into the layer from here, made `size` pixels and cleared to `clear`, depth 1,
    // stencil 0. The mesh programs write the share of each pixel's light that a moving caster's
    // shadow takes away into alpha.
    void BeginStill(uint64_t key, glm::ivec2 size, const glm::vec4& clear);
    // Smooths the drawn layer into its copy. Leaves depth testing, culling and blending off.
    void EndStill(const GlEdgeSmoothing& smoothing);

    // Whether the context can keep a layer: it copies images without drawing.
    static bool Supported();

    // Into the frame's buffer (`color` texture, `depthStencil` renderbuffer, of the layer's
    // size): the layer's colour, depth and clear stencil wherever the last shown frame
    // differed from the layer.
    void Restore(unsigned color, unsigned depthStencil);
    // Darkens the still pixels of the bound framebuffer (the frame's buffer, or the window
    // where nothing moving is drawn) within `tiles` by the shadows in
    // `movingMap` (a depth texture that compares), `clipToMap` taking the frame's clip space to
    // the map's. Leaves blending on with the device's usual function.
    void DrawMovingShadows(const ScreenTiles& tiles, unsigned movingMap,
                           const glm::mat4& clipToMap);
    // Onto the default framebuffer, which draws go to from then on: the smoothed layer.
    void Show();
    // Onto the default framebuffer: `scene` (the frame's buffer) smoothed wherever `drawn`
    // marks that the frame drew over the layer. Remembers `changed` (`drawn` and where else the
    // frame's buffer differs from the layer) for the next Restore.
    void ShowDrawn(const GlEdgeSmoothing& smoothing, unsigned scene, const ScreenTiles& drawn,
                   const ScreenTiles& changed);

private:
    struct Program {
        unsigned id = 0;
        int color = -1, depth = -1, texel = -1, movingShadow = -1, clipToMap = -1;
    };
    static Program Link(const ShaderSources& sources);
    void Allocate(glm::ivec2 size);
    void UseProgram(const Program& program) const;

    Program shadows;
    unsigned stillFramebuffer = 0, stillColor = 0, stillDepth = 0;
    unsigned smoothedFramebuffer = 0, smoothedColor = 0;
    glm::ivec2 made{0};
    uint64_t held = 0;
    bool restoreAll = true;
    ScreenTiles shown;  // where the last shown frame differed from the layer
    std::vector<glm::ivec4> rects;
    GlScreenRects shadowRects, smoothRects;
};
