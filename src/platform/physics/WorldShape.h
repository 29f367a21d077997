#pragma once
// The shapes of the physics world and the exact tests between them: where a ray enters a shape,
// whether two shapes touch, and which bounding spheres a ray may meet at all.

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

// A collider's shape in world space. The object's rotation orients it and its lossy scale sizes
// it: a box scales per axis; a sphere's radius by the largest axis; a capsule's radius by the
// larger of its two cross axes and its height by its own axis. A sphere is a capsule whose core
// segment has length 0.
struct WorldShape {
    enum class Kind : uint8_t { Box, Sphere, Capsule };

    Kind kind = Kind::Sphere;
    glm::vec3 center{0.0f};  // middle of the box, the sphere or the capsule's core segment
    glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};  // box: unit axes; capsule: axes[0]
    glm::vec3 halfExtents{0.0f};                            // box
    float halfLength = 0;                                   // capsule: half its core segment
    float radius = 0;                                       // sphere and capsule
    float reach = 0;            // radius of a sphere about the centre that holds the whole shape
    glm::vec3 boundsMin{0.0f};  // world axis-aligned bounds
    glm::vec3 boundsMax{0.0f};

    glm::vec3 SegmentStart() const { return center - axes[0] * halfLength; }
    glm::vec3 SegmentEnd() const { return center + axes[0] * halfLength; }
};

// A ray as the tests take it.
struct UnitRay {
    glm::vec3 origin;
    glm::vec3 direction;  // unit length
};

// The squared radius of the shape's bounding sphere as BroadPhase takes it, slightly widened so
// that rounding never drops a grazing hit that the exact test would find.
float BroadRadius2(const WorldShape& shape);
// Lists, in order, the bounding spheres (centres x, y, z and BroadRadius2 values r2, `count` of
// each) that the ray may meet no farther than `limit`.
void BroadPhase(const float* x, const float* y, const float* z, const float* r2, size_t count,
                const UnitRay& ray, float limit, std::vector<uint32_t>& candidates);
// Whether the ray enters the shape no farther than `limit`: then `t` is the entry distance (0
// when the origin is inside or on the surface) and `normal` the outward normal there.
bool RayShape(const UnitRay& ray, const WorldShape& shape, float limit, float& t,
              glm::vec3& normal);
// Whether the two shapes touch or overlap.
bool ShapesOverlap(const WorldShape& a, const WorldShape& b);
