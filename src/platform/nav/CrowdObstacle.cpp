/*
 * Enters the object in the NavCrowd on Awake and takes it out on OnDestroy, through the pointer
 * kept in between.
 */
#include "platform/nav/CrowdObstacle.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/Transform.h"
#include "platform/nav/NavCrowd.h"

void CrowdObstacle::Reflect(FieldTableBuilder<CrowdObstacle>& fields) {
    fields.Field("radius", &CrowdObstacle::radius);
}

void CrowdObstacle::Awake() {
    crowd = &NavCrowd::Get();
    crowd->Join(this);
}

void CrowdObstacle::OnDestroy() {
    // Still null if Awake never ran.
    if (crowd) crowd->Leave(this);
}

const Transform& CrowdObstacle::CrowdTransform() const { return *transform(); }
