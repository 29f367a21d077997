/*
 * Runs a pan as a timed hand-over of the camera. Follow switches off the virtual camera and the
 * blender and starts the focus in ShopFraming; FollowPlay waits out the way back and switches both
 * on again. Only time links the two sides, so the waits here must add up to the leg, hold and leg
 * given to ShopFraming.
 */
#include "player/MainCameraController.h"

#include <algorithm>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/render/CameraBlender.h"
#include "platform/render/VirtualCamera.h"
#include "platform/tween/Tweens.h"
#include "player/ShopFraming.h"

namespace {

constexpr float kHold = 0.5f;  // seconds the new object is shown

}  // namespace

void MainCameraController::Reflect(FieldTableBuilder<MainCameraController>& fields) {
    fields.Field("virtualCamera", &MainCameraController::virtualCamera)
        .Field("speed", &MainCameraController::speed)
        .Field("nearClipPlane", &MainCameraController::nearClipPlane)
        .Field("player", &MainCameraController::player)
        .Field("zoomAfterFollow", &MainCameraController::zoomAfterFollow)
        .Field("longestLeg", &MainCameraController::longestLeg)
        .State("costTime", &MainCameraController::costTime);
}

void MainCameraController::Start() {
    if (virtualCamera) virtualCamera->lens.nearClipPlane = nearClipPlane;
}

void MainCameraController::OnStepEntered(const Transform* cameraTarget) {
    if (cameraTarget) Follow(cameraTarget->position());
}

// Needs both player and virtualCamera to be set. The distance is taken from the player, not from
// where the camera stands.
void MainCameraController::Follow(const glm::vec3& point) {
    const float distance = glm::distance(player->position(), point);
    // At speed 1.3 and a limit of 0.6, a distance of 0.52 takes 0.4 s, and 0.78 or more takes 0.6
    // s. A speed of zero or less gives a leg of no length.
    costTime = speed > 0 ? std::min(distance / speed, longestLeg) : 0;
    virtualCamera->SetEnabled(false);
    // With the virtual camera off, the shop's other virtual camera would take the view over and
    // hide the pan; the blender rests until the camera is handed back.
    if (CameraBlender* blender = GetComponent<CameraBlender>()) blender->SetEnabled(false);
    if (ShopFraming* framing = GetComponent<ShopFraming>()) framing->Focus(point, costTime, kHold);
    // This covers the way there and the hold. FollowPlay adds the second leg, so a pan with legs
    // of 0.6 s lasts 1.7 s.
    Tweens::CreateSequence().AppendInterval(costTime + kHold).AppendCallback([this] {
        FollowPlay();
    });
}

void MainCameraController::FollowPlay() {
    Tweens::CreateSequence().AppendInterval(costTime).OnComplete([this] {
        // Set before the virtual camera is enabled, so it takes over with this zoom already in its
        // lens.
        virtualCamera->lens.orthographicSize = zoomAfterFollow;
        virtualCamera->SetEnabled(true);
        if (CameraBlender* blender = GetComponent<CameraBlender>()) blender->SetEnabled(true);
    });
}
