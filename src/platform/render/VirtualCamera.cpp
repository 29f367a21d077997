/*
 * Keeps one process-wide list of enabled cameras and picks a scene's live one by scanning it.
 * Enabling and disabling edit the list, and the scan ranks by priority first and by an activation
 * stamp second. The list holds plain pointers it does not own, so a camera has to leave it before
 * its memory goes.
 */
#include "platform/render/VirtualCamera.h"

#include <algorithm>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace {
// Virtual cameras that are active and enabled, of every running engine; each is filtered by
// its scene when asked.
std::vector<VirtualCamera*>& EnabledCameras() {
    static std::vector<VirtualCamera*> cameras;
    return cameras;
}

uint64_t NextActivation() {
    static uint64_t counter = 0;
    return ++counter;
}

void Forget(VirtualCamera* camera) { std::erase(EnabledCameras(), camera); }
}  // namespace

void LensSettings::Reflect(FieldTableBuilder<LensSettings>& fields) {
    fields.Field("orthographicSize", &LensSettings::orthographicSize)
        .Field("nearClipPlane", &LensSettings::nearClipPlane)
        .Field("farClipPlane", &LensSettings::farClipPlane)
        .Field("fieldOfView", &LensSettings::fieldOfView);
}

// Covers a camera destroyed without OnDisable; erasing an absent pointer changes nothing.
VirtualCamera::~VirtualCamera() { Forget(this); }

void VirtualCamera::Reflect(FieldTableBuilder<VirtualCamera>& fields) {
    fields.Field("priority", &VirtualCamera::priority).Field("lens", &VirtualCamera::lens);
}

void VirtualCamera::OnEnable() {
    // Drops an earlier entry first, so a repeated enable cannot list the camera twice.
    Forget(this);
    EnabledCameras().push_back(this);
    activation = NextActivation();
    rankedPriority = priority;
}

void VirtualCamera::OnDisable() { Forget(this); }

VirtualCamera* VirtualCamera::Live(const Scene& scene) {
    VirtualCamera* best = nullptr;
    for (VirtualCamera* camera : EnabledCameras()) {
        if (&camera->gameObject()->scene() != &scene) continue;
        // With A stamped 1 and B stamped 2, both at priority 10, B wins. If A goes to 11 and back
        // with a call after each change, A is restamped twice and wins the tie.
        if (camera->priority != camera->rankedPriority) {
            camera->rankedPriority = camera->priority;
            camera->activation = NextActivation();
        }
        if (!best || camera->priority > best->priority ||
            (camera->priority == best->priority && camera->activation > best->activation))
            best = camera;
    }
    return best;
}
