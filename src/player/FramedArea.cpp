/*
 * Keeps one shared list of enabled areas and works out their box corners in world space. OnEnable
 * adds an area; OnDisable and the destructor both remove it, so the list keeps no pointer to a
 * destroyed area.
 */
#include "player/FramedArea.h"

#include <algorithm>

#include "platform/content/FieldTraits.h"
#include "platform/core/Transform.h"

namespace {

std::vector<FramedArea*>& Enabled() {
    static std::vector<FramedArea*> enabled;
    return enabled;
}

void Unlist(FramedArea* area) {
    std::vector<FramedArea*>& enabled = Enabled();
    enabled.erase(std::remove(enabled.begin(), enabled.end(), area), enabled.end());
}

}  // namespace

FramedArea::~FramedArea() { Unlist(this); }

void FramedArea::Reflect(FieldTableBuilder<FramedArea>& fields) {
    fields.Field("center", &FramedArea::center)
        .Field("size", &FramedArea::size)
        .Field("inPans", &FramedArea::inPans);
}

void FramedArea::OnEnable() {
    // Removing first means an area is never listed twice; one enabled again moves to the end.
    Unlist(this);
    Enabled().push_back(this);
}

void FramedArea::OnDisable() { Unlist(this); }

std::array<glm::vec3, 8> FramedArea::WorldCorners() const {
    std::array<glm::vec3, 8> corners;
    const glm::vec3 half = size * 0.5f;
    for (int i = 0; i < 8; ++i) {
        // Bits 0, 1 and 2 of i choose the x, y and z side: i = 5 gives (1, -1, 1).
        const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                             (i & 4) ? 1.0f : -1.0f);
        corners[i] = transform()->TransformPoint(center + sign * half);
    }
    return corners;
}

const std::vector<FramedArea*>& FramedArea::AllEnabled() { return Enabled(); }
