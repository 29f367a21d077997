#include "player/MainCameraController.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/render/CameraBlender.h"
#include "platform/render/VirtualCamera.h"
#include "platform/tween/Tweens.h"

void MainCameraController::Reflect(FieldTableBuilder<MainCameraController>& fields) {
    fields.Field("virtualCamera", &MainCameraController::virtualCamera)
        .Field("speed", &MainCameraController::speed)
        .Field("nearClipPlane", &MainCameraController::nearClipPlane)
        .Field("player", &MainCameraController::player)
        .Field("zoomAfterFollow", &MainCameraController::zoomAfterFollow)
        .State("costTime", &MainCameraController::costTime);
}

void MainCameraController::Start() {
    if (virtualCamera) virtualCamera->lens.nearClipPlane = nearClipPlane;
}

void MainCameraController::OnStepEntered(const Transform* cameraTarget) {
    if (cameraTarget) Follow(cameraTarget->position());
}

void MainCameraController::Follow(const glm::vec3& point) {
    const glm::vec3 p = player->position();
    const glm::vec3 c = transform()->position();
    costTime = speed > 0 ? glm::distance(p, point) / speed : 0;
    virtualCamera->SetEnabled(false);
    // With the virtual camera off, the shop's other virtual camera would take the view over and
    // hide the pan; the blender rests until the camera is handed back.
    if (CameraBlender* blender = GetComponent<CameraBlender>()) blender->SetEnabled(false);
    Tweens::CreateSequence()
        .Append(Tweens::Move(transform(), c + (point - p), costTime).SetEase(Ease::Linear))
        .AppendInterval(0.5f)
        .AppendCallback([this, point] { FollowPlay(point); });
}

void MainCameraController::FollowPlay(const glm::vec3& point) {
    const glm::vec3 p = player->position();
    const glm::vec3 c = transform()->position();
    Tweens::CreateSequence()
        .Append(Tweens::Move(transform(), c - (point - p), costTime).SetEase(Ease::Linear))
        .OnComplete([this] {
            virtualCamera->lens.orthographicSize = zoomAfterFollow;
            virtualCamera->SetEnabled(true);
            if (CameraBlender* blender = GetComponent<CameraBlender>()) blender->SetEnabled(true);
        });
}
