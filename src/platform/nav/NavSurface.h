#pragma once
// A walkable piece of a level's floor: a rectangle on its object's ground plane that the
// navigation mesh covers. Several surfaces join into one mesh where they touch.

#include <array>
#include <glm/glm.hpp>

#include "platform/core/Behaviour.h"

template <class C>
class FieldTableBuilder;

class NavSurface final : public Behaviour {
public:
    glm::vec3 center{0.0f};  // local; the rectangle lies in the object's local x-z plane
    glm::vec2 size{10, 10};  // local extent along x and along z
    // The mesh is one piece, so the first enabled surface in hierarchy order sets these for all.
    float agentRadius = 0.3f;  // paths keep this far from obstacles and the floor's edge
    int obstacleLayers;        // bit mask of the layers whose obstacles block walking

    NavSurface();
    static void Reflect(FieldTableBuilder<NavSurface>& fields);

    // The rectangle's corners in world space, in order around its edge.
    std::array<glm::vec3, 4> WorldCorners() const;
    // Stations, fences and walls: the "Default" layer and the layer the fence walls are saved
    // with ("TransparentFX", number 1), plus "Wall".
    static int DefaultObstacleLayers();
};
