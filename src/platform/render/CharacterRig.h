#pragma once
// Poses a figure built from primitives by its Animator: the parameters "Walk" (a bob and a leg
// and arm swing), "Sit" (legs forward, body lowered), "Lie" (body tilted back), "Anger_Man" and
// "Anger_Woman" (a shake and a red tint of the body), and arms reaching for the hand IK goals
// while their position weight is above 0. It reads the Animator on its own object or else on
// its parent.
//
// Each limb is a transform whose origin is its joint (hip, shoulder, neck); the rig remembers
// every limb's local placement at its creation step and each late step sets the pose on top of
// that rest placement, so a figure with no parameter set stands exactly as authored. Any limb
// may be left empty. Head attachments keep their placement relative to the head. Game-visible
// state, deterministic, the same headless: it runs in the late step, after the Animator's IK pass
// when it comes after the Animator on the same object.

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Animator;
class MeshRenderer;
class Transform;
template <class C>
class FieldTableBuilder;

class CharacterRig final : public Behaviour {
public:
    enum Limb { Body, Head, LeftArm, RightArm, LeftLeg, RightLeg, LimbCount };

    Ref<Transform> body;  // the hips: lowered to sit, tilted to lie; carries the rest of the figure
    Ref<Transform> head;
    Ref<Transform> leftArm;
    Ref<Transform> rightArm;
    Ref<Transform> leftLeg;
    Ref<Transform> rightLeg;
    Ref<MeshRenderer> bodyRenderer;  // tinted by anger; empty: the body's own MeshRenderer
    // Children of this object that move as if fixed to the head (hair styles kept beside the
    // figure, where the look's Customer expects them).
    std::vector<Ref<Transform>> headAttachments;
    float strideSeconds = 0.6f;  // one swing forward and back of a leg, at Animator speed 1
    float strideAngle = 28;      // degrees of leg swing each way; arms swing 0.6 of it
    float bobHeight = 0.04f;     // metres the body rises twice per stride
    float sitDrop = 0.38f;       // metres the body is lowered to sit
    float sitLegAngle = 85;      // degrees the legs come forward to sit
    float lieAngle = 70;         // degrees the body tilts back to lie
    float lieRaise = 0.1f;       // metres the body rises to lie on a chair
    float shakeAngle = 9;        // degrees of the angry shake each way
    float shakeHz = 9;
    glm::vec4 angerColor{0.95f, 0.25f, 0.2f, 1};
    float angerTint = 0.65f;  // how far the body's colour goes to angerColor

    static void Reflect(FieldTableBuilder<CharacterRig>& fields);

    void Awake() override;       // remembers the rest placement of every limb
    void LateUpdate() override;  // sets the pose of this frame
    void OnDisable() override;   // back to rest, untinted

    // The Animator it follows, or null. The late step keeps what it found: it looks again when
    // this object or its parent gains or loses components, when the rig is moved to another
    // parent, or when the Animator is destroyed.
    Animator* animator() const;
    bool angry() const { return tinted; }
    double walkPhase() const { return phase; }

private:
    struct Rest {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        bool known = false;
    };
    enum Parameter { Walk, Sit, Lie, AngerMan, AngerWoman, ParameterCount };
    // The Animator of the last late step and where its parameters are kept (an Animator never
    // drops a parameter, so their places hold), found again as animator() says.
    struct Driver {
        bool looked = false;  // the lookup ran, and `animator` is what it gave
        bool hadAnimator = false;
        Ref<Animator> animator;
        const Transform* parent = nullptr;
        size_t ownComponents = 0, parentComponents = 0;
        size_t parameters = 0;  // the Animator's count of parameters when `values` were found
        std::array<const bool*, ParameterCount> values{};  // null: not set yet
    };

    Transform* LimbTransform(int limb) const;
    // The Animator to follow this late step, or null; brings `driver` up to date.
    const Animator* Driving();
    bool Get(Parameter parameter) const {
        return driver.values[parameter] && *driver.values[parameter];
    }
    MeshRenderer* TintedRenderer() const;
    void ReachFor(int limb, const glm::vec3& goal, float weight);
    void SetTint(bool on);
    // The head's placement in this object's space.
    bool HeadPlacement(glm::vec3& position, glm::quat& rotation) const;
    void MoveAttachments();

    Driver driver;
    std::array<Rest, LimbCount> rest{};
    std::vector<Rest> attachmentRest;
    Rest headRest;     // in this object's space
    double phase = 0;  // radians of the stride
    double shakeTime = 0;
    // The still pose (standing, sitting, lying) applied in the last frame, or -1 while moving:
    // a figure that keeps a still pose is left as it is, as most of a shop's figures are.
    int settledPose = -1;
    bool tinted = false;
    glm::vec4 untintedColor{1.0f};
};
