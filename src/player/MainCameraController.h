#pragma once
// Takes the camera off its virtual camera to show a point of interest: pans there the way it
// frames the player, holds half a second, pans back and hands the camera back.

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
    // The virtual camera's zoom (orthographic size) once a pan has handed the camera back: the
    // shop's normal zoom, so the whole floor with its gate stays on the screen after a pan.
    float zoomAfterFollow = 5;

    static void Reflect(FieldTableBuilder<MainCameraController>& fields);

    void Start() override;
    // Two legs of |player - point| / speed seconds and a 0.5 s pause between them.
    void Follow(const glm::vec3& point);
    // A step that names a target has the camera show it.
    void OnStepEntered(const Transform* cameraTarget) override;

private:
    void FollowPlay(const glm::vec3& point);
};
