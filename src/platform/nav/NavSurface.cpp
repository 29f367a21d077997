/*
 * Describes a rectangular floor piece whose corners follow its object's transform, with a layer
 * mask that starts from the named default layers.
 */
#include "platform/nav/NavSurface.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/Layers.h"
#include "platform/core/Transform.h"

NavSurface::NavSurface() : obstacleLayers(DefaultObstacleLayers()) {}

void NavSurface::Reflect(FieldTableBuilder<NavSurface>& fields) {
    fields.Field("center", &NavSurface::center)
        .Field("size", &NavSurface::size)
        .Field("agentRadius", &NavSurface::agentRadius)
        .Field("obstacleLayers", &NavSurface::obstacleLayers);
}

int NavSurface::DefaultObstacleLayers() {
    return static_cast<int>(Layers::Mask({"Default", "TransparentFX", "Wall"}));
}

std::array<glm::vec3, 4> NavSurface::WorldCorners() const {
    const glm::vec2 half = size * 0.5f;
    const Transform* t = transform();
    // Neighbours in this list share an edge. For size (10, 10) and center zero, the local corners
    // run (-5, -5), (-5, 5), (5, 5), (5, -5) in x and z.
    return {t->TransformPoint(center + glm::vec3(-half.x, 0, -half.y)),
            t->TransformPoint(center + glm::vec3(-half.x, 0, half.y)),
            t->TransformPoint(center + glm::vec3(half.x, 0, half.y)),
            t->TransformPoint(center + glm::vec3(half.x, 0, -half.y))};
}
