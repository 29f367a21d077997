/*
 * Registers the collider fields first, then radius, height and direction, whose setters each
 * report a changed shape.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/content/PropertyFieldTraits.h"

void CapsuleCollider::Reflect(FieldTableBuilder<CapsuleCollider>& fields) {
    ReflectCollider(fields);
    fields.Field("radius", &CapsuleCollider::radiusField)
        .Field("height", &CapsuleCollider::heightField)
        .Field("direction", &CapsuleCollider::directionField);
}
