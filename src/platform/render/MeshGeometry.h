#pragma once
// The vertices and triangles of the procedural primitives that MeshRenderer names, built once
// per shape and scaled to each renderer's size by the model matrix.
//
// Every shape fills the unit extent centred on the origin (a plane: x-z, facing +y; cylinders,
// capsules and cones stand along y). Triangles wind so that cross(b - a, c - a) points along
// their outward normal; in the left-handed world and view of Camera a front face therefore
// runs clockwise on the screen. `smoothNormal` is the normal averaged over every vertex at the
// same position, so that the outline's extrusion keeps hard-edged shapes closed.

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "platform/render/MeshRenderer.h"

struct MeshVertex {
    glm::vec3 position;
    glm::vec3 normal;
    glm::vec3 smoothNormal;
};

struct MeshData {
    std::vector<MeshVertex> vertices;
    std::vector<uint32_t> indices;  // three per triangle
};

class MeshGeometry {
public:
    // Steps around the y axis of round shapes, finest first; always a multiple of 4, so that
    // a quarter of a sphere's profile has whole steps.
    static constexpr int kSegments = 24;
    static constexpr int kSegmentChoices[] = {24, 16, 12, 8, 4};

    // `capsuleAspect` is the capsule's height over its diameter (the caps stay round once the
    // model matrix scales the unit extent to the renderer's size); `segments` one of
    // kSegmentChoices. Shapes without a round side ignore both.
    static MeshData Build(PrimitiveType primitive, float capsuleAspect = 2.0f,
                          int segments = kSegments);
    // The fewest segments whose outline strays from the true circle by at most a pixel (edges
    // are drawn without antialiasing, so their own steps are that large), for a round shape of
    // `radiusPixels` on the screen: small shapes are most of a frame's triangles, and a
    // software rasteriser pays for each.
    static int SegmentsFor(float radiusPixels);
    static bool IsRound(PrimitiveType primitive);
    // The aspect a capsule of this size is built with, rounded so that near sizes share a mesh;
    // at least 1 (a shorter capsule is a sphere).
    static float CapsuleAspect(const glm::vec3& size);
};
