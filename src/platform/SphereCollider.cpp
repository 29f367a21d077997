#include "platform/SphereCollider.h"

#include "platform/FieldTraits.h"

void SphereCollider::Reflect(FieldTableBuilder<SphereCollider>& fields) {
    ReflectCollider(fields);
    fields.Field("radius", &SphereCollider::radius);
}
