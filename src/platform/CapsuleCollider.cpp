#include "platform/CapsuleCollider.h"

#include "platform/FieldTraits.h"

void CapsuleCollider::Reflect(FieldTableBuilder<CapsuleCollider>& fields) {
    ReflectCollider(fields);
    fields.Field("radius", &CapsuleCollider::radius)
        .Field("height", &CapsuleCollider::height)
        .Field("direction", &CapsuleCollider::direction);
}
