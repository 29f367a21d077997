/*
 * Registers the capsule's radius, height and direction for content, after the fields that
 * ReflectCollider adds.
 */
#include "platform/CapsuleCollider.h"

#include "platform/PropertyFieldTraits.h"

void CapsuleCollider::Reflect(FieldTableBuilder<CapsuleCollider>& fields) {
    ReflectCollider(fields);
    fields.Field("radius", &CapsuleCollider::radiusField)
        .Field("height", &CapsuleCollider::heightField)
        .Field("direction", &CapsuleCollider::directionField);
}
