#pragma once
// Placement of a scene object in its parent's space, and its place in the hierarchy.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>
#include <vector>

#include "platform/core/Component.h"

enum class Space { Self, World };

class Transform final : public Component {
public:
    const glm::vec3& localPosition() const { return ownPosition; }
    void SetLocalPosition(const glm::vec3& value) {
        ownPosition = value;
        Touch();
    }
    const glm::quat& localRotation() const { return ownRotation; }
    void SetLocalRotation(const glm::quat& value) {
        ownRotation = value;
        Touch();
    }
    const glm::vec3& localScale() const { return ownScale; }
    void SetLocalScale(const glm::vec3& value) {
        ownScale = value;
        Touch();
    }
    // Grows with every change of the local placement or of the parent, so that a cache of
    // something placed by this transform can tell with one comparison that it still holds
    // (given that the parent's own version is unchanged too).
    uint64_t placementVersion() const { return version; }

    Transform* parent() const { return parentTransform; }
    const std::vector<Transform*>& Children() const { return children; }
    int childCount() const { return static_cast<int>(children.size()); }
    Transform* GetChild(int index) const { return children.at(index); }
    int GetSiblingIndex() const;
    Transform* root() const;
    // A direct child by exact name, or null.
    Transform* Find(std::string_view childName) const;
    // A descendant by a '/'-separated path of names relative to this transform.
    Transform* FindPath(std::string_view path) const;

    // Attaches under `newParent` (null: the scene root). With `worldPositionStays` the world
    // placement is kept; otherwise the local values are kept.
    void SetParent(Transform* newParent, bool worldPositionStays = true);

    glm::vec3 position() const;
    void SetPosition(const glm::vec3& world);
    glm::quat rotation() const;
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const;
    void SetEulerAngles(const glm::vec3& degrees);
    glm::vec3 localEulerAngles() const;
    void SetLocalEulerAngles(const glm::vec3& degrees);
    glm::vec3 lossyScale() const;

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    // Turns the object so that its forward is `direction` (world space); a zero one is ignored.
    void SetForward(const glm::vec3& direction);
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

    // Turns so that forward points at `target`.
    void LookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});
    void Rotate(const glm::vec3& eulerDegrees, Space relativeTo = Space::Self);
    void RotateAround(const glm::vec3& axis, float degrees, Space relativeTo = Space::Self);

private:
    friend class Scene;
    void LinkParent(Transform* newParent) {
        parentTransform = newParent;
        Touch();
    }
    // A fresh stamp rather than an increment, so that a write never has to read the transform
    // first: tweens write thousands of transforms a frame that are not in the cache. Stamps are
    // unique within a thread, and a scene lives on one thread.
    void Touch() { version = ++lastStamp; }
    static inline thread_local uint64_t lastStamp = 0;

    uint64_t version = 0;
    glm::vec3 ownPosition{0.0f};
    glm::quat ownRotation{1, 0, 0, 0};
    glm::vec3 ownScale{1.0f};
    Transform* parentTransform = nullptr;
    std::vector<Transform*> children;
};
