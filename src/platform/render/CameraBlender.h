#pragma once
// Sits beside the main Camera and drives it from the live virtual camera. When the live camera
// changes, the camera blends from wherever it is to the new one over the default blend time, then
// follows it exactly; while no virtual camera is enabled it is left where other code puts it.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <span>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/VirtualCamera.h"

struct EnumEntry;

class CameraBlender : public Behaviour {
public:
    // EaseInOut is the cubic smoothstep 3t² − 2t³: it leaves and lands with zero speed.
    enum class BlendStyle { Cut, EaseInOut, Linear };
    friend std::span<const EnumEntry> EnumEntries(BlendStyle);

    float defaultBlendTime = 2;  // seconds; taken when a blend starts
    BlendStyle defaultBlendStyle = BlendStyle::EaseInOut;
    bool ignoreTimeScale = false;  // blends on unscaled time when set

    static void Reflect(FieldTableBuilder<CameraBlender>& fields);

    // Picks the live camera (VirtualCamera::Live) and places this object and its Camera's lens.
    // The frame a change is seen the camera still shows where it was; a blend of T seconds
    // lands T seconds of frames later. Its target is the live camera's pose of each frame, so a
    // moving camera is tracked.
    void LateUpdate() override;

    VirtualCamera* ActiveVirtualCamera() const { return live.get(); }
    bool IsBlending() const { return blending; }
    // The eased share of the new camera's pose at a fraction `t` of a blend (clamped to [0, 1]).
    static float BlendWeight(BlendStyle style, float t);

private:
    struct Pose {
        glm::vec3 position{0.0f};
        glm::quat rotation{1, 0, 0, 0};
        LensSettings lens;
    };
    Pose CurrentPose() const;
    static Pose PoseOf(const VirtualCamera& camera);
    void Apply(const Pose& pose);

    Ref<VirtualCamera> live;
    bool blending = false;
    Pose from;
    BlendStyle style = BlendStyle::EaseInOut;
    float duration = 0;
    float elapsed = 0;
};
