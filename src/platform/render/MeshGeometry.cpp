/*
 * Builds the primitives as triangle meshes of unit extent about the origin, which the caller
 * stretches to size. Build picks the shape, and the Builder appends its vertices and indices to
 * one mesh: flat faces as quads, round sides by turning a profile about the y axis, flat ends as
 * discs. Vertices are doubled wherever the shading has a hard edge, so a last pass over the
 * finished mesh averages normals by position into a second, smooth normal. The other functions
 * choose the capsule's proportions and the number of segments.
 */
#include "platform/render/MeshGeometry.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <map>
#include <tuple>

namespace {

// A profile point of a shape turned about the y axis: radius and height, and the outward
// normal in the (radius, y) plane.
struct ProfilePoint {
    float radius;
    float y;
    glm::vec2 normal;
};

class Builder {
public:
    Builder(MeshData& out, int roundSegments) : mesh(out), segments(roundSegments) {}

    // The normal may have any length but zero. The smooth normal stays zero until SmoothNormals
    // fills it in.
    uint32_t Vertex(const glm::vec3& position, const glm::vec3& normal) {
        mesh.vertices.push_back({position, glm::normalize(normal), glm::vec3(0.0f)});
        return static_cast<uint32_t>(mesh.vertices.size() - 1);
    }

    // Winds the triangle along the mean of its vertex normals; drops one without area (the
    // pole of a sphere, the apex of a cone).
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const MeshVertex& va = mesh.vertices[a];
        const MeshVertex& vb = mesh.vertices[b];
        const MeshVertex& vc = mesh.vertices[c];
        const glm::vec3 face = glm::cross(vb.position - va.position, vc.position - va.position);
        // The length of `face` is twice the triangle's area, so this drops areas below about 5e-8.
        if (glm::dot(face, face) < 1e-14f) return;
        // Swapping two corners turns the face normal round, so callers may pass corners in either
        // direction as long as the vertex normals point outwards.
        if (glm::dot(face, va.normal + vb.normal + vc.normal) < 0) std::swap(b, c);
        mesh.indices.insert(mesh.indices.end(), {a, b, c});
    }

    // The corners must follow one another round the edge, as the quad is split along a to c.
    void Quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }

    // A flat face of the unit box: centre n / 2, spanned by u and v.
    void BoxFace(const glm::vec3& n, const glm::vec3& u, const glm::vec3& v) {
        // Each face gets four vertices of its own, 24 for a box, which keeps its edges hard.
        const glm::vec3 c = n * 0.5f;
        const uint32_t p0 = Vertex(c - u * 0.5f - v * 0.5f, n);
        const uint32_t p1 = Vertex(c + u * 0.5f - v * 0.5f, n);
        const uint32_t p2 = Vertex(c + u * 0.5f + v * 0.5f, n);
        const uint32_t p3 = Vertex(c - u * 0.5f + v * 0.5f, n);
        Quad(p0, p1, p2, p3);
    }

    // The surface swept by a profile, from its first point to its last.
    void Revolve(const std::vector<ProfilePoint>& profile) {
        // With 8 segments a ring has 9 vertices, the last at the same place as the first.
        const int ring = segments + 1;  // the seam's column is doubled
        const auto first = static_cast<uint32_t>(mesh.vertices.size());
        for (const ProfilePoint& p : profile) {
            for (int s = 0; s < ring; ++s) {
                const float angle =
                    glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
                const float cs = std::cos(angle), sn = std::sin(angle);
                Vertex({p.radius * cs, p.y, p.radius * sn},
                       {p.normal.x * cs, p.normal.y, p.normal.x * sn});
            }
        }
        for (size_t r = 0; r + 1 < profile.size(); ++r) {
            for (int s = 0; s < segments; ++s) {
                // With 8 segments and `first` 0, r = 1 and s = 2 give a = 11, b = 12, c = 21 and d
                // = 20: two neighbours on one ring and the two above them on the next.
                const uint32_t a = first + static_cast<uint32_t>(r * ring + s);
                const uint32_t b = a + 1;
                const uint32_t c = a + 1 + static_cast<uint32_t>(ring);
                const uint32_t d = a + static_cast<uint32_t>(ring);
                Quad(a, b, c, d);
            }
        }
    }

    // A flat round end at height y facing up (+1) or down (-1).
    void Disc(float y, float facing) {
        // The rim is made anew instead of using the side's vertices, whose normals point outwards
        // and would round off the shading at the edge.
        const glm::vec3 n{0, facing, 0};
        const uint32_t centre = Vertex({0, y, 0}, n);
        const auto first = static_cast<uint32_t>(mesh.vertices.size());
        for (int s = 0; s <= segments; ++s) {
            const float angle =
                glm::two_pi<float>() * static_cast<float>(s) / static_cast<float>(segments);
            Vertex({0.5f * std::cos(angle), y, 0.5f * std::sin(angle)}, n);
        }
        for (int s = 0; s < segments; ++s)
            Triangle(centre, first + static_cast<uint32_t>(s),
                     first + static_cast<uint32_t>(s + 1));
    }

    // Averages the normals of the vertices that share a position.
    void SmoothNormals() {
        using Key = std::tuple<int, int, int>;
        // Positions are compared on a grid of 0.0001, so the two ends of a seam meet although
        // their sines differ by a rounding error.
        std::map<Key, glm::vec3> sums;
        auto key = [](const glm::vec3& p) {
            return Key{static_cast<int>(std::lround(p.x * 1e4f)),
                       static_cast<int>(std::lround(p.y * 1e4f)),
                       static_cast<int>(std::lround(p.z * 1e4f))};
        };
        // Each distinct normal counts once per position, so a box corner weighs its three faces
        // alike however many vertices each face has there.
        std::map<Key, std::vector<glm::vec3>> seen;
        for (const MeshVertex& v : mesh.vertices) {
            auto& normals = seen[key(v.position)];
            // Normals less than about 0.8 degrees apart count as one, which also keeps the doubled
            // seam from weighing twice.
            const bool known = std::any_of(normals.begin(), normals.end(), [&](const glm::vec3& n) {
                return glm::dot(n, v.normal) > 0.9999f;
            });
            if (known) continue;
            normals.push_back(v.normal);
            sums[key(v.position)] += v.normal;
        }
        for (MeshVertex& v : mesh.vertices) {
            const glm::vec3 sum = sums[key(v.position)];
            // Normals that cancel out leave no direction to normalize, so the vertex keeps its
            // own. On a cylinder's rim the side and the end average to a slope of 45 degrees.
            v.smoothNormal = glm::dot(sum, sum) > 1e-10f ? glm::normalize(sum) : v.normal;
        }
    }

private:
    MeshData& mesh;
    const int segments;
};

// Both halves run from bottom to top, the lower from pole to equator and the upper from equator to
// pole, so they can be joined into one profile.
std::vector<ProfilePoint> SphereProfile(float capHeight, float centreOffset, bool upper,
                                        int segments) {
    // A quarter ellipse of radial half-axis 0.5 and height `capHeight`, centred at
    // y = ±centreOffset; normals of the ellipse, not of the circle.
    std::vector<ProfilePoint> points;
    // A quarter turn gets a quarter of the segments, rounded down; `segments` must be at least 4,
    // or the division by `steps` below has a zero divisor.
    const int steps = segments / 4;
    for (int i = 0; i <= steps; ++i) {
        const float phi = glm::half_pi<float>() * static_cast<float>(upper ? i : steps - i) /
                          static_cast<float>(steps);
        const float sign = upper ? 1.0f : -1.0f;
        const float r = 0.5f * std::cos(phi);
        const float y = sign * (centreOffset + capHeight * std::sin(phi));
        // An ellipse's normal divides by the half-axes where its point multiplies by them. With a
        // cap height of 0.25, halfway up the angle gives (1.41, 2.83), or (0.45, 0.89) as a unit:
        // steeper than the circle's (0.71, 0.71).
        const glm::vec2 n =
            glm::normalize(glm::vec2(std::cos(phi) / 0.5f, sign * std::sin(phi) / capHeight));
        points.push_back({r, y, n});
    }
    return points;
}

}  // namespace

float MeshGeometry::CapsuleAspect(const glm::vec3& size) {
    const float diameter = std::max(size.x, size.z);
    if (diameter <= 0) return 1;
    // Rounded to steps of 0.05, so nearly equal sizes get the same aspect: 1.83 high and 0.5 wide
    // is 3.66, which becomes 3.65. A capsule lower than it is wide counts as 1.
    return std::max(1.0f, std::round(size.y / diameter * 20.0f) / 20.0f);
}

// Only for these shapes does Build make use of its segment count.
bool MeshGeometry::IsRound(PrimitiveType primitive) {
    return primitive != PrimitiveType::Plane && primitive != PrimitiveType::Box;
}

int MeshGeometry::SegmentsFor(float radiusPixels) {
    for (auto it = std::rbegin(kSegmentChoices); it != std::rend(kSegmentChoices); ++it) {
        // The farthest a polygon's side lies inside its circle. At a radius of 100 pixels, 24
        // segments stray by 0.86 and pass, while 16 stray by 1.9 and do not. The choices are tried
        // from the end of the list, so their order decides which one wins.
        const float stray =
            radiusPixels * (1.0f - std::cos(glm::pi<float>() / static_cast<float>(*it)));
        if (stray <= 1.0f) return *it;
    }
    return kSegments;
}

MeshData MeshGeometry::Build(PrimitiveType primitive, float capsuleAspect, int segments) {
    MeshData mesh;
    Builder build(mesh, segments);
    const glm::vec3 x{1, 0, 0}, y{0, 1, 0}, z{0, 0, 1};
    switch (primitive) {
        case PrimitiveType::Plane: {
            // A single face looking up, with none for the underside.
            const uint32_t a = build.Vertex({-0.5f, 0, -0.5f}, y);
            const uint32_t b = build.Vertex({-0.5f, 0, 0.5f}, y);
            const uint32_t c = build.Vertex({0.5f, 0, 0.5f}, y);
            const uint32_t d = build.Vertex({0.5f, 0, -0.5f}, y);
            build.Quad(a, b, c, d);
            break;
        }
        case PrimitiveType::Box:
            build.BoxFace(x, y, z);
            build.BoxFace(-x, z, y);
            build.BoxFace(y, z, x);
            build.BoxFace(-y, x, z);
            build.BoxFace(z, x, y);
            build.BoxFace(-z, y, x);
            break;
        case PrimitiveType::Cylinder:
            build.Revolve({{0.5f, -0.5f, {1, 0}}, {0.5f, 0.5f, {1, 0}}});
            build.Disc(0.5f, 1);
            build.Disc(-0.5f, -1);
            break;
        case PrimitiveType::Cone: {
            // The side runs 0.5 inwards over a height of 1, and (1, 0.5) is at right angles to
            // that. The apex is a whole ring of vertices at one point, each with the normal of its
            // own direction.
            const glm::vec2 slant = glm::normalize(glm::vec2(1.0f, 0.5f));
            build.Revolve({{0.5f, -0.5f, slant}, {0.0f, 0.5f, slant}});
            build.Disc(-0.5f, -1);
            break;
        }
        case PrimitiveType::Sphere: {
            std::vector<ProfilePoint> profile = SphereProfile(0.5f, 0, false, segments);
            const std::vector<ProfilePoint> upper = SphereProfile(0.5f, 0, true, segments);
            // Skips the equator, which the lower half already ends with.
            profile.insert(profile.end(), upper.begin() + 1, upper.end());
            build.Revolve(profile);
            break;
        }
        case PrimitiveType::Capsule: {
            const float aspect = std::max(1.0f, capsuleAspect);
            // Stretching by the capsule's size makes the caps round again: at aspect 2 a cap is
            // 0.25 high in the mesh, and at a size of 1 by 2 it becomes 0.5, the radius.
            const float cap = 0.5f / aspect;  // a cap's height in the unit extent
            std::vector<ProfilePoint> profile = SphereProfile(cap, 0.5f - cap, false, segments);
            const std::vector<ProfilePoint> upper = SphereProfile(cap, 0.5f - cap, true, segments);
            // Both equators stay, as the straight wall lies between them. At aspect 1 they
            // coincide, and Triangle drops the wall.
            profile.insert(profile.end(), upper.begin(), upper.end());
            build.Revolve(profile);
            break;
        }
    }
    // Must come last, since it needs the normals of all the parts that meet at a position.
    build.SmoothNormals();
    return mesh;
}
