/*
 * Moves this object and the Camera beside it to the pose of the live virtual camera, either
 * directly or through a timed blend. LateUpdate compares the live camera with the remembered one;
 * a change stores the present pose as the start and restarts the clock, and later frames mix that
 * start with the target's current pose. Apply writes the result to the transform and lens, which
 * CurrentPose reads back when the next change comes.
 */
#include "platform/render/CameraBlender.h"

#include <algorithm>
#include <array>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace {
constexpr std::array<EnumEntry, 3> kStyles{{
    {"Cut", static_cast<int>(CameraBlender::BlendStyle::Cut)},
    {"EaseInOut", static_cast<int>(CameraBlender::BlendStyle::EaseInOut)},
    {"Linear", static_cast<int>(CameraBlender::BlendStyle::Linear)},
}};

float Lerp(float a, float b, float w) { return a + (b - a) * w; }
}  // namespace

std::span<const EnumEntry> EnumEntries(CameraBlender::BlendStyle) { return kStyles; }

void CameraBlender::Reflect(FieldTableBuilder<CameraBlender>& fields) {
    fields.Field("defaultBlendTime", &CameraBlender::defaultBlendTime)
        .Field("defaultBlendStyle", &CameraBlender::defaultBlendStyle)
        .Field("ignoreTimeScale", &CameraBlender::ignoreTimeScale)
        .StateFn("liveCamera",
                 [](const CameraBlender& b) {
                     const VirtualCamera* camera = b.ActiveVirtualCamera();
                     return camera ? Json(camera->gameObject()->ScenePath()) : Json(nullptr);
                 })
        .StateFn("blending", [](const CameraBlender& b) { return b.IsBlending(); });
}

float CameraBlender::BlendWeight(BlendStyle blendStyle, float t) {
    // A frame that overshoots the end of the blend still gets a weight of exactly 1.
    t = std::clamp(t, 0.0f, 1.0f);
    switch (blendStyle) {
        case BlendStyle::Cut:
            return 1.0f;
        case BlendStyle::Linear:
            return t;
        case BlendStyle::EaseInOut:
            // A quarter of the way gives 0.0625 * 2.5, about 0.16; halfway gives 0.5.
            return t * t * (3.0f - 2.0f * t);
    }
    return 1.0f;
}

void CameraBlender::LateUpdate() {
    VirtualCamera* best = VirtualCamera::Live(gameObject()->scene());
    if (!best) {
        // Forgetting the camera makes the next one found count as a change, even if it is the same
        // one, so it is blended to again.
        live = nullptr;
        blending = false;
        return;
    }
    if (best != live.get()) {
        live = best;
        // Read before anything is applied this frame. If a blend is under way this is its midway
        // pose, so the new blend goes on from there without a jump.
        from = CurrentPose();
        // Style and duration are copied, so editing the defaults does not disturb a running blend.
        style = defaultBlendStyle;
        duration = defaultBlendTime;
        elapsed = 0;
        // Requiring a positive duration also keeps the division below from dividing by zero.
        blending = style != BlendStyle::Cut && duration > 0;
    } else if (blending) {
        elapsed += ignoreTimeScale ? Time::unscaledDeltaTime() : Time::deltaTime();
    }

    const Pose target = PoseOf(*best);
    if (!blending) {
        Apply(target);
        return;
    }
    // With a duration of 2 and frames of 0.5 seconds, EaseInOut gives weights of 0, 0.16, 0.5,
    // 0.84 and 1.
    const float t = elapsed / duration;
    const float w = BlendWeight(style, t);
    Pose pose;
    pose.position = glm::mix(from.position, target.position, w);
    pose.rotation = glm::slerp(from.rotation, target.rotation, w);
    pose.lens.orthographicSize = Lerp(from.lens.orthographicSize, target.lens.orthographicSize, w);
    pose.lens.nearClipPlane = Lerp(from.lens.nearClipPlane, target.lens.nearClipPlane, w);
    pose.lens.farClipPlane = Lerp(from.lens.farClipPlane, target.lens.farClipPlane, w);
    pose.lens.fieldOfView = Lerp(from.lens.fieldOfView, target.lens.fieldOfView, w);
    // The last step takes the target itself rather than the mix, so no rounding remains; from the
    // next frame on the target is applied directly.
    if (t >= 1.0f) {
        blending = false;
        pose = target;
    }
    Apply(pose);
}

CameraBlender::Pose CameraBlender::CurrentPose() const {
    Pose pose;
    pose.position = transform()->position();
    pose.rotation = transform()->rotation();
    // Without a Camera the lens keeps its defaults; Apply skips the lens as well, so only the
    // transform is driven.
    if (const Camera* camera = GetComponent<Camera>()) {
        pose.lens.orthographicSize = camera->orthographicSize;
        pose.lens.nearClipPlane = camera->nearClipPlane;
        pose.lens.farClipPlane = camera->farClipPlane;
        pose.lens.fieldOfView = camera->fieldOfView;
    }
    return pose;
}

CameraBlender::Pose CameraBlender::PoseOf(const VirtualCamera& camera) {
    // The order must match the members of Pose, which is filled by position.
    return {camera.transform()->position(), camera.transform()->rotation(), camera.lens};
}

void CameraBlender::Apply(const Pose& pose) {
    transform()->SetPosition(pose.position);
    transform()->SetRotation(pose.rotation);
    // Only these four lens values are driven; the Camera's orthographic flag, viewport and depth
    // stay as set.
    if (Camera* camera = GetComponent<Camera>()) {
        camera->orthographicSize = pose.lens.orthographicSize;
        camera->nearClipPlane = pose.lens.nearClipPlane;
        camera->farClipPlane = pose.lens.farClipPlane;
        camera->fieldOfView = pose.lens.fieldOfView;
    }
}
