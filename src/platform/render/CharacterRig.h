#pragma once
// Poses a figure built from primitives by its Animator: the parameters "Walk" (a bob and a leg
// and arm swing), "Sit" (thighs forward, shins down, body lowered), "Lie" (body tilted back,
// legs along the seat), "Anger_Man" and "Anger_Woman" (a shake and a red tint of the body), and
// arms reaching for the hand IK goals while their position weight is above 0, working there as
// `handWork` says. A standing, sitting or lying figure breathes, and its head can glance at a
// point for a moment. It reads the Animator on its own object or else on its parent.
//
// Each limb is a transform whose origin is its joint (hip, knee, shoulder, neck); the rig
// remembers every limb's local placement at its creation step and each late step sets the pose
// on top of that rest placement, so a figure with no parameter set and no breath stands exactly
// as authored. Any limb may be left empty. Head attachments keep their placement relative to the
// head. Game-visible state, deterministic, the same headless: it runs in the late step, after
// the Animator's IK pass when it comes after the Animator on the same object.

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/PlacementChain.h"

class Animator;
class MeshRenderer;
class Transform;
struct EnumEntry;
template <class C>
class FieldTableBuilder;

class CharacterRig final : public Behaviour {
public:
    enum Limb { Body, Head, LeftArm, RightArm, LeftLeg, RightLeg, LeftKnee, RightKnee, LimbCount };
    // What the hands do at their IK goals: hold still, snip with the tool in one hand while the
    // other holds the hair (a haircut), or rub in small circles (a hair wash).
    enum class HandWork { Still = 0, Snip = 1, Scrub = 2 };
    friend std::span<const EnumEntry> EnumEntries(HandWork);

    Ref<Transform> body;  // the hips: lowered to sit, tilted to lie; carries the rest of the figure
    Ref<Transform> head;
    Ref<Transform> leftArm;
    Ref<Transform> rightArm;
    Ref<Transform> leftLeg;  // the hip joint: the thigh, or the whole leg without a knee
    Ref<Transform> rightLeg;
    Ref<Transform> leftKnee;  // may be empty: a leg of one piece
    Ref<Transform> rightKnee;
    Ref<MeshRenderer> bodyRenderer;  // tinted by anger; empty: the body's own MeshRenderer
    Ref<Transform> chest;            // swells with the breath; may be empty
    // Children of this object that move as if fixed to the head (hair styles kept beside the
    // figure, where the look's Customer expects them).
    std::vector<Ref<Transform>> headAttachments;
    Ref<Transform> tool;       // in one arm's hand, shown while it snips; may be empty
    Ref<Transform> toolBlade;  // the part of the tool that opens and closes; may be empty
    HandWork handWork = HandWork::Still;
    float strideSeconds = 0.6f;  // one swing forward and back of a leg, at Animator speed 1
    float strideAngle = 28;      // degrees of leg swing each way; arms swing 0.6 of it
    float strideKnee = 35;       // degrees the knee of the leg behind bends
    float bobHeight = 0.04f;     // metres the body rises twice per stride
    float sitDrop = 0.27f;       // metres the body is lowered to sit
    float sitLegAngle = 85;      // degrees the thighs come forward to sit
    float sitKneeAngle = 85;     // degrees the knees bend to sit
    float sitArmAngle = 25;      // degrees the arms come forward to rest on the chair's arms
    float lieAngle = 70;         // degrees the body tilts back to lie
    float lieRaise = 0.1f;       // metres the body rises to lie on a chair (below 0: it sinks)
    float lieTurn = 0;           // degrees the figure turns about its up axis to lie down
    float lieForward = 0;        // metres the hips move along the figure's forward to lie
    float lieLegAngle = 0;       // degrees the legs come forward from the tilted body to lie
    float shakeAngle = 9;        // degrees of the angry shake each way
    float shakeHz = 9;
    glm::vec4 angerColor{0.95f, 0.25f, 0.2f, 1};
    float angerTint = 0.65f;     // how far the body's colour goes to angerColor
    float breathSeconds = 3.2f;  // one breath; each figure's own pace is within 15% of it
    float breathSwell = 0;       // fraction the chest grows at the top of a breath; 0: no breath
    float breathRise = 0;        // metres the head and shoulders rise with it
    float glanceMaxYaw = 80;     // degrees the head may turn aside, and 0.3 of it up or down
    float workSeconds = 0.9f;    // one round of the hands at their goals
    float workReach = 0.05f;     // metres the hands move about their goals
    float workLean = 12;         // degrees the body leans towards the work
    float snipAngle = 30;        // degrees the tool's blade opens
    float snipHz = 3;

    static void Reflect(FieldTableBuilder<CharacterRig>& fields);

    void Awake() override;       // remembers the rest placement of every limb
    void LateUpdate() override;  // sets the pose of this frame
    void OnDisable() override;   // back to rest, untinted, the tool put away

    // Turns the head towards `worldPoint` (as far as the neck allows) for `seconds`, easing in
    // and out; a newer glance replaces the one under way. Presentation only.
    void Glance(const glm::vec3& worldPoint, float seconds);

    // The Animator it follows, or null. The late step keeps what it found: it looks again when
    // this object or its parent gains or loses components, when the rig is moved to another
    // parent, or when the Animator is destroyed.
    Animator* animator() const;
    bool angry() const { return tinted; }
    double walkPhase() const { return phase; }
    double breathPhase() const { return breath; }
    bool glancing() const { return glanceLeft > 0; }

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
    // What the head's placement in this object's space is made of, kept while the limbs between
    // the two are unchanged (a breathing figure only raises its head, and unchanged limbs are not
    // written): the placement of the head's parent, and the head's turn for its last local turn
    // and scale.
    struct HeadFrame {
        PlacementChain between;  // the head's parent up to this object
        glm::mat4 parentPlacement{1.0f};
        bool turnKnown = false;
        glm::quat localTurn{1, 0, 0, 0};
        glm::vec3 localScale{1.0f};
        glm::quat turn{1, 0, 0, 0};
    };
    // The pose of one frame, limb by limb, in each limb's parent space.
    struct Pose {
        std::array<glm::vec3, LimbCount> position;
        std::array<glm::quat, LimbCount> rotation;
    };

    Transform* LimbTransform(int limb) const;
    // The Animator to follow this late step, or null; brings `driver` up to date.
    const Animator* Driving();
    bool Get(Parameter parameter) const {
        return driver.values[parameter] && *driver.values[parameter];
    }
    MeshRenderer* TintedRenderer() const;
    void Turn(Pose& pose, int limb, const glm::quat& turn) const;
    void PoseSitting(Pose& pose) const;
    void PoseLying(Pose& pose) const;
    void PoseWalking(Pose& pose, double dt, float speed);
    void Breathe(Pose& pose, double dt);
    void PoseGlance(Pose& pose, double dt);
    // Where a hand works this frame: its goal moved by the hand work, in world space.
    glm::vec3 WorkingGoal(int limb, const glm::vec3& goal) const;
    void Work(Pose& pose, bool reaching, double dt, float speed);
    void ReachFor(int limb, const glm::vec3& goal, float weight);
    void ShowTool(bool shown);
    void SetTint(bool on);
    // A limb's placement in this object's space: the product of the local placements between
    // the two, when the limb is under this object, rather than the whole chain of world
    // placements above both and an inverse, which took a quarter of a full shop's logic frame.
    glm::mat4 InRigSpace(const Transform& limb) const;
    // The head's placement in this object's space.
    bool HeadPlacement(glm::vec3& position, glm::quat& rotation);
    void MoveAttachments();

    Driver driver;
    std::array<Rest, LimbCount> rest{};
    std::vector<Rest> attachmentRest;
    Rest headRest;  // in this object's space
    Rest bladeRest;
    glm::vec3 chestScale{1.0f};
    int toolArm = RightArm;  // the arm whose hand holds the tool
    double phase = 0;        // radians of the stride
    double shakeTime = 0;
    double breath = 0;      // radians of the breath, started at the figure's own point
    double breathPace = 1;  // this figure's breaths per breathSeconds
    // A figure that only breathes is posed on one frame in kBreathFrames, its own one of them:
    // posing every figure of a full shop in every frame cost several times the rest of the
    // game's logic, and a breath is slow enough to read as smooth at a quarter of the rate.
    static constexpr uint64_t kBreathFrames = 4;
    uint64_t breathTurn = 0;
    double breathWaited = 0;  // seconds of breath not posed yet
    double workTime = 0;      // seconds of hand work since the hands reached their goals
    float glanceYaw = 0;      // degrees the glance turns the head, and tilts it
    float glancePitch = 0;
    float glanceSeconds = 0;  // the length of the glance under way, and what is left of it
    float glanceLeft = 0;
    // The still pose (standing, sitting, lying) applied in the last frame, or -1 while moving:
    // a figure that keeps a still pose is left as it is.
    int settledPose = -1;
    bool tinted = false;
    glm::vec4 untintedColor{1.0f};
    // Last, away from what every late step reads: only a posed frame reads it.
    HeadFrame headFrame;
};
