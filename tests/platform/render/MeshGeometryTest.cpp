/*
 * Checks generated shape meshes by their geometry alone, together with the rules that pick their
 * level of detail. The parameterised test builds one mesh per listed case and measures its extent,
 * normals, winding and edge sharing, so a new shape or segment count needs just another entry in
 * the list. Its idea of "outward" comes from a helper that gives a reference point inside or below
 * the shape. The plain tests after it cover the segment count chosen for a radius in pixels, the
 * proportions shared between capsules, and the box's outline normals.
 */
#include "platform/render/MeshGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

namespace {

struct ShapeCase {
    const char* name;
    PrimitiveType primitive;
    float capsuleAspect;
    bool closed;  // a solid: every edge is shared by two triangles
    // Cases that leave this out are built at the finest detail; the Coarse, Middle and Tiny ones
    // pass 8, 12 or 4.
    int segments = MeshGeometry::kSegments;
};

// GoogleTest finds this overload by its argument type and prints the name in failure output
// instead of the struct's raw bytes.
void PrintTo(const ShapeCase& c, std::ostream* out) { *out << c.name; }

class PrimitiveMesh : public ::testing::TestWithParam<ShapeCase> {};

// The point of the shape's axis (or centre) that its outward normals point away from.
glm::vec3 Inner(PrimitiveType primitive, const glm::vec3& p, float aspect) {
    switch (primitive) {
        case PrimitiveType::Plane:
            // The offset from this point to p is (0, 1, 0) wherever p lies, so the winding check
            // asks that a plane's triangles face up.
            return p - glm::vec3(0, 1, 0);
        case PrimitiveType::Capsule: {
            // The capsule is fitted to unit height, so each cap takes 0.5 / aspect of it: 3.5
            // leaves half = 0.357, while 1 leaves 0 and the clamp gives the centre, as for a
            // sphere. The aspect must be at least 1, or the clamp's bounds would be the wrong way
            // round.
            const float half = 0.5f - 0.5f / aspect;  // the straight part
            return {0, std::clamp(p.y, -half, half), 0};
        }
        default:
            return glm::vec3(0.0f);
    }
}

TEST_P(PrimitiveMesh, FillsTheUnitExtentWithOutwardFacingTriangles) {
    const ShapeCase& shape = GetParam();
    const MeshData mesh = MeshGeometry::Build(shape.primitive, shape.capsuleAspect, shape.segments);
    ASSERT_FALSE(mesh.indices.empty());
    // The triangle loop below reads i + 1 and i + 2 without a check, so an incomplete last
    // triangle has to end the test here.
    ASSERT_EQ(mesh.indices.size() % 3, 0u);

    glm::vec3 lo(1e9f), hi(-1e9f);
    for (const MeshVertex& v : mesh.vertices) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
        EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
        EXPECT_NEAR(glm::length(v.smoothNormal), 1.0f, 1e-4f);
        EXPECT_GT(glm::dot(v.smoothNormal, v.normal), 0.0f) << "the outline would push inwards";
    }
    const float height = shape.primitive == PrimitiveType::Plane ? 0.0f : 1.0f;
    EXPECT_NEAR(hi.x - lo.x, 1.0f, 1e-4f);
    EXPECT_NEAR(hi.y - lo.y, height, 1e-4f);
    EXPECT_NEAR(hi.z - lo.z, 1.0f, 1e-4f);
    EXPECT_NEAR(hi.y + lo.y, 0.0f, 1e-4f) << "not centred";

    std::map<std::tuple<int, int, int, int, int, int>, int> edges;
    auto key = [](const glm::vec3& p) {
        // A position may be stored several times with different normals, so edges are matched by
        // place and not by index. Rounding to 1/10000 of a unit (0.5 becomes 5000) keeps tiny
        // float differences from splitting one edge into two.
        return std::tuple<int, int, int>{static_cast<int>(std::lround(p.x * 1e4f)),
                                         static_cast<int>(std::lround(p.y * 1e4f)),
                                         static_cast<int>(std::lround(p.z * 1e4f))};
    };
    for (size_t i = 0; i < mesh.indices.size(); i += 3) {
        const glm::vec3 a = mesh.vertices[mesh.indices[i]].position;
        const glm::vec3 b = mesh.vertices[mesh.indices[i + 1]].position;
        const glm::vec3 c = mesh.vertices[mesh.indices[i + 2]].position;
        const glm::vec3 face = glm::cross(b - a, c - a);
        const glm::vec3 centre = (a + b + c) / 3.0f;
        // The strict comparison also rejects a triangle without area, whose cross product is zero.
        EXPECT_GT(glm::dot(face, centre - Inner(shape.primitive, centre, shape.capsuleAspect)),
                  0.0f)
            << "triangle " << i / 3 << " winds inwards";
        const glm::vec3 corners[3] = {a, b, c};
        for (int e = 0; e < 3; ++e) {
            auto [p0, p1, p2] = key(corners[e]);
            auto [q0, q1, q2] = key(corners[(e + 1) % 3]);
            auto edge = std::tuple{p0, p1, p2, q0, q1, q2};
            // In a consistently wound surface two neighbours run along their common edge in
            // opposite directions; putting the smaller end first gives both the same key.
            if (std::tie(q0, q1, q2) < std::tie(p0, p1, p2))
                edge = std::tuple{q0, q1, q2, p0, p1, p2};
            ++edges[edge];
        }
    }
    // An edge used once is a border, and one used more than twice has extra faces on it. The plane
    // is exempt because its rim belongs to one triangle.
    if (shape.closed) {
        for (const auto& [edge, uses] : edges)
            EXPECT_EQ(uses, 2) << "a hole or a seam in the surface";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, PrimitiveMesh,
    ::testing::Values(ShapeCase{"Plane", PrimitiveType::Plane, 2, false},
                      ShapeCase{"Box", PrimitiveType::Box, 2, true},
                      ShapeCase{"Cylinder", PrimitiveType::Cylinder, 2, true},
                      ShapeCase{"Cone", PrimitiveType::Cone, 2, true},
                      ShapeCase{"Sphere", PrimitiveType::Sphere, 2, true},
                      ShapeCase{"TallCapsule", PrimitiveType::Capsule, 3.5f, true},
                      ShapeCase{"RoundCapsule", PrimitiveType::Capsule, 1, true},
                      ShapeCase{"CoarseCylinder", PrimitiveType::Cylinder, 2, true, 8},
                      ShapeCase{"CoarseCone", PrimitiveType::Cone, 2, true, 8},
                      ShapeCase{"CoarseSphere", PrimitiveType::Sphere, 2, true, 8},
                      ShapeCase{"MiddleSphere", PrimitiveType::Sphere, 2, true, 12},
                      ShapeCase{"CoarseCapsule", PrimitiveType::Capsule, 3.5f, true, 8},
                      ShapeCase{"TinySphere", PrimitiveType::Sphere, 2, true, 4},
                      ShapeCase{"TinyCapsule", PrimitiveType::Capsule, 2, true, 4},
                      ShapeCase{"TinyCylinder", PrimitiveType::Cylinder, 2, true, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// The outline of a circle of radius r drawn with n segments strays r (1 - cos(pi / n)) inwards.
float Stray(float radiusPixels, int segments) {
    // With 4 segments a radius of 2 strays 2 * (1 - 0.707) = 0.59 pixels; a radius of 6 strays
    // 1.76, and 8 segments bring that down to 0.46.
    return radiusPixels * (1.0f - std::cos(3.14159265f / static_cast<float>(segments)));
}

TEST(SegmentsOnScreen, TakeTheFewestThatStayWithinAPixel) {
    int before = 0;
    for (float radius = 0.25f; radius < 400.0f; radius *= 1.05f) {
        const int chosen = MeshGeometry::SegmentsFor(radius);
        EXPECT_GE(chosen, before) << "fewer segments for a larger shape at " << radius << " px";
        before = chosen;
        // The finest mesh may stray by more than a pixel, since there is nothing finer to choose.
        if (chosen != MeshGeometry::kSegments) {
            EXPECT_LE(Stray(radius, chosen), 1.0f) << radius << " px";
        }
        for (int fewer : MeshGeometry::kSegmentChoices) {
            if (fewer < chosen) {
                EXPECT_GT(Stray(radius, fewer), 1.0f)
                    << fewer << " would do at " << radius << " px";
            }
        }
    }
    EXPECT_EQ(MeshGeometry::SegmentsFor(2), 4) << "a speck needs no roundness";
    EXPECT_EQ(MeshGeometry::SegmentsFor(6), 8);
    EXPECT_EQ(MeshGeometry::SegmentsFor(200), MeshGeometry::kSegments)
        << "large shapes keep the finest mesh";
}

TEST(CapsuleAspect, KeepsCapsRoundAndSharesNearSizes) {
    EXPECT_FLOAT_EQ(MeshGeometry::CapsuleAspect({0.2f, 0.8f, 0.2f}), 4.0f);
    // 0.801 / 0.2 is 4.005, yet the result is 4: near proportions are rounded together so that
    // they can use one mesh.
    EXPECT_FLOAT_EQ(MeshGeometry::CapsuleAspect({0.2f, 0.801f, 0.2f}), 4.0f);
    EXPECT_FLOAT_EQ(MeshGeometry::CapsuleAspect({0.5f, 0.2f, 0.5f}), 1.0f)
        << "shorter than wide: a sphere";
    EXPECT_FLOAT_EQ(MeshGeometry::CapsuleAspect({0.1f, 0.6f, 0.3f}), 2.0f)
        << "the wider side sets the caps";
    // A capsule without width has no ratio to compute and counts as a sphere.
    EXPECT_FLOAT_EQ(MeshGeometry::CapsuleAspect({0, 1, 0}), 1.0f);
}

TEST(BoxMesh, CornersPushOutDiagonallyForTheOutline) {
    const MeshData box = MeshGeometry::Build(PrimitiveType::Box);
    EXPECT_EQ(box.vertices.size(), 24u);
    EXPECT_EQ(box.indices.size(), 36u);
    // The corner (0.5, 0.5, 0.5) must have the smooth normal (0.577, 0.577, 0.577) on each of the
    // three faces that meet there, or an outline pushed along it would tear open at the edges.
    for (const MeshVertex& v : box.vertices)
        EXPECT_NEAR(glm::length(v.smoothNormal - glm::normalize(v.position)), 0.0f, 1e-4f);
}

}  // namespace
