/*
 * Gives the scan one world-space box: the centre goes through the whole transform, while the
 * absolute value of scaled size keeps half extents positive under mirroring.
 */
#include "platform/nav/NavObstacle.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/Transform.h"

void NavObstacle::Reflect(FieldTableBuilder<NavObstacle>& fields) {
    fields.Field("center", &NavObstacle::center).Field("size", &NavObstacle::size);
}

void NavObstacle::AppendNavFootprints(std::vector<NavFootprint>& out) const {
    const Transform* t = transform();
    out.push_back(
        {t->TransformPoint(center), glm::abs(size * t->lossyScale()) * 0.5f, t->rotation()});
}
