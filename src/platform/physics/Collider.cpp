/*
 * Joins colliders to the physics world and tells content which fields they share. Enabling
 * registers with the current engine's world; disabling, destroying and the destructor each leave
 * the world that was recorded then. The first of them to run clears that pointer, so the later
 * ones do nothing.
 */
#include "platform/physics/Collider.h"

#include "platform/content/PropertyFieldTraits.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

template <>
struct FieldTraits<BehaviourEnabledField> {
    static void Check(const Json& v, CheckContext& c, const std::string& p) {
        FieldTraits<bool>::Check(v, c, p);
    }
    static void Apply(const Json& v, BehaviourEnabledField& out, ApplyContext&) {
        out.behaviour().SetEnabled(v.get<bool>());
    }
    static Json Dump(const BehaviourEnabledField& v) { return v.behaviour().enabled(); }
};

namespace {

// Only counts up, so a dead collider's number does not return and its old contacts cannot match a
// newcomer.
uint64_t nextSerial = 1;

}  // namespace

Collider::Collider(Form form) : form(form), serial(nextSerial++) {}

Collider::~Collider() {
    if (world) world->Unregister(*this);
}

void Collider::OnEnable() { Physics::Get().Register(*this); }

void Collider::OnDisable() {
    if (world) world->Unregister(*this);
}

void Collider::OnDestroy() {
    if (world) world->Unregister(*this);
}

template <class C>
void Collider::ReflectCollider(FieldTableBuilder<C>& fields) {
    fields.Field("enabled", &Collider::enabledField)
        .Field("isTrigger", &Collider::isTrigger)
        .Field("center", &Collider::centerField);
}

// The template's body lives here, so each collider class whose Reflect uses it needs a line.
template void Collider::ReflectCollider<BoxCollider>(FieldTableBuilder<BoxCollider>&);
template void Collider::ReflectCollider<SphereCollider>(FieldTableBuilder<SphereCollider>&);
template void Collider::ReflectCollider<CapsuleCollider>(FieldTableBuilder<CapsuleCollider>&);
template void Collider::ReflectCollider<CharacterController>(
    FieldTableBuilder<CharacterController>&);

// An unregistered collider has no slot to read, so its shape is computed afresh.
WorldShape Collider::worldShape() const {
    if (world) return world->CurrentShape(*this);
    WorldShape shape;
    Physics::ComputeShape(*this, transform(), shape);
    return shape;
}
