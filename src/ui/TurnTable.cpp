/*
 * Turns a pointer back and forth and grades where it points. Update turns it by rot and then picks
 * the direction for the next frame, while ChangeNumGrade reads the same yaw on demand into num,
 * which every instance shares.
 */
#include "ui/TurnTable.h"

#include <cmath>

#include "platform/content/FieldTraits.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

void TurnTable::Reflect(FieldTableBuilder<TurnTable>& fields) {
    fields.Field("speed", &TurnTable::speed)
        .Field("pointer", &TurnTable::pointer)
        .State("rotate", &TurnTable::rotate)
        .State("rot", &TurnTable::rot);
}

void TurnTable::OnEnable() { rotate = true; }

void TurnTable::Update() {
    if (!rotate) return;
    pointer->Rotate(rot * Time::deltaTime() * speed, Space::Self);
    const float yaw = PointerYaw();
    // Between the two limits neither test holds, so rot keeps its direction. An overshoot to 250
    // sets -60 each frame until the yaw is below 247.
    if (yaw <= 115) rot = {0, 60, 0};
    if (yaw >= 247) rot = {0, -60, 0};
}

void TurnTable::ChangeNumGrade() {
    const float y = PointerYaw();
    if ((y > 115 && y < 125) || (y > 228 && y <= 247)) {
        num = 3;
    } else if ((y >= 125 && y < 156) || (y > 197 && y <= 228)) {
        num = 4;
    } else if (y >= 156 && y <= 197) {
        num = 5;
    }
}

float TurnTable::PointerYaw() const {
    // fmod keeps the sign, so -10 stays -10 and becomes 350 here; 370 becomes 10.
    const float yaw = std::fmod(pointer->localEulerAngles().y, 360.0f);
    return yaw < 0 ? yaw + 360.0f : yaw;
}
