/*
 * Turns a box held in local space into a world-space footprint for navigation.
 */
#include "platform/NavObstacle.h"

#include "platform/FieldTraits.h"
#include "platform/Transform.h"

void NavObstacle::Reflect(FieldTableBuilder<NavObstacle>& fields) {
    fields.Field("center", &NavObstacle::center).Field("size", &NavObstacle::size);
}

void NavObstacle::AppendNavFootprints(std::vector<NavFootprint>& out) const {
    const Transform* t = transform();
    // The absolute value keeps half extents non-negative under mirrored scale: size 2 at scale -3
    // gives 3.
    out.push_back(
        {t->TransformPoint(center), glm::abs(size * t->lossyScale()) * 0.5f, t->rotation()});
}
