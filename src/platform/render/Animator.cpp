/*
 * Keeps a character's named booleans and two hand goals, and refills the goals once per late step.
 * LateUpdate zeroes the weights before it calls the receivers, so a hand that no receiver claims
 * in that pass has no pull. The receivers write back through the setters here, into the same array
 * that the getters and the state dump read.
 */
#include "platform/render/Animator.h"

#include <algorithm>
#include <array>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"

namespace {
// The enumerator values also index the goals array, so a new goal needs an entry here and a larger
// array.
constexpr std::array<EnumEntry, 2> kGoals{{
    {"LeftHand", static_cast<int>(AvatarIKGoal::LeftHand)},
    {"RightHand", static_cast<int>(AvatarIKGoal::RightHand)},
}};

Json DumpGoal(const Animator::IKGoal& goal) {
    return Json{{"positionWeight", goal.positionWeight},
                {"position", FieldTraits<glm::vec3>::Dump(goal.position)},
                {"rotationWeight", goal.rotationWeight},
                {"rotation", FieldTraits<glm::quat>::Dump(goal.rotation)}};
}
}  // namespace

std::span<const EnumEntry> EnumEntries(AvatarIKGoal) { return kGoals; }

void Animator::Reflect(FieldTableBuilder<Animator>& fields) {
    fields.Field("speed", &Animator::speed)
        .Field("ikPass", &Animator::ikPass)
        .StateFn("bools",
                 [](const Animator& a) {
                     // Made an object explicitly, so an animator without parameters dumps an empty
                     // object.
                     Json out = Json::object();
                     for (const auto& [name, value] : a.bools()) out[name] = value;
                     return out;
                 })
        .StateFn("leftHand",
                 [](const Animator& a) { return DumpGoal(a.Goal(AvatarIKGoal::LeftHand)); })
        .StateFn("rightHand",
                 [](const Animator& a) { return DumpGoal(a.Goal(AvatarIKGoal::RightHand)); });
}

void Animator::LateUpdate() {
    // With the pass off the weights are not reset either, so goals set by other code stay until
    // changed.
    if (!ikPass) return;
    // Positions and rotations keep their last values; a receiver that sets only a weight pulls
    // towards the old target.
    for (IKGoal& goal : goals) {
        goal.positionWeight = 0;
        goal.rotationWeight = 0;
    }
    // By index: a receiver may add components, which may move the list.
    const auto& components = gameObject()->Components();
    // The size is read on each turn, so a receiver appended during the pass is still called in it.
    for (size_t i = 0; i < components.size(); ++i) {
        Component* component = components[i].get();
        auto* receiver = dynamic_cast<AnimatorIKReceiver*>(component);
        if (!receiver) continue;
        // A receiver that is not a Behaviour has no enabled flag and is called regardless.
        if (const auto* behaviour = dynamic_cast<const Behaviour*>(component);
            behaviour && !behaviour->enabled())
            continue;
        Guarded(*component, "OnAnimatorIK", [receiver] { receiver->OnAnimatorIK(0); });
    }
}

void Animator::SetBool(std::string_view name, bool value) {
    // The map's transparent comparison looks up the view directly; a string is built only for a
    // new name.
    const auto found = parameters.find(name);
    if (found != parameters.end())
        found->second = value;
    else
        parameters.emplace(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    const auto found = parameters.find(name);
    return found != parameters.end() && found->second;
}

void Animator::SetIKPositionWeight(AvatarIKGoal goal, float weight) {
    MutableGoal(goal).positionWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::SetIKPosition(AvatarIKGoal goal, const glm::vec3& position) {
    MutableGoal(goal).position = position;
}

void Animator::SetIKRotationWeight(AvatarIKGoal goal, float weight) {
    MutableGoal(goal).rotationWeight = std::clamp(weight, 0.0f, 1.0f);
}

void Animator::SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation) {
    MutableGoal(goal).rotation = rotation;
}
