/*
 * Keeps one list of enabled lights for the whole process, in the order they were enabled: enabling
 * appends, disabling and destruction remove, and the lookup walks it backwards to find the running
 * scene's latest.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

#include "platform/content/FieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace {
// Enabled lights of every running engine, the latest last; each is filtered by its scene.
std::vector<Light*>& Enabled() {
    static std::vector<Light*> lights;
    return lights;
}
}  // namespace

// Covers a light destroyed while still enabled, whose pointer would otherwise dangle in the list.
Light::~Light() { std::erase(Enabled(), this); }

void Light::Reflect(FieldTableBuilder<Light>& fields) {
    fields.Field("color", &Light::color)
        .Field("intensity", &Light::intensity)
        .Field("skyColor", &Light::skyColor)
        .Field("groundColor", &Light::groundColor)
        .Field("shadowStrength", &Light::shadowStrength)
        .Field("contactShadowStrength", &Light::contactShadowStrength)
        .Field("contactShadowRadius", &Light::contactShadowRadius);
}

void Light::OnEnable() {
    // A light enabled again moves to the end rather than being listed twice.
    std::erase(Enabled(), this);
    Enabled().push_back(this);
}

void Light::OnDisable() { std::erase(Enabled(), this); }

Light* Light::main() {
    const Scene& running = Engine::Current().scene;
    const auto& lights = Enabled();
    for (auto at = lights.rbegin(); at != lights.rend(); ++at)
        if (&(*at)->gameObject()->scene() == &running) return *at;
    return nullptr;
}

glm::vec3 Light::toLight() const { return -glm::normalize(transform()->forward()); }
