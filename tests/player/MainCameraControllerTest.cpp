/*
 * Runs a camera pan on the started game and follows it through its stages: a leg out to the point,
 * a hold, and a leg back. Follow sets the leg's time at once and switches the virtual camera off;
 * simulated time then has to pass before the focus weight rises, holds at one and returns to zero
 * with the virtual camera on again. The angle stepping of CameraFollow is checked separately,
 * without a game.
 */
#include "player/MainCameraController.h"

#include <gtest/gtest.h>

#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/VirtualCamera.h"
#include "player/CameraFollow.h"
#include "player/ShopFraming.h"
#include "support/GameFixture.h"

namespace {

class CameraPan : public GameFixture {
protected:
    bool OnScreen(const glm::vec3& world) {
        const glm::vec3 at = Camera::main()->WorldToScreenPoint(world);
        return at.x >= 0 && at.x <= Screen::width() && at.y >= 0 && at.y <= Screen::height();
    }
};

// A pan shows the new thing and gives the view back within about two seconds: a leg takes the
// distance over the speed but never longer than the longest leg, and the hold is half a second.
TEST_F(CameraPan, ShowsThePointWithinTwoSecondsAndHandsTheCameraBack) {
    Start();
    MainCameraController& controller = *MainCameraController::Instance();
    ShopFraming& framing = *controller.GetComponent<ShopFraming>();
    VirtualCamera* virtualCamera = controller.virtualCamera.get();
    EXPECT_FLOAT_EQ(virtualCamera->lens.nearClipPlane, -3);
    const glm::vec3 point = controller.player->position() + glm::vec3(5, 0, 12);  // 13 units away
    controller.Follow(point);
    EXPECT_FLOAT_EQ(controller.costTime, controller.longestLeg);
    EXPECT_LE(2 * controller.costTime + 0.5f, 2.0f);
    EXPECT_FALSE(virtualCamera->enabled());
    // The checkpoints depend on the leg time, which the bound above keeps to at most 0.75 seconds:
    // 0.3 falls within the outward leg, 0.8 within the hold and 1.8 after the return.
    RunFor(0.3);
    EXPECT_GT(framing.focusWeight(), 0);
    EXPECT_LT(framing.focusWeight(), 1);
    RunFor(0.5);
    EXPECT_FLOAT_EQ(framing.focusWeight(), 1) << "held";
    EXPECT_TRUE(OnScreen(point));
    EXPECT_FALSE(virtualCamera->enabled());
    RunFor(1.0);
    EXPECT_TRUE(virtualCamera->enabled());
    EXPECT_FLOAT_EQ(framing.focusWeight(), 0);
    EXPECT_FLOAT_EQ(virtualCamera->lens.orthographicSize, controller.zoomAfterFollow);
    EXPECT_FLOAT_EQ(controller.zoomAfterFollow, 9) << "the shop's own zoom, not a closer one";
}

TEST_F(CameraPan, ALegStillTakesTheDistanceOverTheSpeedWhenThatIsShorter) {
    Start();
    MainCameraController& controller = *MainCameraController::Instance();
    // The offset is 0.65 long and the expected leg 0.5 seconds, which means a speed of 1.3 units a
    // second.
    controller.Follow(controller.player->position() + glm::vec3(0.39f, 0, 0.52f));  // 0.65 away
    EXPECT_NEAR(controller.costTime, 0.5f, 1e-5f);
    // No time has run since the first pan began, and this second call replaces its leg time. With
    // no distance to cover, only the hold remains.
    controller.Follow(controller.player->position());
    EXPECT_FLOAT_EQ(controller.costTime, 0);
    RunFor(0.45);
    EXPECT_FALSE(controller.virtualCamera->enabled()) << "the hold lasts half a second";
    RunFor(1.2);
    EXPECT_TRUE(controller.virtualCamera->enabled());
}

TEST(CameraFollowAngles, StepTheShortWayAndLandExactly) {
    EXPECT_FLOAT_EQ(CameraFollow::MoveTowardsAngle(350, 10, 5), 355);
    // The result is not wrapped: from 350 the short way to 10 is up by 20, so a step of 30 stops
    // at 370, the same direction as 10.
    EXPECT_FLOAT_EQ(CameraFollow::MoveTowardsAngle(350, 10, 30), 370);
    EXPECT_FLOAT_EQ(CameraFollow::MoveTowardsAngle(10, 350, 5), 5);
    EXPECT_FLOAT_EQ(CameraFollow::MoveTowardsAngle(0, 90, 100), 90);
}

}  // namespace
