/*
 * Registers the box's fields and turns its world shape into one footprint for the walkable mesh.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/content/PropertyFieldTraits.h"

void BoxCollider::Reflect(FieldTableBuilder<BoxCollider>& fields) {
    ReflectCollider(fields);
    fields.Field("size", &BoxCollider::sizeField);
}

void BoxCollider::AppendNavFootprints(std::vector<NavFootprint>& out) const {
    const WorldShape shape = worldShape();
    NavFootprint footprint;
    footprint.center = shape.center;
    footprint.halfExtents = shape.halfExtents;
    // The axes become matrix columns; quat_cast needs them unit length and perpendicular.
    footprint.rotation = glm::quat_cast(glm::mat3(shape.axes[0], shape.axes[1], shape.axes[2]));
    out.push_back(footprint);
}
