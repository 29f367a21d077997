#include "player/MainCameraController.h"

#include <gtest/gtest.h>

#include "platform/render/VirtualCamera.h"
#include "player/CameraFollow.h"
#include "support/GameFixture.h"

namespace {

class CameraPan : public GameFixture {};

TEST_F(CameraPan, EachLegTakesTheDistanceOverTheSpeedAndTheVirtualCameraReturns) {
    Start();
    MainCameraController& controller = *MainCameraController::Instance();
    VirtualCamera* virtualCamera = controller.virtualCamera.get();
    EXPECT_FLOAT_EQ(virtualCamera->lens.nearClipPlane, -3);
    const glm::vec3 start = controller.transform()->position();
    const glm::vec3 point = controller.player->position() + glm::vec3(5, 0, 12);  // 13 units away
    controller.Follow(point);
    EXPECT_FLOAT_EQ(controller.costTime, 10);
    EXPECT_FALSE(virtualCamera->enabled());
    RunFor(10.2);
    const glm::vec3 there = controller.transform()->position();
    EXPECT_NEAR(there.x, start.x + 5, 1e-3);
    EXPECT_NEAR(there.z, start.z + 12, 1e-3);
    RunFor(10.2);
    EXPECT_FALSE(virtualCamera->enabled()) << "20.4 s: still on the way back";
    RunFor(0.2);
    EXPECT_TRUE(virtualCamera->enabled());
    EXPECT_FLOAT_EQ(virtualCamera->lens.orthographicSize, controller.zoomAfterFollow);
    EXPECT_FLOAT_EQ(controller.zoomAfterFollow, 9) << "the shop's own zoom, not a closer one";
}

TEST(CameraFollowAngles, StepTheShortWayAndLandExactly) {
    EXPECT_FLOAT_EQ(CameraFollow::MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(CameraFollow::MoveTowardsAngle(350, 10, 30), 370);
    EXPECT_FLOAT_EQ(CameraFollow::MoveTowardsAngle(10, 350, 5), 5);
    EXPECT_FLOAT_EQ(CameraFollow::MoveTowardsAngle(0, 90, 100), 90);
}

}  // namespace
