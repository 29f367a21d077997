#pragma once
// Where the sun's shadow map lies in a frame: an orthographic view along the light that spends
// its texels on what the camera shows and reaches back to every caster between the sun and
// that. It grows in whole metres and moves in whole texels, so that shadow edges stay put
// while the camera pans and figures walk about.

#include <array>
#include <glm/glm.hpp>
#include <span>

// An axis-aligned box; empty until a point is added.
struct Bounds {
    glm::vec3 min{1e30f};
    glm::vec3 max{-1e30f};

    bool empty() const { return min.x > max.x; }
    void Add(const glm::vec3& point) {
        min = glm::min(min, point);
        max = glm::max(max, point);
    }
    // The eight corners of the unit cube centred on the origin, through `model`.
    void AddUnitBox(const glm::mat4& model);
    static std::array<glm::vec3, 8> UnitBoxCorners(const glm::mat4& model);
};

class ShadowFit {
public:
    // World to the map (x, y texture coordinates, z depth from the sun side, all 0..1) of a map
    // `texels` on a side. `casters` bounds everything that casts; `seen` are points that bound
    // what the camera shows (none: the whole of `casters`). `toLight` is unit, towards the sun.
    static glm::mat4 WorldToMap(const glm::vec3& toLight, const Bounds& casters,
                                std::span<const glm::vec3> seen, int texels);
    // The same map's clip space (-1..1 on every axis), for drawing into it.
    static glm::mat4 MapToClip();
};
