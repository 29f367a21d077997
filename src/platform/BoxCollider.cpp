/*
 * Registers the fields ReflectCollider adds, then the box's size.
 */
#include "platform/BoxCollider.h"

#include "platform/FieldTraits.h"

void BoxCollider::Reflect(FieldTableBuilder<BoxCollider>& fields) {
    ReflectCollider(fields);
    fields.Field("size", &BoxCollider::size);
}
