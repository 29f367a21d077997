/*
 * Stores placement relative to the parent and computes world values on demand by climbing the
 * parent chain, with nothing cached, so the cost of a read grows with the depth. World setters
 * convert their argument into the parent's space and pass it to the local setters. SetParent
 * leaves the list changes and activation to the scene and restores the world placement between the
 * two.
 */
#include "platform/core/Transform.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Scene.h"

// Gives -1 for a parentless transform that is not among the scene's roots, such as a detached
// hierarchy under construction.
int Transform::GetSiblingIndex() const {
    const auto& siblings =
        parentTransform ? parentTransform->children : gameObject()->scene().Roots();
    auto found = std::find(siblings.begin(), siblings.end(), this);
    return found == siblings.end() ? -1 : static_cast<int>(found - siblings.begin());
}

Transform* Transform::root() const {
    const Transform* t = this;
    while (t->parentTransform) t = t->parentTransform;
    return const_cast<Transform*>(t);
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* child : children)
        if (child->gameObject()->name == childName) return child;
    return nullptr;
}

// An empty path gives this transform itself, and a trailing slash is ignored: "A/" finds the same
// child as "A". A missing part ends the walk with null.
Transform* Transform::FindPath(std::string_view path) const {
    Transform* current = const_cast<Transform*>(this);
    while (current && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        current = current->Find(part);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return current;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
    if (newParent == parentTransform) return;
    // Climbing from the new parent finds `this` if it lies above. Such a link would close a loop,
    // and the climbs to the root would not end.
    for (Transform* t = newParent; t; t = t->parentTransform)
        if (t == this)
            throw std::logic_error("cannot parent " + gameObject()->name +
                                   " under its own descendant");
    // Read before Reparent, because these values depend on the old parent chain.
    const glm::vec3 worldPosition = position();
    const glm::quat worldRotation = rotation();
    const glm::vec3 worldScale = lossyScale();
    gameObject()->scene().Reparent(this, newParent);
    if (worldPositionStays) {
        SetPosition(worldPosition);
        SetRotation(worldRotation);
        const glm::vec3 parentScale =
            parentTransform ? parentTransform->lossyScale() : glm::vec3(1.0f);
        // Divides per axis: world scale 2 under a parent scale of 4 gives local 0.5. An axis the
        // parent flattens to 0 gets 0 instead of a division by zero.
        SetLocalScale(glm::vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                                parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                                parentScale.z != 0 ? worldScale.z / parentScale.z : 0));
    }
    // Comes last, so the callbacks it may run see the final placement.
    gameObject()->scene().RefreshActive(gameObject());
}

// Applies scale first, then rotation, then translation, and the parent's matrix after that. A
// child at x = 1 under an unrotated parent at x = 10 with scale 2 lands at x = 12.
glm::mat4 Transform::localToWorldMatrix() const {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), ownPosition) * glm::mat4_cast(ownRotation) *
                      glm::scale(glm::mat4(1.0f), ownScale);
    return parentTransform ? parentTransform->localToWorldMatrix() * local : local;
}

glm::vec3 Transform::position() const {
    return parentTransform
               ? glm::vec3(parentTransform->localToWorldMatrix() * glm::vec4(ownPosition, 1.0f))
               : ownPosition;
}

void Transform::SetPosition(const glm::vec3& world) {
    SetLocalPosition(parentTransform ? parentTransform->InverseTransformPoint(world) : world);
}

glm::quat Transform::rotation() const {
    return parentTransform ? parentTransform->rotation() * ownRotation : ownRotation;
}

// Solves world = parent * local for the local rotation; normalizing keeps rounding errors from
// building up over repeated calls.
void Transform::SetRotation(const glm::quat& world) {
    SetLocalRotation(parentTransform
                         ? glm::normalize(glm::inverse(parentTransform->rotation()) * world)
                         : glm::normalize(world));
}

glm::vec3 Transform::eulerAngles() const { return MathUtil::QuatToEuler(rotation()); }
void Transform::SetEulerAngles(const glm::vec3& degrees) {
    SetRotation(MathUtil::EulerToQuat(degrees));
}
glm::vec3 Transform::localEulerAngles() const { return MathUtil::QuatToEuler(ownRotation); }
void Transform::SetLocalEulerAngles(const glm::vec3& degrees) {
    SetLocalRotation(MathUtil::EulerToQuat(degrees));
}

// A product per axis that ignores rotation, so under a rotated parent with uneven scale it can
// differ from the stretch in localToWorldMatrix.
glm::vec3 Transform::lossyScale() const {
    return parentTransform ? parentTransform->lossyScale() * ownScale : ownScale;
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

// Needs a nonzero scale on each axis along the chain, since a flattened matrix has no inverse.
// SetPosition depends on this for its parent.
glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(glm::inverse(localToWorldMatrix()) * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 direction = target - position();
    // A target at practically the same point gives no direction, so the rotation stays as it is.
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(MathUtil::LookRotation(direction, worldUp));
}

void Transform::SetForward(const glm::vec3& direction) {
    if (glm::length(direction) < 1e-6f) return;
    SetRotation(MathUtil::LookRotation(direction));
}

void Transform::Rotate(const glm::vec3& eulerDegrees, Space relativeTo) {
    const glm::quat delta = MathUtil::EulerToQuat(eulerDegrees);
    if (relativeTo == Space::Self) {
        // Multiplying on the right turns about the object's own axes; on the left, as below, about
        // the world's.
        SetLocalRotation(glm::normalize(ownRotation * delta));
    } else {
        SetRotation(delta * rotation());
    }
}

void Transform::RotateAround(const glm::vec3& axis, float degrees, Space relativeTo) {
    // The axis may have any length except zero, which cannot be normalized.
    const glm::quat delta = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (relativeTo == Space::Self) {
        SetLocalRotation(glm::normalize(ownRotation * delta));
    } else {
        SetRotation(delta * rotation());
    }
}
