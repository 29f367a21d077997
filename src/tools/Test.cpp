/*
 * Sends one path request from this object's position to the target's for each press of A, through
 * the Seeker found in Awake.
 */
#include "tools/Test.h"

#include <stdexcept>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/nav/Seeker.h"

void Test::Reflect(FieldTableBuilder<Test>& fields) { fields.Field("target", &Test::target); }

// The lookup happens once and may find nothing; Update reports that only when A is pressed.
void Test::Awake() { seeker = GetComponent<Seeker>(); }

void Test::Update() {
    if (!Input::GetKeyDown(KeyCode::A)) return;
    if (!seeker)
        throw std::logic_error("Test on " + gameObject()->name + ": no Seeker on the object");
    if (!target)
        throw std::logic_error("Test on " + gameObject()->name + ": no target to ask a path to");
    seeker->StartPath(transform()->position(), target->position());
}
