#pragma once
// Takes the camera off its virtual camera to show a point of interest: eases over to a view of it
// together with the shop (the ShopFraming beside it draws that view), holds half a second, eases
// back and hands the camera back. A leg takes the distance over the speed, but never longer
// than `longestLeg`: a pan that hid the waiting customers for many seconds kept the player from
// playing, so the whole pan stays within about two seconds.

#include <glm/glm.hpp>

#include "framework/SingletonManager.h"
#include "levels/LevelListener.h"
#include "platform/core/Ref.h"

class VirtualCamera;
template <class C>
class FieldTableBuilder;

class MainCameraController final : public SingletonManager<MainCameraController>,
                                   public LevelListener {
public:
    Ref<VirtualCamera> virtualCamera;
    float speed = 1.3f;        // pan speed, units per second
    float nearClipPlane = -3;  // given to the virtual camera's lens on the first frame
    Ref<Transform> player;     // the point the camera normally frames
    float costTime = 1;        // seconds per leg of the current pan
    float longestLeg = 0.6f;   // seconds
    // The virtual camera's zoom (orthographic size) once a pan has handed the camera back: the
    // shop's normal zoom, so the whole floor with its gate stays on the screen after a pan.
    float zoomAfterFollow = 5;

    static void Reflect(FieldTableBuilder<MainCameraController>& fields);

    void Start() override;
    // Two legs of |player - point| / speed seconds, at most `longestLeg` each, and a 0.5 s
    // pause between them.
    void Follow(const glm::vec3& point);
    // A step that names a target has the camera show it.
    void OnStepEntered(const Transform* cameraTarget) override;

private:
    void FollowPlay();
};
