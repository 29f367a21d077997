#include "platform/render/CharacterRig.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"

namespace {
glm::quat AboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}
glm::quat AboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}

// The shortest turn from unit vector a to unit vector b.
glm::quat FromTo(const glm::vec3& a, const glm::vec3& b) {
    const float d = glm::dot(a, b);
    if (d < -0.9999f) {
        const glm::vec3 side = std::abs(a.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(glm::cross(a, side)));
    }
    const glm::vec3 c = glm::cross(a, b);
    return glm::normalize(glm::quat(1 + d, c.x, c.y, c.z));
}
}  // namespace

void CharacterRig::Reflect(FieldTableBuilder<CharacterRig>& fields) {
    fields.Field("body", &CharacterRig::body)
        .Field("head", &CharacterRig::head)
        .Field("leftArm", &CharacterRig::leftArm)
        .Field("rightArm", &CharacterRig::rightArm)
        .Field("leftLeg", &CharacterRig::leftLeg)
        .Field("rightLeg", &CharacterRig::rightLeg)
        .Field("bodyRenderer", &CharacterRig::bodyRenderer)
        .Field("headAttachments", &CharacterRig::headAttachments)
        .Field("strideSeconds", &CharacterRig::strideSeconds)
        .Field("strideAngle", &CharacterRig::strideAngle)
        .Field("bobHeight", &CharacterRig::bobHeight)
        .Field("sitDrop", &CharacterRig::sitDrop)
        .Field("sitLegAngle", &CharacterRig::sitLegAngle)
        .Field("lieAngle", &CharacterRig::lieAngle)
        .Field("lieRaise", &CharacterRig::lieRaise)
        .Field("shakeAngle", &CharacterRig::shakeAngle)
        .Field("shakeHz", &CharacterRig::shakeHz)
        .Field("angerColor", &CharacterRig::angerColor)
        .Field("angerTint", &CharacterRig::angerTint)
        .StateFn("walkPhase", [](const CharacterRig& r) { return r.walkPhase(); })
        .StateFn("angry", [](const CharacterRig& r) { return r.angry(); });
}

Transform* CharacterRig::LimbTransform(int limb) const {
    switch (limb) {
        case Body:
            return body.get();
        case Head:
            return head.get();
        case LeftArm:
            return leftArm.get();
        case RightArm:
            return rightArm.get();
        case LeftLeg:
            return leftLeg.get();
        case RightLeg:
            return rightLeg.get();
        default:
            return nullptr;
    }
}

Animator* CharacterRig::animator() const {
    if (Animator* own = GetComponent<Animator>()) return own;
    const Transform* parent = transform()->parent();
    return parent ? parent->gameObject()->GetComponent<Animator>() : nullptr;
}

const Animator* CharacterRig::Driving() {
    const Transform* parent = transform()->parent();
    const size_t own = gameObject()->Components().size();
    const size_t parentComponents = parent ? parent->gameObject()->Components().size() : 0;
    const Animator* current = driver.animator.get();
    if (!driver.looked || (driver.hadAnimator && !current) || parent != driver.parent ||
        own != driver.ownComponents || parentComponents != driver.parentComponents) {
        Animator* found = animator();
        driver = Driver{true, found != nullptr, found, parent, own, parentComponents};
        current = found;
    }
    if (current && current->bools().size() != driver.parameters) {
        static constexpr std::string_view kNames[ParameterCount] = {"Walk", "Sit", "Lie",
                                                                    "Anger_Man", "Anger_Woman"};
        const auto& bools = current->bools();
        for (int i = 0; i < ParameterCount; ++i) {
            const auto found = bools.find(kNames[i]);
            driver.values[i] = found == bools.end() ? nullptr : &found->second;
        }
        driver.parameters = bools.size();
    }
    return current;
}

MeshRenderer* CharacterRig::TintedRenderer() const {
    if (bodyRenderer) return bodyRenderer.get();
    return body ? body->gameObject()->GetComponent<MeshRenderer>() : nullptr;
}

void CharacterRig::Awake() {
    for (int limb = 0; limb < LimbCount; ++limb)
        if (Transform* t = LimbTransform(limb))
            rest[limb] = {t->localPosition(), t->localRotation(), true};
    attachmentRest.clear();
    for (const Ref<Transform>& attachment : headAttachments)
        attachmentRest.push_back(
            attachment ? Rest{attachment->localPosition(), attachment->localRotation(), true}
                       : Rest{});
    headRest.known = HeadPlacement(headRest.position, headRest.rotation);
}

bool CharacterRig::HeadPlacement(glm::vec3& position, glm::quat& rotation) const {
    if (!head) return false;
    const glm::mat4 placement = transform()->worldToLocalMatrix() * head->localToWorldMatrix();
    position = glm::vec3(placement[3]);
    const glm::mat3 turn(placement);
    rotation = glm::normalize(glm::quat_cast(
        glm::mat3(glm::normalize(turn[0]), glm::normalize(turn[1]), glm::normalize(turn[2]))));
    return true;
}

void CharacterRig::MoveAttachments() {
    glm::vec3 position;
    glm::quat rotation;
    if (!headRest.known || !HeadPlacement(position, rotation)) return;
    const glm::quat turn = rotation * glm::inverse(headRest.rotation);
    for (size_t i = 0; i < headAttachments.size() && i < attachmentRest.size(); ++i) {
        Transform* attachment = headAttachments[i].get();
        if (!attachment || !attachmentRest[i].known) continue;
        attachment->SetLocalPosition(position +
                                     turn * (attachmentRest[i].position - headRest.position));
        attachment->SetLocalRotation(turn * attachmentRest[i].rotation);
    }
}

void CharacterRig::SetTint(bool on) {
    if (on == tinted) return;
    MeshRenderer* renderer = TintedRenderer();
    if (!renderer) return;
    tinted = on;
    if (on) {
        untintedColor = renderer->color();
        renderer->SetColor(glm::mix(untintedColor, angerColor, angerTint));
    } else {
        renderer->SetColor(untintedColor);
    }
}

void CharacterRig::OnDisable() {
    for (int limb = 0; limb < LimbCount; ++limb)
        if (Transform* t = LimbTransform(limb); t && rest[limb].known) {
            t->SetLocalPosition(rest[limb].position);
            t->SetLocalRotation(rest[limb].rotation);
        }
    MoveAttachments();
    SetTint(false);
}

void CharacterRig::ReachFor(int limb, const glm::vec3& goal, float weight) {
    Transform* arm = LimbTransform(limb);
    if (!arm || !rest[limb].known || weight <= 0) return;
    const glm::quat parentRotation =
        arm->parent() ? arm->parent()->rotation() : glm::quat(1, 0, 0, 0);
    const glm::quat restWorld = parentRotation * rest[limb].rotation;
    const glm::vec3 hangs = restWorld * glm::vec3(0, -1, 0);  // an arm hangs along its own -y
    const glm::vec3 toGoal = goal - arm->position();
    if (glm::dot(toGoal, toGoal) < 1e-8f) return;
    const glm::quat turn = FromTo(glm::normalize(hangs), glm::normalize(toGoal));
    const glm::quat reaching = glm::inverse(parentRotation) * (turn * restWorld);
    arm->SetLocalRotation(glm::normalize(glm::slerp(arm->localRotation(), reaching, weight)));
}

void CharacterRig::LateUpdate() {
    const Animator* drivingAnimator = Driving();
    const bool walking = drivingAnimator && Get(Walk);
    const bool sitting = drivingAnimator && Get(Sit);
    const bool lying = drivingAnimator && Get(Lie);
    const bool angry = drivingAnimator && (Get(AngerMan) || Get(AngerWoman));
    const float speed = drivingAnimator ? drivingAnimator->speed : 1.0f;
    const double dt = static_cast<double>(Time::deltaTime());
    const bool reaching =
        drivingAnimator && (drivingAnimator->GetIKPositionWeight(AvatarIKGoal::LeftHand) > 0 ||
                            drivingAnimator->GetIKPositionWeight(AvatarIKGoal::RightHand) > 0);
    const int pose = lying ? 3 : sitting ? 2 : walking ? 1 : 0;
    const bool still = pose != 1 && !angry && !reaching;
    if (still && settledPose == pose) return;
    settledPose = still ? pose : -1;

    glm::vec3 position[LimbCount];
    glm::quat rotation[LimbCount];
    for (int limb = 0; limb < LimbCount; ++limb) {
        position[limb] = rest[limb].position;
        rotation[limb] = rest[limb].rotation;
    }

    if (lying) {
        rotation[Body] = rest[Body].rotation * AboutX(-lieAngle);
        position[Body].y += lieRaise;
    } else if (sitting) {
        position[Body].y -= sitDrop;
        rotation[LeftLeg] = rest[LeftLeg].rotation * AboutX(-sitLegAngle);
        rotation[RightLeg] = rest[RightLeg].rotation * AboutX(-sitLegAngle);
    } else if (walking && strideSeconds > 0) {
        phase = std::fmod(phase + dt * static_cast<double>(speed) * glm::two_pi<double>() /
                                      static_cast<double>(strideSeconds),
                          glm::two_pi<double>());
        const auto swing = static_cast<float>(std::sin(phase));
        rotation[LeftLeg] = rest[LeftLeg].rotation * AboutX(strideAngle * swing);
        rotation[RightLeg] = rest[RightLeg].rotation * AboutX(-strideAngle * swing);
        rotation[LeftArm] = rest[LeftArm].rotation * AboutX(-0.6f * strideAngle * swing);
        rotation[RightArm] = rest[RightArm].rotation * AboutX(0.6f * strideAngle * swing);
        position[Body].y += bobHeight * std::abs(swing);
    }
    if (angry) {
        shakeTime += dt;
        const auto shake = static_cast<float>(
            std::sin(shakeTime * glm::two_pi<double>() * static_cast<double>(shakeHz)));
        rotation[Body] = rotation[Body] * AboutY(shakeAngle * shake);
    } else {
        shakeTime = 0;
    }
    SetTint(angry);

    for (int limb = 0; limb < LimbCount; ++limb)
        if (Transform* t = LimbTransform(limb); t && rest[limb].known) {
            t->SetLocalPosition(position[limb]);
            t->SetLocalRotation(rotation[limb]);
        }
    if (drivingAnimator) {
        ReachFor(LeftArm, drivingAnimator->GetIKPosition(AvatarIKGoal::LeftHand),
                 drivingAnimator->GetIKPositionWeight(AvatarIKGoal::LeftHand));
        ReachFor(RightArm, drivingAnimator->GetIKPosition(AvatarIKGoal::RightHand),
                 drivingAnimator->GetIKPositionWeight(AvatarIKGoal::RightHand));
    }
    MoveAttachments();
}
