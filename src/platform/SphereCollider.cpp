/*
 * Lists the common collider fields, then the radius, for field reflection.
 */
#include "platform/SphereCollider.h"

#include "platform/PropertyFieldTraits.h"

void SphereCollider::Reflect(FieldTableBuilder<SphereCollider>& fields) {
    ReflectCollider(fields);
    fields.Field("radius", &SphereCollider::radiusField);
}
