/*
 * Converts between world space, camera space and screen pixels, and keeps the list of enabled
 * cameras from which the main one is picked. The conversions share the viewport size and a
 * left-handed camera space with +z forward, so a change to one direction must be mirrored in the
 * other. Depth travels in the z of a screen point, which lets ScreenToWorldPoint undo
 * WorldToScreenPoint.
 */
#include "platform/Camera.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/Engine.h"
#include "platform/FieldTraits.h"
#include "platform/Screen.h"

void Camera::Reflect(FieldTableBuilder<Camera>& fields) {
    fields.Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("rect", &Camera::rect)
        .Field("depth", &Camera::depth);
}

// Covers a camera destroyed while still listed; erasing one that OnDisable already removed does
// nothing.
Camera::~Camera() { std::erase(Enabled(), this); }

std::vector<Camera*>& Camera::Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() { std::erase(Enabled(), this); }

// The earliest enabled match wins, and null means there is none. The list is shared by all
// engines, so the scene test keeps out cameras of an engine that is not current.
Camera* Camera::main() {
    static const std::string kMainCameraTag = "MainCamera";
    const Scene& running = Engine::Current().scene;
    for (Camera* camera : Enabled())
        if (&camera->gameObject()->scene() == &running && camera->gameObject()->CompareTag(kMainCameraTag))
            return camera;
    return nullptr;
}

void Camera::FaceLikeMain(Transform& target) {
    if (const Camera* camera = main()) target.SetForward(camera->transform()->forward());
}

glm::vec2 Camera::ViewportSize() const {
    // At least one pixel a side, so aspect() and ScreenToNdc never divide by zero.
    return {std::max(1.0f, rect.z * static_cast<float>(Screen::width())),
            std::max(1.0f, rect.w * static_cast<float>(Screen::height()))};
}

float Camera::aspect() const {
    const glm::vec2 size = ViewportSize();
    return size.x / size.y;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Scale is left out, so a scaled camera object does not stretch the view.
    const glm::mat4 placement = glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(placement);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // The size is half the view's height: 5 at aspect 2 shows 20 by 10 units.
        const float halfHeight = orthographicSize;
        const float halfWidth = halfHeight * aspect();
        return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane, farClipPlane);
    }
    return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspect(), nearClipPlane, farClipPlane);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    const glm::vec3 local = glm::vec3(worldToCameraMatrix() * glm::vec4(world, 1.0f));
    glm::vec2 ndc;
    if (orthographic) {
        ndc = {local.x / (orthographicSize * aspect()), local.y / orthographicSize};
    } else {
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        // A point in the camera's own plane would divide by zero. Other negative depths keep their
        // sign, so callers must check the returned z to reject points behind the camera.
        const float z = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
        ndc = {local.x / (z * tanHalf * aspect()), local.y / (z * tanHalf)};
    }
    const glm::vec2 size = ViewportSize();
    const glm::vec2 origin{rect.x * static_cast<float>(Screen::width()), rect.y * static_cast<float>(Screen::height())};
    return {origin.x + (ndc.x + 1.0f) * 0.5f * size.x, origin.y + (ndc.y + 1.0f) * 0.5f * size.y, local.z};
}

glm::vec2 Camera::ScreenToNdc(const glm::vec2& screen) const {
    const glm::vec2 size = ViewportSize();
    const glm::vec2 origin{rect.x * static_cast<float>(Screen::width()), rect.y * static_cast<float>(Screen::height())};
    // In an 800 pixel wide viewport starting at 0, x = 600 gives 600 / 800 * 2 - 1 = 0.5.
    return (screen - origin) / size * 2.0f - 1.0f;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 ndc = ScreenToNdc({screen.x, screen.y});
    glm::vec3 local;
    if (orthographic) {
        local = {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, screen.z};
    } else {
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        // The view's half height at depth z is z * tanHalf: with a 90 degree field of view, depth
        // 10 and aspect 2, ndc.x = 0.5 lands 10 units to the right.
        local = {ndc.x * screen.z * tanHalf * aspect(), ndc.y * screen.z * tanHalf, screen.z};
    }
    return transform()->position() + transform()->rotation() * local;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
    Ray ray;
    if (orthographic) {
        ray.origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
        ray.direction = transform()->forward();
    } else {
        ray.origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
        // Aims through the pixel's point at depth 1, so the direction does not depend on the near
        // plane distance.
        ray.direction = glm::normalize(ScreenToWorldPoint({screen.x, screen.y, 1.0f}) - transform()->position());
    }
    return ray;
}
