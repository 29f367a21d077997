/*
 * Each late step builds a whole pose from the rest placements taken in Awake, layers stance,
 * breath, hand work, shake and glance on it, then writes the limbs that differ. Arm reaching
 * follows that write because it needs the arms' world placement in the new pose, and the head
 * attachments come last. Awake has to run first, since a limb without a known rest is left alone.
 * LateUpdate returns early for a figure that is settled, or that only breathes and waits for its
 * frame. OnDisable returns the figure to rest and clears the settled state.
 */
#include "platform/render/CharacterRig.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/gtc/constants.hpp>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/MeshRenderer.h"

namespace {
// With z forward, a positive angle tips the up axis forward but swings a hanging limb (along -y)
// backward, so the poses bring legs and arms to the front with negative angles.
glm::quat AboutX(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0));
}
// A positive angle turns +z towards +x, the same sense as the atan2(x, z) in Glance.
glm::quat AboutY(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0));
}
glm::quat AboutZ(float degrees) {
    return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 0, 1));
}

// The shortest turn from unit vector a to unit vector b.
glm::quat FromTo(const glm::vec3& a, const glm::vec3& b) {
    const float d = glm::dot(a, b);
    // For nearly opposite vectors both 1 + d and the cross product approach zero, leaving nothing
    // to normalise. A half turn about an axis square to a serves instead.
    if (d < -0.9999f) {
        // The helper axis must not be parallel to a: for a = (1, 0, 0) the x axis would give a
        // zero cross product, so z is taken.
        const glm::vec3 side = std::abs(a.x) < 0.9f ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(glm::cross(a, side)));
    }
    const glm::vec3 c = glm::cross(a, b);
    // Adding 1 to the dot product yields the half angle without trigonometry: for vectors at right
    // angles this is 1 with a unit axis, which normalises to cos 45, a turn of 90 degrees.
    return glm::normalize(glm::quat(1 + d, c.x, c.y, c.z));
}

// What Transform's local-to-world matrix is made of at each level, built directly: the turn's
// columns scaled, then the position.
glm::mat4 LocalMatrix(const Transform& t) {
    glm::mat4 local = glm::mat4_cast(t.localRotation());
    for (int axis = 0; axis < 3; ++axis) local[axis] *= t.localScale()[axis];
    local[3] = glm::vec4(t.localPosition(), 1.0f);
    return local;
}

// The turn of a placement that may be scaled along its axes.
glm::quat TurnOf(const glm::mat4& placement) {
    const glm::mat3 turn(placement);
    // The quaternion conversion expects unit columns, so each axis loses its scale first; an axis
    // scaled to zero would have no direction to keep.
    return glm::normalize(glm::quat_cast(
        glm::mat3(glm::normalize(turn[0]), glm::normalize(turn[1]), glm::normalize(turn[2]))));
}

// The added constant keeps an input of 0 from coming out as 0; overflow wraps, as unsigned
// arithmetic does.
uint64_t Mix(uint64_t x) {  // splitmix64's finaliser
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// Copies the exact bit pattern, so positions that differ in the last bit give different seeds. The
// 64-bit result leaves room for the caller's shift.
uint64_t Bits(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// A weight that eases from 0 to 1 over the first `in` seconds and back to 0 over the last `out`.
float Envelope(float elapsed, float left, float in, float out) {
    // The smaller ramp wins, so a span shorter than in + out never reaches full weight: with 0.2
    // in and 0.35 out, a span of 0.275 peaks at 0.5.
    const float w = std::clamp(std::min(elapsed / in, left / out), 0.0f, 1.0f);
    // Smoothstep flattens both ends of the ramp: 0.25 becomes about 0.16, while 0.5 stays 0.5.
    return w * w * (3 - 2 * w);
}

// These numbers must stay equal to the values of HandWork.
constexpr std::array<EnumEntry, 3> kHandWork{{{"Still", 0}, {"Snip", 1}, {"Scrub", 2}}};
}  // namespace

std::span<const EnumEntry> EnumEntries(CharacterRig::HandWork) { return kHandWork; }

void CharacterRig::Reflect(FieldTableBuilder<CharacterRig>& fields) {
    fields.Field("body", &CharacterRig::body)
        .Field("head", &CharacterRig::head)
        .Field("leftArm", &CharacterRig::leftArm)
        .Field("rightArm", &CharacterRig::rightArm)
        .Field("leftLeg", &CharacterRig::leftLeg)
        .Field("rightLeg", &CharacterRig::rightLeg)
        .Field("leftKnee", &CharacterRig::leftKnee)
        .Field("rightKnee", &CharacterRig::rightKnee)
        .Field("bodyRenderer", &CharacterRig::bodyRenderer)
        .Field("chest", &CharacterRig::chest)
        .Field("headAttachments", &CharacterRig::headAttachments)
        .Field("tool", &CharacterRig::tool)
        .Field("toolBlade", &CharacterRig::toolBlade)
        .Field("handWork", &CharacterRig::handWork)
        .Field("strideSeconds", &CharacterRig::strideSeconds)
        .Field("strideAngle", &CharacterRig::strideAngle)
        .Field("strideKnee", &CharacterRig::strideKnee)
        .Field("bobHeight", &CharacterRig::bobHeight)
        .Field("sitDrop", &CharacterRig::sitDrop)
        .Field("sitLegAngle", &CharacterRig::sitLegAngle)
        .Field("sitKneeAngle", &CharacterRig::sitKneeAngle)
        .Field("sitArmAngle", &CharacterRig::sitArmAngle)
        .Field("lieAngle", &CharacterRig::lieAngle)
        .Field("lieRaise", &CharacterRig::lieRaise)
        .Field("lieTurn", &CharacterRig::lieTurn)
        .Field("lieForward", &CharacterRig::lieForward)
        .Field("lieLegAngle", &CharacterRig::lieLegAngle)
        .Field("shakeAngle", &CharacterRig::shakeAngle)
        .Field("shakeHz", &CharacterRig::shakeHz)
        .Field("angerColor", &CharacterRig::angerColor)
        .Field("angerTint", &CharacterRig::angerTint)
        .Field("breathSeconds", &CharacterRig::breathSeconds)
        .Field("breathSwell", &CharacterRig::breathSwell)
        .Field("breathRise", &CharacterRig::breathRise)
        .Field("glanceMaxYaw", &CharacterRig::glanceMaxYaw)
        .Field("workSeconds", &CharacterRig::workSeconds)
        .Field("workReach", &CharacterRig::workReach)
        .Field("workLean", &CharacterRig::workLean)
        .Field("snipAngle", &CharacterRig::snipAngle)
        .Field("snipHz", &CharacterRig::snipHz)
        .StateFn("walkPhase", [](const CharacterRig& r) { return r.walkPhase(); })
        .StateFn("breathPhase", [](const CharacterRig& r) { return r.breathPhase(); })
        .StateFn("glancing", [](const CharacterRig& r) { return r.glancing(); })
        .StateFn("angry", [](const CharacterRig& r) { return r.angry(); });
}

// Gives null for an empty limb as well as for an index outside the enum, so callers loop over all
// limbs and test the result.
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
        case LeftKnee:
            return leftKnee.get();
        case RightKnee:
            return rightKnee.get();
        default:
            return nullptr;
    }
}

// The object's own Animator wins over the parent's, and the search stops one level up.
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
    // A lookup that found nothing is kept too, so a figure without an Animator doesn't search
    // again in every frame. An Animator that was found and now reads null has been destroyed.
    // Component counts stand in for a check of the components themselves.
    if (!driver.looked || (driver.hadAnimator && !current) || parent != driver.parent ||
        own != driver.ownComponents || parentComponents != driver.parentComponents) {
        Animator* found = animator();
        // The fresh Driver has a parameter count of 0 and null values, so pointers into a former
        // Animator are dropped and the block below looks them up anew.
        driver = Driver{true, found != nullptr, found, parent, own, parentComponents};
        current = found;
    }
    if (current && current->bools().size() != driver.parameters) {
        // The order must match the Parameter enum, which indexes the values.
        static constexpr std::string_view kNames[ParameterCount] = {"Walk", "Sit", "Lie",
                                                                    "Anger_Man", "Anger_Woman"};
        const auto& bools = current->bools();
        for (int i = 0; i < ParameterCount; ++i) {
            const auto found = bools.find(kNames[i]);
            // Keeps the address of the value, so Get sees later changes without a lookup by name.
            // A parameter not set yet stays null and reads as false until the count changes.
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
    // One entry is stored per attachment, even for an empty one, so that both lists share their
    // indices.
    attachmentRest.clear();
    for (const Ref<Transform>& attachment : headAttachments)
        attachmentRest.push_back(
            attachment ? Rest{attachment->localPosition(), attachment->localRotation(), true}
                       : Rest{});
    // Must be taken while the head is still at rest, because MoveAttachments measures the head's
    // movement from it.
    headRest.known = HeadPlacement(headRest.position, headRest.rotation);
    if (chest) chestScale = chest->localScale();
    if (toolBlade) bladeRest = {toolBlade->localPosition(), toolBlade->localRotation(), true};
    toolArm = RightArm;
    // Walks up from the tool; finding the left arm among its ancestors overrides the default of
    // the right.
    for (const Transform* up = tool ? tool->parent() : nullptr; up; up = up->parent())
        if (up == leftArm.get()) toolArm = LeftArm;
    // Each figure breathes at its own point and pace: drawn from when and where it was made, so
    // a seeded run repeats, and without taking numbers from the game's random source.
    const glm::vec3 at = transform()->position();
    // Mixing between the inputs keeps frame and position from cancelling out, and the shift does
    // the same for equal y and z.
    const uint64_t seed =
        Mix(Mix(Mix(Time::frameCount()) ^ Bits(at.x)) ^ (Bits(at.z) << 1) ^ Bits(at.y));
    // Phase, pace and turn draw on separate bits of the seed. A low half of 0x8000 gives 0.5, half
    // a breath in; the pace runs from 0.85 to just under 1.15.
    breath = glm::two_pi<double>() * static_cast<double>(seed & 0xffff) / 65536.0;
    breathPace = 0.85 + 0.3 * static_cast<double>((seed >> 16) & 0xffff) / 65536.0;
    breathTurn = (seed >> 32) % kBreathFrames;
}

glm::mat4 CharacterRig::InRigSpace(const Transform& limb) const {
    if (&limb == transform()) return glm::mat4(1.0f);
    glm::mat4 placement = LocalMatrix(limb);
    for (const Transform* at = limb.parent(); at; at = at->parent()) {
        // Tested before multiplying, since this object's own local placement must stay out of a
        // result expressed in its space.
        if (at == transform()) return placement;
        placement = LocalMatrix(*at) * placement;
    }
    // Reached when the limb isn't under this object: the way then goes through world space.
    return transform()->worldToLocalMatrix() * limb.localToWorldMatrix();
}

bool CharacterRig::HeadPlacement(glm::vec3& position, glm::quat& rotation) {
    if (!head) return false;
    const Transform* parent = head->parent();
    if (!parent) {  // a loose head, placed through the world
        const glm::mat4 placement = InRigSpace(*head);
        position = glm::vec3(placement[3]);
        rotation = TurnOf(placement);
        return true;
    }
    // The head's turn is built on its parent's placement, so a change in the chain between
    // invalidates both.
    if (!headFrame.between.Holds(parent, transform())) {
        headFrame.parentPlacement = InRigSpace(*parent);
        headFrame.between.Take(parent, transform());
        headFrame.turnKnown = false;
    }
    const glm::mat4& above = headFrame.parentPlacement;
    // The last column of above * LocalMatrix(head), summed in the same order.
    const glm::vec3& at = head->localPosition();
    position = glm::vec3(above[0] * at.x + above[1] * at.y + above[2] * at.z + above[3]);
    // The head's position is left out of this test because it doesn't affect the turn. A breath
    // that only raises the head therefore reuses the kept turn.
    if (!headFrame.turnKnown || head->localRotation() != headFrame.localTurn ||
        head->localScale() != headFrame.localScale) {
        headFrame.turn = TurnOf(above * LocalMatrix(*head));
        headFrame.localTurn = head->localRotation();
        headFrame.localScale = head->localScale();
        headFrame.turnKnown = true;
    }
    rotation = headFrame.turn;
    return true;
}

void CharacterRig::MoveAttachments() {
    glm::vec3 position;
    glm::quat rotation;
    if (!headRest.known || !HeadPlacement(position, rotation)) return;
    // The head's turn since rest, in this object's space: the rest rotation is undone first, then
    // the present one applied.
    const glm::quat turn = rotation * glm::inverse(headRest.rotation);
    for (size_t i = 0; i < headAttachments.size() && i < attachmentRest.size(); ++i) {
        Transform* attachment = headAttachments[i].get();
        if (!attachment || !attachmentRest[i].known) continue;
        // The offset from the head at rest is turned and added to where the head is now. A style
        // resting 0.1 above the head ends up 0.1 in front of it when the head pitches forward by
        // 90 degrees.
        attachment->SetLocalPosition(position +
                                     turn * (attachmentRest[i].position - headRest.position));
        attachment->SetLocalRotation(turn * attachmentRest[i].rotation);
    }
}

void CharacterRig::SetTint(bool on) {
    // Without this, a second call while angry would store the tinted colour as the untinted one.
    if (on == tinted) return;
    MeshRenderer* renderer = TintedRenderer();
    // Leaves `tinted` as it was, so the change is tried again at the next call.
    if (!renderer) return;
    tinted = on;
    if (on) {
        untintedColor = renderer->color();
        renderer->SetColor(glm::mix(untintedColor, angerColor, angerTint));
    } else {
        renderer->SetColor(untintedColor);
    }
}

void CharacterRig::ShowTool(bool shown) {
    if (tool && tool->gameObject()->activeSelf() != shown) tool->gameObject()->SetActive(shown);
}

void CharacterRig::OnDisable() {
    for (int limb = 0; limb < LimbCount; ++limb)
        if (Transform* t = LimbTransform(limb); t && rest[limb].known) {
            t->SetLocalPosition(rest[limb].position);
            t->SetLocalRotation(rest[limb].rotation);
        }
    if (chest) chest->SetLocalScale(chestScale);
    if (toolBlade && bladeRest.known) toolBlade->SetLocalRotation(bladeRest.rotation);
    ShowTool(false);
    // Comes after the limbs are back at rest, so the attachments return to their rest placement
    // with the head.
    MoveAttachments();
    SetTint(false);
    // Forces a full pose after enabling again; otherwise a figure still sitting would count as
    // settled and stay in its rest placement.
    settledPose = -1;
}

void CharacterRig::Glance(const glm::vec3& worldPoint, float seconds) {
    glm::vec3 headAt;
    glm::quat headTurn;
    // A length of zero or less is ignored and leaves a glance under way running.
    if (seconds <= 0 || !HeadPlacement(headAt, headTurn)) return;
    const glm::vec3 to = transform()->InverseTransformPoint(worldPoint) - headAt;
    const float level = std::sqrt(to.x * to.x + to.z * to.z);
    // A point straight ahead gives 0 and one equally far to +x and forward gives 45; points
    // further round stop at the limit.
    glanceYaw = std::clamp(glm::degrees(std::atan2(to.x, to.z)), -glanceMaxYaw, glanceMaxYaw);
    // With the default of 80 the head tilts at most 24 degrees up or down.
    const float maxPitch = 0.3f * glanceMaxYaw;
    glancePitch = std::clamp(glm::degrees(std::atan2(to.y, level)), -maxPitch, maxPitch);
    // Setting both restarts the envelope from zero weight.
    glanceSeconds = glanceLeft = seconds;
}

void CharacterRig::Turn(Pose& pose, int limb, const glm::quat& turn) const {
    // Multiplying on the right turns the limb in its own axes, inside the rest rotation and any
    // turn added before.
    pose.rotation[limb] = pose.rotation[limb] * turn;
}

void CharacterRig::PoseSitting(Pose& pose) const {
    pose.position[Body].y -= sitDrop;
    for (int leg : {LeftLeg, RightLeg}) Turn(pose, leg, AboutX(-sitLegAngle));
    // With thighs at -85 and knees at +85 the two turns cancel, so the shins hang upright.
    for (int knee : {LeftKnee, RightKnee}) Turn(pose, knee, AboutX(sitKneeAngle));
    for (int arm : {LeftArm, RightArm}) Turn(pose, arm, AboutX(-sitArmAngle));
}

void CharacterRig::PoseLying(Pose& pose) const {
    // The turn stands on the left to act about the parent's up axis, and the tilt on the right to
    // act in the body's own axes. The offsets below are in the parent's space, so lieTurn doesn't
    // swing them round.
    pose.rotation[Body] = AboutY(lieTurn) * rest[Body].rotation * AboutX(-lieAngle);
    pose.position[Body] += glm::vec3(0, lieRaise, lieForward);
    for (int leg : {LeftLeg, RightLeg}) Turn(pose, leg, AboutX(-lieLegAngle));
}

void CharacterRig::PoseWalking(Pose& pose, double dt, float speed) {
    if (strideSeconds <= 0) return;
    // The phase carries over between walks, and the wrap keeps it small. At speed 1 and 0.6
    // seconds per stride, 0.15 seconds advance it a quarter turn.
    phase = std::fmod(phase + dt * static_cast<double>(speed) * glm::two_pi<double>() /
                                  static_cast<double>(strideSeconds),
                      glm::two_pi<double>());
    const auto swing = static_cast<float>(std::sin(phase));
    Turn(pose, LeftLeg, AboutX(strideAngle * swing));
    Turn(pose, RightLeg, AboutX(-strideAngle * swing));
    // A positive swing puts the left leg behind, and only the leg behind bends its knee. At swing
    // 1 the left leg is 28 back with its knee at 35, while the left arm is 16.8 forward.
    Turn(pose, LeftKnee, AboutX(strideKnee * std::max(0.0f, swing)));
    Turn(pose, RightKnee, AboutX(strideKnee * std::max(0.0f, -swing)));
    Turn(pose, LeftArm, AboutX(-0.6f * strideAngle * swing));
    Turn(pose, RightArm, AboutX(0.6f * strideAngle * swing));
    // The absolute value peaks at both ends of the swing, hence two rises per stride.
    pose.position[Body].y += bobHeight * std::abs(swing);
}

void CharacterRig::Breathe(Pose& pose, double dt) {
    if (breathSeconds <= 0) return;
    breath = std::fmod(
        breath + dt * breathPace * glm::two_pi<double>() / static_cast<double>(breathSeconds),
        glm::two_pi<double>());
    const auto in = static_cast<float>(std::sin(breath));
    // The sine also goes negative, so head and shoulders sink below rest by as much as they rise
    // above it.
    pose.position[Head].y += breathRise * in;
    for (int arm : {LeftArm, RightArm}) pose.position[arm].y += 0.7f * breathRise * in;
    // The chest is no limb of the pose and is written directly, scaled from its rest value so that
    // breaths don't accumulate.
    if (chest)
        chest->SetLocalScale(chestScale * glm::vec3(1 + 0.5f * breathSwell * in,
                                                    1 + breathSwell * in,
                                                    1 + 0.5f * breathSwell * in));
}

void CharacterRig::PoseGlance(Pose& pose, double dt) {
    if (glanceLeft <= 0) return;
    // Stopping at exactly 0 gives the last frame zero weight, which leaves the head unturned by
    // the glance.
    glanceLeft = std::max(0.0f, glanceLeft - static_cast<float>(dt));
    const float w = Envelope(glanceSeconds - glanceLeft, glanceLeft, 0.2f, 0.35f);
    // Yaw stands outside pitch, so the head tilts about its own side axis after turning; the minus
    // makes a positive pitch look up. At half weight a yaw of 80 turns the head by 40.
    Turn(pose, Head, AboutY(glanceYaw * w) * AboutX(-glancePitch * w));
}

void CharacterRig::Work(Pose& pose, bool reaching, double dt, float speed) {
    const bool working = reaching && handWork != HandWork::Still;
    ShowTool(working && handWork == HandWork::Snip);
    if (!working) {
        // The next spell of work starts from the beginning of its round.
        workTime = 0;
        if (toolBlade && bladeRest.known) toolBlade->SetLocalRotation(bladeRest.rotation);
        return;
    }
    workTime += dt * static_cast<double>(speed);
    // Bent at the hips: the legs stay upright under the leaning body.
    Turn(pose, Body, AboutX(workLean));
    // Cancels the body's lean, 12 against -12, while the head below adds its own lean to the
    // body's to look down at the work.
    for (int leg : {LeftLeg, RightLeg}) Turn(pose, leg, AboutX(-workLean));
    Turn(pose, Head, AboutX(workLean));
    if (toolBlade && bladeRest.known && handWork == HandWork::Snip) {
        // Maps the sine to 0 to 1, so the blade only opens from rest: it starts at 15 of its 30
        // degrees and never closes past rest.
        const double open = 0.5 + 0.5 * std::sin(workTime * glm::two_pi<double>() * snipHz);
        toolBlade->SetLocalRotation(bladeRest.rotation *
                                    AboutZ(snipAngle * static_cast<float>(open)));
    }
}

glm::vec3 CharacterRig::WorkingGoal(int limb, const glm::vec3& goal) const {
    // Work advances workTime earlier in the same late step, so the hands move from the first
    // working frame.
    if (handWork == HandWork::Still || workTime <= 0 || workSeconds <= 0) return goal;
    const auto round = static_cast<float>(workTime * glm::two_pi<double>() / workSeconds);
    glm::vec3 offset(0.0f);  // in this object's axes: x aside, y up, z forward
    if (handWork == HandWork::Snip) {
        // The scissors travel along the side of the head; the other hand holds the hair.
        offset = limb == toolArm
                     ? workReach * glm::vec3(0, 0.6f * std::sin(2 * round), std::sin(round))
                     : workReach * glm::vec3(0, 0.4f * std::sin(round + 1), 0);
    } else {
        // Half a turn between the hands puts them on opposite sides of their circles: at round 0
        // the right is 0.05 to +x and the left 0.05 to -x.
        const float at = limb == RightArm ? round : round + glm::pi<float>();
        offset = workReach * glm::vec3(std::cos(at), 0.3f * std::sin(2 * at), std::sin(at));
    }
    // Only the rotation is applied, so workReach stays in world metres whatever the figure's
    // scale.
    return goal + transform()->rotation() * offset;
}

void CharacterRig::ReachFor(int limb, const glm::vec3& goal, float weight) {
    Transform* arm = LimbTransform(limb);
    if (!arm || !rest[limb].known || weight <= 0) return;
    const glm::quat parentRotation =
        arm->parent() ? arm->parent()->rotation() : glm::quat(1, 0, 0, 0);
    // Starts from the rest rotation rather than the posed one, so the full reach doesn't depend on
    // how the stance turned the arm.
    const glm::quat restWorld = parentRotation * rest[limb].rotation;
    const glm::vec3 hangs = restWorld * glm::vec3(0, -1, 0);  // an arm hangs along its own -y
    const glm::vec3 toGoal = WorkingGoal(limb, goal) - arm->position();
    // A goal within 0.1 mm of the shoulder gives no usable direction.
    if (glm::dot(toGoal, toGoal) < 1e-8f) return;
    const glm::quat turn = FromTo(glm::normalize(hangs), glm::normalize(toGoal));
    // The turn was found in world space; undoing the parent's rotation makes it a local one.
    const glm::quat reaching = glm::inverse(parentRotation) * (turn * restWorld);
    // Blends from the stance's arm to the full reach: a weight of 0.5 stops halfway. Only the
    // direction is met, since the arm doesn't stretch.
    arm->SetLocalRotation(glm::normalize(glm::slerp(arm->localRotation(), reaching, weight)));
}

void CharacterRig::LateUpdate() {
    const Animator* drivingAnimator = Driving();
    const bool walking = drivingAnimator && Get(Walk);
    const bool sitting = drivingAnimator && Get(Sit);
    const bool lying = drivingAnimator && Get(Lie);
    const bool angry = drivingAnimator && (Get(AngerMan) || Get(AngerWoman));
    // Scales the stride and the hand work; breath, shake and glance keep real pace.
    const float speed = drivingAnimator ? drivingAnimator->speed : 1.0f;
    const double dt = static_cast<double>(Time::deltaTime());
    const bool reaching =
        drivingAnimator && (drivingAnimator->GetIKPositionWeight(AvatarIKGoal::LeftHand) > 0 ||
                            drivingAnimator->GetIKPositionWeight(AvatarIKGoal::RightHand) > 0);
    // Lying wins over sitting, and sitting over walking. Walking gives -1, which rules out both
    // early returns below.
    const int still = lying ? 3 : sitting ? 2 : walking ? -1 : 0;
    const bool breathing = still >= 0 && (breathSwell > 0 || breathRise > 0);
    const bool settled = still >= 0 && !angry && !reaching && !breathing && !glancing();
    if (settled && settledPose == still) return;
    // Below -1: the stance last posed while only breathing, so that a change of stance is posed
    // at once.
    const bool onlyBreathing = breathing && !angry && !reaching && !glancing();
    // Gives -10, -12 or -13, apart from the settled values 0, 2 and 3 and from -1.
    const int breathingStance = -10 - still;
    if (onlyBreathing && settledPose == breathingStance &&
        Time::frameCount() % kBreathFrames != breathTurn) {
        // The skipped time is saved for the next posed frame, which then advances the breath by
        // all of it, so posing less often doesn't slow the breath.
        breathWaited += dt;
        return;
    }
    // The first settled frame still runs the full pose below, which hides the tool and removes the
    // tint before later frames return early.
    settledPose = settled ? still : onlyBreathing ? breathingStance : -1;

    Pose pose;
    for (int limb = 0; limb < LimbCount; ++limb) {
        pose.position[limb] = rest[limb].position;
        pose.rotation[limb] = rest[limb].rotation;
    }
    if (lying)
        PoseLying(pose);
    else if (sitting)
        PoseSitting(pose);
    else if (walking)
        PoseWalking(pose, dt, speed);
    if (breathing) Breathe(pose, dt + breathWaited);
    // Cleared even when nothing breathed, so old waiting time can't make a later breath jump.
    breathWaited = 0;
    Work(pose, reaching, dt, speed);
    if (angry) {
        shakeTime += dt;
        const auto shake = static_cast<float>(
            std::sin(shakeTime * glm::two_pi<double>() * static_cast<double>(shakeHz)));
        Turn(pose, Body, AboutY(shakeAngle * shake));
    } else {
        // The next anger starts its shake from the middle.
        shakeTime = 0;
    }
    SetTint(angry);
    PoseGlance(pose, dt);

    // A limb the pose leaves as it was keeps its placement version, so that what is kept of it
    // (the head's frame) still holds.
    for (int limb = 0; limb < LimbCount; ++limb)
        if (Transform* t = LimbTransform(limb); t && rest[limb].known) {
            if (t->localPosition() != pose.position[limb]) t->SetLocalPosition(pose.position[limb]);
            if (t->localRotation() != pose.rotation[limb]) t->SetLocalRotation(pose.rotation[limb]);
        }
    if (drivingAnimator) {
        // Runs after the limbs are written, because the shoulder's world position must already
        // include the lean, drop or tilt of the body.
        ReachFor(LeftArm, drivingAnimator->GetIKPosition(AvatarIKGoal::LeftHand),
                 drivingAnimator->GetIKPositionWeight(AvatarIKGoal::LeftHand));
        ReachFor(RightArm, drivingAnimator->GetIKPosition(AvatarIKGoal::RightHand),
                 drivingAnimator->GetIKPositionWeight(AvatarIKGoal::RightHand));
    }
    MoveAttachments();
}
