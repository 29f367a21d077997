/*
 * Converts between world points and viewport pixels, and keeps the list of enabled cameras that
 * main() searches. A world point goes through camera space to a -1..1 range across the viewport
 * and then to pixels; ScreenToWorldPoint runs the same steps backwards, and ScreenPointToRay is
 * built on it. Nothing is cached: each call reads the transform, lens and screen size afresh, so a
 * change shows at once.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string_view>

#include "platform/content/FieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Screen.h"

void Camera::Reflect(FieldTableBuilder<Camera>& fields) {
    fields.Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("rect", &Camera::rect)
        .Field("depth", &Camera::depth);
}

namespace {
// Made before any code runs (an empty vector is a constant), so the lookup several times a frame
// for every customer reads it without asking whether it exists yet.
std::vector<Camera*> enabledCameras;
}  // namespace

// Erases here as well as in OnDisable, so the list cannot keep a pointer to a destroyed camera;
// erasing an absent one does nothing.
Camera::~Camera() { std::erase(enabledCameras, this); }

void Camera::OnEnable() { enabledCameras.push_back(this); }

void Camera::OnDisable() { std::erase(enabledCameras, this); }

Camera* Camera::main() {
    // Compared as a view of known length: a few loads rather than a call to compare memory.
    constexpr std::string_view kMainCameraTag = "MainCamera";
    const Scene& running = Engine::Current().scene;
    // The list is in order of enabling, so among several matches the one enabled earliest wins. It
    // spans scenes, hence the scene test below.
    for (Camera* camera : enabledCameras) {
        const GameObject& object = *camera->gameObject();
        if (&object.scene() == &running && std::string_view(object.tag) == kMainCameraTag)
            return camera;
    }
    return nullptr;
}

glm::vec2 Camera::ViewportSize() const {
    // Half of a 1920 pixel screen gives 960. The floor of one pixel keeps the divisions by this
    // size finite when the screen or the rect is empty.
    return {std::max(1.0f, rect.z * static_cast<float>(Screen::width())),
            std::max(1.0f, rect.w * static_cast<float>(Screen::height()))};
}

float Camera::aspect() const {
    const glm::vec2 size = ViewportSize();
    return size.x / size.y;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    // Rotation applies first, then translation. Leaving scale out keeps camera-space depth in
    // world units.
    const glm::mat4 placement =
        glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(placement);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
        // With size 5 and aspect 2 the view spans -10..10 across and -5..5 up.
        const float halfHeight = orthographicSize;
        const float halfWidth = halfHeight * aspect();
        return glm::orthoLH_NO(-halfWidth, halfWidth, -halfHeight, halfHeight, nearClipPlane,
                               farClipPlane);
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
        // A point level with the camera would divide by zero, so its depth becomes a tiny positive
        // one. Points farther behind keep their negative depth: their x and y come out mirrored,
        // and the negative z returned is how a caller can tell.
        const float z = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
        ndc = {local.x / (z * tanHalf * aspect()), local.y / (z * tanHalf)};
    }
    const glm::vec2 size = ViewportSize();
    const glm::vec2 origin{rect.x * static_cast<float>(Screen::width()),
                           rect.y * static_cast<float>(Screen::height())};
    // Maps -1..1 onto the viewport: 0.5 in one 800 pixels wide, starting at 0, lands on 600. The z
    // returned is the unmodified depth.
    return {origin.x + (ndc.x + 1.0f) * 0.5f * size.x, origin.y + (ndc.y + 1.0f) * 0.5f * size.y,
            local.z};
}

glm::vec2 Camera::ScreenToNdc(const glm::vec2& screen) const {
    const glm::vec2 size = ViewportSize();
    const glm::vec2 origin{rect.x * static_cast<float>(Screen::width()),
                           rect.y * static_cast<float>(Screen::height())};
    // The inverse of the mapping in WorldToScreenPoint: 600 of 800 pixels gives 0.5. Pixels
    // outside the viewport give values beyond -1..1 and are not clamped.
    return (screen - origin) / size * 2.0f - 1.0f;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 ndc = ScreenToNdc({screen.x, screen.y});
    glm::vec3 local;
    if (orthographic) {
        // Depth does not change x or y here, as the lines of sight are parallel.
        local = {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, screen.z};
    } else {
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
        // The view widens with depth: at 60 degrees the top edge is about 5.77 up at depth 10. At
        // depth 0 every pixel gives the camera's own position.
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
        // The ray starts on the near plane, so distances along it count from there and not from
        // the camera.
        ray.origin = ScreenToWorldPoint({screen.x, screen.y, nearClipPlane});
        // Points of one pixel at different depths lie on one line through the camera, so any
        // positive depth gives this direction; 1 serves.
        ray.direction = glm::normalize(ScreenToWorldPoint({screen.x, screen.y, 1.0f}) -
                                       transform()->position());
    }
    return ray;
}
