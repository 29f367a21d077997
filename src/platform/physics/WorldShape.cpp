#include "platform/physics/WorldShape.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace {

using Kind = WorldShape::Kind;

// Below this a direction component counts as parallel to a slab.
constexpr float kParallel = 1e-12f;

// Four lanes in the vector extensions that GCC and Clang share.
using Float4 = float __attribute__((vector_size(16)));
using Int4 = int32_t __attribute__((vector_size(16)));

// Ray tests: each reports the entry distance t (0 when the origin is inside or on the surface)
// and the outward normal there, and fails when the shape is missed or entered beyond `limit`.

bool RaySphere(const UnitRay& ray, const glm::vec3& center, float radius, float limit, float& t,
               glm::vec3& normal) {
    const glm::vec3 m = ray.origin - center;
    const float c = glm::dot(m, m) - radius * radius;
    if (c <= 0) {
        t = 0;
        normal = -ray.direction;
        return true;
    }
    const float b = glm::dot(m, ray.direction);
    if (b > 0) return false;  // outside and heading away
    const float discriminant = b * b - c;
    if (discriminant < 0) return false;
    t = std::max(0.0f, -b - std::sqrt(discriminant));
    if (t > limit) return false;
    normal = radius > 0 ? (m + ray.direction * t) / radius : -ray.direction;
    return true;
}

bool RayBox(const UnitRay& ray, const WorldShape& box, float limit, float& t, glm::vec3& normal) {
    const glm::vec3 d = ray.origin - box.center;
    float enter = -std::numeric_limits<float>::infinity();
    float exit = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    float enterSide = 0;
    for (int i = 0; i < 3; ++i) {
        const float e = glm::dot(box.axes[i], d);
        const float f = glm::dot(box.axes[i], ray.direction);
        const float h = box.halfExtents[i];
        if (std::abs(f) < kParallel) {
            if (std::abs(e) > h) return false;
            continue;
        }
        float near = (-h - e) / f;
        float far = (h - e) / f;
        float side = -1;  // moving along +axis, the ray enters through the -axis face
        if (near > far) {
            std::swap(near, far);
            side = 1;
        }
        if (near > enter) {
            enter = near;
            enterAxis = i;
            enterSide = side;
        }
        exit = std::min(exit, far);
        if (enter > exit || exit < 0 || enter > limit) return false;
    }
    if (enter < 0) {
        t = 0;
        normal = -ray.direction;
    } else {
        t = enter;
        normal = box.axes[enterAxis] * enterSide;
    }
    return true;
}

bool RayCapsule(const UnitRay& ray, const WorldShape& capsule, float limit, float& t,
                glm::vec3& normal) {
    const glm::vec3 a = capsule.SegmentStart();
    const glm::vec3& u = capsule.axes[0];
    const float length = 2 * capsule.halfLength;
    const float r = capsule.radius;
    const glm::vec3 oa = ray.origin - a;
    const float ou = glm::dot(oa, u);
    const glm::vec3 nearest = a + u * std::clamp(ou, 0.0f, length);
    const glm::vec3 fromCore = ray.origin - nearest;
    if (glm::dot(fromCore, fromCore) <= r * r) {
        t = 0;
        normal = -ray.direction;
        return true;
    }
    // The origin is outside, so the first entry into the union of the side wall and the two end
    // spheres is the first entry into the capsule.
    float best = std::numeric_limits<float>::infinity();
    const float du = glm::dot(ray.direction, u);
    const glm::vec3 dPerp = ray.direction - u * du;
    const glm::vec3 oPerp = oa - u * ou;
    const float qa = glm::dot(dPerp, dPerp);
    if (qa > kParallel) {
        const float qb = glm::dot(dPerp, oPerp);
        const float qc = glm::dot(oPerp, oPerp) - r * r;
        const float discriminant = qb * qb - qa * qc;
        if (discriminant >= 0) {
            const float side = (-qb - std::sqrt(discriminant)) / qa;
            const float along = ou + side * du;
            if (side >= 0 && along >= 0 && along <= length) {
                best = side;
                normal = (oPerp + dPerp * side) / r;
            }
        }
    }
    float capT;
    glm::vec3 capNormal;
    for (const glm::vec3& end : {a, capsule.SegmentEnd()}) {
        if (RaySphere(ray, end, r, std::min(best, limit), capT, capNormal) && capT < best) {
            best = capT;
            normal = capNormal;
        }
    }
    if (std::isinf(best) || best > limit) return false;
    t = best;
    return true;
}

// Overlap tests. Spheres and capsules are core segments (a sphere's of length 0) with a radius,
// so every pair reduces to a distance between a segment and a segment or a box, or to
// separating axes between two boxes.

float SegmentSegmentDistance2(const glm::vec3& p1, const glm::vec3& q1, const glm::vec3& p2,
                              const glm::vec3& q2) {
    constexpr float kEpsilon = 1e-12f;
    const glm::vec3 d1 = q1 - p1;
    const glm::vec3 d2 = q2 - p2;
    const glm::vec3 r = p1 - p2;
    const float a = glm::dot(d1, d1);
    const float e = glm::dot(d2, d2);
    const float f = glm::dot(d2, r);
    float s = 0;
    float t = 0;
    if (a <= kEpsilon && e <= kEpsilon) return glm::dot(r, r);
    if (a <= kEpsilon) {
        t = std::clamp(f / e, 0.0f, 1.0f);
    } else {
        const float c = glm::dot(d1, r);
        if (e <= kEpsilon) {
            s = std::clamp(-c / a, 0.0f, 1.0f);
        } else {
            const float b = glm::dot(d1, d2);
            const float denominator = a * e - b * b;
            s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, 0.0f, 1.0f) : 0.0f;
            t = (b * s + f) / e;
            if (t < 0) {
                t = 0;
                s = std::clamp(-c / a, 0.0f, 1.0f);
            } else if (t > 1) {
                t = 1;
                s = std::clamp((b - c) / a, 0.0f, 1.0f);
            }
        }
    }
    const glm::vec3 between = (p1 + d1 * s) - (p2 + d2 * t);
    return glm::dot(between, between);
}

float PointBoxDistance2(const glm::vec3& p, const WorldShape& box) {
    const glm::vec3 d = p - box.center;
    float distance2 = 0;
    for (int i = 0; i < 3; ++i) {
        const float excess = std::abs(glm::dot(d, box.axes[i])) - box.halfExtents[i];
        if (excess > 0) distance2 += excess * excess;
    }
    return distance2;
}

// Whether the segment comes within `radius` of the box. The squared distance from a point
// moving along the segment to the box is convex, so a ternary search finds its minimum to float
// precision; it stops as soon as a sampled point is close enough.
bool SegmentNearBox(const glm::vec3& p, const glm::vec3& q, float radius, const WorldShape& box) {
    const float reach2 = radius * radius;
    auto at = [&](float s) { return PointBoxDistance2(p + (q - p) * s, box); };
    if (at(0) <= reach2 || at(1) <= reach2) return true;
    if (p == q) return false;
    float lo = 0;
    float hi = 1;
    for (int i = 0; i < 60; ++i) {
        const float m1 = lo + (hi - lo) / 3;
        const float m2 = hi - (hi - lo) / 3;
        const float f1 = at(m1);
        const float f2 = at(m2);
        if (f1 <= reach2 || f2 <= reach2) return true;
        if (f1 < f2) {
            hi = m2;
        } else {
            lo = m1;
        }
    }
    return false;
}

// Separating-axis test of two oriented boxes: 3 + 3 face axes and 9 edge-pair axes. The small
// epsilon keeps nearly parallel edge pairs from producing a false separating axis; it can only
// report a touch for boxes a few millionths apart.
bool BoxBox(const WorldShape& a, const WorldShape& b) {
    constexpr float kEpsilon = 1e-6f;
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(a.axes[i], b.axes[j]);
            absR[i][j] = std::abs(r[i][j]) + kEpsilon;
        }
    const glm::vec3 between = b.center - a.center;
    const float t[3] = {glm::dot(between, a.axes[0]), glm::dot(between, a.axes[1]),
                        glm::dot(between, a.axes[2])};
    const glm::vec3& ea = a.halfExtents;
    const glm::vec3& eb = b.halfExtents;
    for (int i = 0; i < 3; ++i) {
        const float rb = eb[0] * absR[i][0] + eb[1] * absR[i][1] + eb[2] * absR[i][2];
        if (std::abs(t[i]) > ea[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ea[0] * absR[0][j] + ea[1] * absR[1][j] + ea[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + eb[j]) return false;
    }
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ea[i1] * absR[i2][j] + ea[i2] * absR[i1][j];
            const float rb = eb[j1] * absR[i][j2] + eb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

}  // namespace

float BroadRadius2(const WorldShape& shape) {
    const float r = shape.reach * (1 + 1e-5f) + 1e-6f;
    return r * r;
}

// A sphere may be met when the origin is inside, or the ray heads towards it, meets it and enters
// it within the limit (which is so exactly when sqrt(discriminant) >= -b - limit).
void BroadPhase(const float* x, const float* y, const float* z, const float* r2, size_t count,
                const UnitRay& ray, float limit, std::vector<uint32_t>& candidates) {
    candidates.clear();
    const Float4 zero{};
    const Float4 ox = zero + ray.origin.x, oy = zero + ray.origin.y, oz = zero + ray.origin.z;
    const Float4 dx = zero + ray.direction.x, dy = zero + ray.direction.y,
                 dz = zero + ray.direction.z;
    const Float4 far = zero + limit;
    auto test = [&](const Float4& cx, const Float4& cy, const Float4& cz, const Float4& rr) {
        const Float4 mx = ox - cx, my = oy - cy, mz = oz - cz;
        const Float4 c = mx * mx + my * my + mz * mz - rr;
        const Float4 b = mx * dx + my * dy + mz * dz;
        const Float4 discriminant = b * b - c;
        const Float4 beyond = -b - far;
        return (c <= zero) | ((b <= zero) & (discriminant >= zero) &
                              ~((beyond > zero) & (discriminant < beyond * beyond)));
    };
    size_t i = 0;
    for (; i + 4 <= count; i += 4) {
        Float4 cx, cy, cz, rr;
        std::memcpy(&cx, x + i, sizeof cx);
        std::memcpy(&cy, y + i, sizeof cy);
        std::memcpy(&cz, z + i, sizeof cz);
        std::memcpy(&rr, r2 + i, sizeof rr);
        const Int4 hit = test(cx, cy, cz, rr);
        if ((hit[0] | hit[1] | hit[2] | hit[3]) == 0) continue;
        for (int k = 0; k < 4; ++k)
            if (hit[k]) candidates.push_back(static_cast<uint32_t>(i) + static_cast<uint32_t>(k));
    }
    if (i == count) return;
    // The last short group is padded with spheres of radius -inf, which nothing meets.
    Float4 cx = zero, cy = zero, cz = zero;
    Float4 rr = zero - std::numeric_limits<float>::infinity();
    for (size_t k = 0; i + k < count; ++k) {
        cx[k] = x[i + k];
        cy[k] = y[i + k];
        cz[k] = z[i + k];
        rr[k] = r2[i + k];
    }
    const Int4 hit = test(cx, cy, cz, rr);
    for (size_t k = 0; i + k < count; ++k)
        if (hit[k]) candidates.push_back(static_cast<uint32_t>(i + k));
}

bool RayShape(const UnitRay& ray, const WorldShape& shape, float limit, float& t,
              glm::vec3& normal) {
    switch (shape.kind) {
        case Kind::Box:
            return RayBox(ray, shape, limit, t, normal);
        case Kind::Sphere:
            return RaySphere(ray, shape.center, shape.radius, limit, t, normal);
        case Kind::Capsule:
            return RayCapsule(ray, shape, limit, t, normal);
    }
    return false;
}

bool ShapesOverlap(const WorldShape& a, const WorldShape& b) {
    const bool boxA = a.kind == Kind::Box;
    const bool boxB = b.kind == Kind::Box;
    if (boxA && boxB) return BoxBox(a, b);
    if (boxA) return SegmentNearBox(b.SegmentStart(), b.SegmentEnd(), b.radius, a);
    if (boxB) return SegmentNearBox(a.SegmentStart(), a.SegmentEnd(), a.radius, b);
    const float reach = a.radius + b.radius;
    return SegmentSegmentDistance2(a.SegmentStart(), a.SegmentEnd(), b.SegmentStart(),
                                   b.SegmentEnd()) <= reach * reach;
}
