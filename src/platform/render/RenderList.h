#pragma once
// What one frame draws, as the scene looked after its late step: plain data that FrameBuilder
// fills from the scene and a RenderDevice turns into pixels. Nothing here points into the
// scene, so a device never sees an object that the frame destroys.
//
// Order of drawing: the shadow map from the opaque meshes (fitted to the still ones where there
// are any); opaque meshes; the ground quads
// (soft shadows under figures); transparent meshes (far to near); the outline masks, then
// the outline fills; the world quads (world-space canvases, Text3D, particles: depth-tested, not
// depth-writing, already far to near); then the screen-camera canvases, each pass through its
// UI camera; last the overlay quads in screen pixels. Neither of the last two is depth-tested.

#include <compare>
#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/MeshRenderer.h"

struct MeshKey {
    PrimitiveType primitive = PrimitiveType::Box;
    int capsuleAspectCenti = 0;              // capsules only: MeshGeometry::CapsuleAspect × 100
    int segments = MeshGeometry::kSegments;  // round shapes only: MeshGeometry::SegmentsFor

    auto operator<=>(const MeshKey&) const = default;
};

struct MeshDraw {
    MeshKey mesh;
    glm::mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    glm::vec4 color{1.0f};
    bool lit = true;
    float depth = 0;  // along the camera's forward, for sorting
    MaterialPattern pattern = MaterialPattern::None;
    glm::vec4 patternColor{1.0f};
    float patternSize = 1;  // metres a tile
    bool still = false;     // looked the same for a while (StillDraws)
};

// The frame's sun (Light, or the look without one) as the lit meshes read it. Colours are
// multipliers of a surface's own colour.
struct SunLight {
    glm::vec3 toLight{0, 1, 0};  // unit, world space
    glm::vec3 direct{0.575f};    // on a face turned square to the sun, where no shadow falls
    glm::vec3 sky{0.5f};         // ambient on faces that look up
    glm::vec3 ground{0.5f};      // ambient on faces that look down
    float shadowStrength = 0;    // the share of `direct` a shadow takes away; 0: no shadow map
    int shadowTexels = 512;      // the map's side: its texels a few pixels wide on a phone
    // World to the shadow map: x, y its texture coordinates and z its depth, all 0..1.
    glm::mat4 shadowMap{1.0f};
};

struct OutlineDraw {
    MeshKey mesh;
    glm::mat4 model{1.0f};
    glm::mat3 normalMatrix{1.0f};
    int mode = 0;  // Outline::Mode
    glm::vec4 color{1.0f};
    float width = 0;  // pixels
};

// One corner of a textured quad of the UI atlas; quads are four corners in the order bottom
// left, top left, top right, bottom right.
struct QuadVertex {
    glm::vec3 position{0.0f};
    glm::vec2 uv{0.0f};
    glm::vec4 color{1.0f};
    glm::vec2 local{0.0f};  // 0..1 across the whole element, for fills
    // Image fill: method + 1 (0: not filled), amount, origin, clockwise (1 or 0). A glyph has
    // x = kGlyph and y = its outline's width as a step of the distance field (0: none).
    glm::vec4 fill{0.0f};
    glm::vec4 outline{0.0f};  // a glyph's outline colour

    static constexpr float kGlyph = -1;
};

// Consecutive corners of `cameraQuads` drawn through one UI camera.
struct CameraQuadPass {
    glm::mat4 viewProjection{1.0f};
    size_t firstCorner = 0;
    size_t corners = 0;
};

struct RenderList {
    glm::ivec2 viewport{0};
    glm::vec4 clearColor{0.0f};
    bool hasCamera = false;
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    SunLight light;
    // What the still opaque meshes look like from this view in this light (StillDraws): a
    // device may keep them drawn while it stays the same. 0: nothing is still.
    uint64_t stillKey = 0;

    std::vector<MeshDraw> opaque;
    std::vector<QuadVertex> groundQuads;  // depth-tested, not depth-writing
    std::vector<MeshDraw> transparent;
    std::vector<OutlineDraw> outlineMasks;
    std::vector<OutlineDraw> outlineFills;
    std::vector<QuadVertex> worldQuads;
    std::vector<QuadVertex> cameraQuads;  // in the world of their UI cameras
    std::vector<CameraQuadPass> cameraPasses;
    std::vector<QuadVertex> overlayQuads;

    void Clear() {
        hasCamera = false;
        stillKey = 0;
        opaque.clear();
        groundQuads.clear();
        transparent.clear();
        outlineMasks.clear();
        outlineFills.clear();
        worldQuads.clear();
        cameraQuads.clear();
        cameraPasses.clear();
        overlayQuads.clear();
    }
};
