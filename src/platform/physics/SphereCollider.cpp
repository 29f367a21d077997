/*
 * Adds the sphere's radius to the shared collider fields that content sets.
 */
#include "platform/physics/SphereCollider.h"

#include "platform/content/PropertyFieldTraits.h"

void SphereCollider::Reflect(FieldTableBuilder<SphereCollider>& fields) {
    ReflectCollider(fields);
    fields.Field("radius", &SphereCollider::radiusField);
}
