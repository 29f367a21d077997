/*
 * Picks an axis from the configured direction once at the start, then turns the object about it in
 * its own space at each fixed step unless stopped. A direction changed after Start has no effect,
 * while speed and stop are read anew every time.
 */
#include "economy/BaseRotation.h"

#include <array>

#include "platform/content/FieldTraits.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"

std::span<const EnumEntry> EnumEntries(BaseRotation::DirectionEnum) {
    // The numbers must match the enumerators' values.
    static constexpr std::array<EnumEntry, 3> entries{{{"X", 0}, {"Y", 1}, {"Z", 2}}};
    return entries;
}

void BaseRotation::Reflect(FieldTableBuilder<BaseRotation>& fields) {
    fields.Field("direction", &BaseRotation::direction)
        .Field("stop", &BaseRotation::stop)
        .Field("speed", &BaseRotation::speed)
        .State("vDir", &BaseRotation::vDir);
}

void BaseRotation::Start() {
    switch (direction) {
        case DirectionEnum::X:
            vDir = {-1, 0, 0};
            break;
        case DirectionEnum::Y:
            vDir = {0, 1, 0};
            break;
        case DirectionEnum::Z:
            vDir = {0, 0, 1};
            break;
    }
}

void BaseRotation::FixedUpdate() {
    if (!stop) transform()->RotateAround(vDir, speed * Time::fixedDeltaTime(), Space::Self);
}
