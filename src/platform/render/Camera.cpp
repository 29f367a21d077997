#include "platform/render/Camera.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "platform/content/FieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"
#include "platform/core/Screen.h"

namespace {

// World rotations of the transforms that many faced objects share as their parent's parent (the
// pool that holds every customer), each kept while no transform on its chain to the root has
// changed or gone: the same product Transform::rotation() forms, without walking the chain.
class SharedRotations {
public:
    glm::quat Of(const Transform& t) {
        for (const Entry& entry : entries)
            if (entry.Holds(t)) return entry.rotation;
        Entry& entry = entries[next++ % entries.size()];
        entry.Fill(t);
        return entry.rotation;
    }

private:
    struct Entry {
        static constexpr size_t kDeepest = 8;
        std::array<Ref<Transform>, kDeepest> chain;  // from the transform up to its root
        std::array<uint64_t, kDeepest> versions{};
        size_t length = 0;  // 0: nothing kept (none yet, or a deeper chain)
        glm::quat rotation{1, 0, 0, 0};

        bool Holds(const Transform& t) const {
            if (length == 0) return false;
            const Transform* at = &t;
            for (size_t i = 0; i < length; ++i, at = at->parent())
                if (!at || at != chain[i].get() || at->placementVersion() != versions[i])
                    return false;
            return at == nullptr;
        }
        void Fill(const Transform& t) {
            rotation = t.rotation();
            length = 0;
            for (const Transform* at = &t; at; at = at->parent()) {
                if (length == kDeepest) {
                    length = 0;
                    return;
                }
                chain[length] = const_cast<Transform*>(at);
                versions[length++] = at->placementVersion();
            }
        }
    };
    std::array<Entry, 4> entries;
    size_t next = 0;
};

}  // namespace

void Camera::Reflect(FieldTableBuilder<Camera>& fields) {
    fields.Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("rect", &Camera::rect)
        .Field("depth", &Camera::depth);
}

Camera::~Camera() { std::erase(Enabled(), this); }

std::vector<Camera*>& Camera::Enabled() {
    static std::vector<Camera*> cameras;
    return cameras;
}

void Camera::OnEnable() { Enabled().push_back(this); }

void Camera::OnDisable() { std::erase(Enabled(), this); }

Camera* Camera::main() {
    static const std::string kMainCameraTag = "MainCamera";
    const Scene& running = Engine::Current().scene;
    for (Camera* camera : Enabled())
        if (&camera->gameObject()->scene() == &running &&
            camera->gameObject()->CompareTag(kMainCameraTag))
            return camera;
    return nullptr;
}

namespace {
std::array<uint32_t, 3> BitsOf(const glm::vec3& v) {
    std::array<uint32_t, 3> bits{};
    std::memcpy(bits.data(), &v.x, sizeof bits);
    return bits;
}
}  // namespace

void Camera::FaceLikeMain(Transform& target) {
    const Camera* camera = main();
    if (!camera) return;
    // Everything that faces the player asks in the same frame, mostly of a camera that has not
    // moved: the turn to its forward is worked out once per forward (what SetForward does).
    static glm::vec3 lastForward{0.0f};
    static glm::quat lastTurn{1, 0, 0, 0};
    const glm::vec3 forward = camera->transform()->forward();
    if (glm::length(forward) < 1e-6f) return;
    // Bit for bit: -0 turns differently.
    if (BitsOf(forward) != BitsOf(lastForward)) {
        lastTurn = MathUtil::LookRotation(forward);
        lastForward = forward;
    }
    Transform* parent = target.parent();
    if (!parent) {
        target.SetRotation(lastTurn);
        return;
    }
    // What SetRotation does, the parent's rotation formed as Transform::rotation() forms it.
    static SharedRotations shared;
    const Transform* grandparent = parent->parent();
    const glm::quat parentRotation =
        grandparent ? shared.Of(*grandparent) * parent->localRotation() : parent->localRotation();
    target.SetLocalRotation(glm::normalize(glm::inverse(parentRotation) * lastTurn));
}

glm::vec2 Camera::ViewportSize() const {
    return {std::max(1.0f, rect.z * static_cast<float>(Screen::width())),
            std::max(1.0f, rect.w * static_cast<float>(Screen::height()))};
}

float Camera::aspect() const {
    const glm::vec2 size = ViewportSize();
    return size.x / size.y;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform* t = transform();
    const glm::mat4 placement =
        glm::translate(glm::mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(placement);
}

glm::mat4 Camera::projectionMatrix() const {
    if (orthographic) {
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
        const float z = std::abs(local.z) < 1e-6f ? 1e-6f : local.z;
        ndc = {local.x / (z * tanHalf * aspect()), local.y / (z * tanHalf)};
    }
    const glm::vec2 size = ViewportSize();
    const glm::vec2 origin{rect.x * static_cast<float>(Screen::width()),
                           rect.y * static_cast<float>(Screen::height())};
    return {origin.x + (ndc.x + 1.0f) * 0.5f * size.x, origin.y + (ndc.y + 1.0f) * 0.5f * size.y,
            local.z};
}

glm::vec2 Camera::ScreenToNdc(const glm::vec2& screen) const {
    const glm::vec2 size = ViewportSize();
    const glm::vec2 origin{rect.x * static_cast<float>(Screen::width()),
                           rect.y * static_cast<float>(Screen::height())};
    return (screen - origin) / size * 2.0f - 1.0f;
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    const glm::vec2 ndc = ScreenToNdc({screen.x, screen.y});
    glm::vec3 local;
    if (orthographic) {
        local = {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, screen.z};
    } else {
        const float tanHalf = std::tan(glm::radians(fieldOfView) * 0.5f);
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
        ray.direction = glm::normalize(ScreenToWorldPoint({screen.x, screen.y, 1.0f}) -
                                       transform()->position());
    }
    return ray;
}
