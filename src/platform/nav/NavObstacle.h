#pragma once
// A box that blocks walking, for things that have no collider of their own (a counter, a plant
// pot). It obeys the same rule as colliders: it counts only while enabled, on an active object,
// on an obstacle layer, and only from the next scan on.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/nav/NavObstacleSource.h"

template <class C>
class FieldTableBuilder;

class NavObstacle final : public Behaviour, public NavObstacleSource {
public:
    glm::vec3 center{0.0f};  // local
    glm::vec3 size{1.0f};    // local, full extent along each axis

    static void Reflect(FieldTableBuilder<NavObstacle>& fields);

    bool NavObstacleEnabled() const override { return enabled(); }
    void AppendNavFootprints(std::vector<NavFootprint>& out) const override;
};
