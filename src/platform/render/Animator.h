#pragma once
// The animation state of a character as the game drives it: boolean parameters by name ("Walk",
// "Sit", ...) and the hand IK goals set in the IK pass. The renderer's procedural rigs read both.

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <map>
#include <span>
#include <string>
#include <string_view>

#include "platform/core/Behaviour.h"

struct EnumEntry;
template <class C>
class FieldTableBuilder;

enum class AvatarIKGoal { LeftHand, RightHand };
std::span<const EnumEntry> EnumEntries(AvatarIKGoal);

// A behaviour that places IK goals implements this; the animator on the same object calls it.
class AnimatorIKReceiver {
public:
    virtual ~AnimatorIKReceiver() = default;
    // Inside the IK pass: set the goals through the animator of this object.
    virtual void OnAnimatorIK(int layerIndex) = 0;
};

class Animator : public Behaviour {
public:
    // Where one hand is pulled: weights in [0, 1], target in world space.
    struct IKGoal {
        float positionWeight = 0;
        glm::vec3 position{0.0f};
        float rotationWeight = 0;
        glm::quat rotation{1, 0, 0, 0};
    };

    float speed = 1;     // playback rate of the rig's motions
    bool ikPass = true;  // the base layer asks for the IK pass

    static void Reflect(FieldTableBuilder<Animator>& fields);

    // The IK pass, in the late step (after every Update, routine and tween of the frame): the
    // goals' weights go back to 0, then every enabled AnimatorIKReceiver on this object, in
    // component order, gets OnAnimatorIK(0). Goals set outside the pass therefore last until the
    // next pass only.
    void LateUpdate() override;

    // A parameter is made on its first set; an unknown one reads false.
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    const std::map<std::string, bool, std::less<>>& bools() const { return parameters; }

    // Weights are clamped to [0, 1].
    void SetIKPositionWeight(AvatarIKGoal goal, float weight);
    void SetIKPosition(AvatarIKGoal goal, const glm::vec3& position);
    void SetIKRotationWeight(AvatarIKGoal goal, float weight);
    void SetIKRotation(AvatarIKGoal goal, const glm::quat& rotation);
    float GetIKPositionWeight(AvatarIKGoal goal) const { return Goal(goal).positionWeight; }
    glm::vec3 GetIKPosition(AvatarIKGoal goal) const { return Goal(goal).position; }
    float GetIKRotationWeight(AvatarIKGoal goal) const { return Goal(goal).rotationWeight; }
    glm::quat GetIKRotation(AvatarIKGoal goal) const { return Goal(goal).rotation; }
    const IKGoal& Goal(AvatarIKGoal goal) const { return goals[static_cast<size_t>(goal)]; }

private:
    IKGoal& MutableGoal(AvatarIKGoal goal) { return goals[static_cast<size_t>(goal)]; }

    std::map<std::string, bool, std::less<>> parameters;
    std::array<IKGoal, 2> goals{};
};
