/*
 * Turns two objects for a set stretch of game time and reads the result from their forward
 * vectors. Make sets direction and speed before the object joins the scene. A first frame of zero
 * length then lets each component choose its axis without turning, after which stop pauses the
 * turn in place.
 */
#include "economy/BaseRotation.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

class Spinner : public EngineFixture {
protected:
    BaseRotation* Make(BaseRotation::DirectionEnum direction, float speed) {
        GameObject* object = engine->scene.CreateDetached("coin");
        auto* spinner = object->AddComponent<BaseRotation>();
        spinner->direction = direction;
        spinner->speed = speed;
        engine->scene.AttachBuilt(object, nullptr);
        return spinner;
    }
};

TEST_F(Spinner, TurnsAboutItsOwnAxisAndStopsWhereItIs) {
    BaseRotation* y = Make(BaseRotation::DirectionEnum::Y, 90);
    BaseRotation* x = Make(BaseRotation::DirectionEnum::X, 90);
    Frames(1, 0.0);  // first frame: the axis is chosen
    RunFor(1.0, 0.02);
    const glm::vec3 forwardY = y->transform()->forward();
    EXPECT_NEAR(forwardY.x, 1, 1e-3) << "a quarter turn per second about its up axis";
    const glm::vec3 forwardX = x->transform()->forward();
    EXPECT_NEAR(forwardX.y, 1, 1e-3) << "about the negative x axis: forward tips up";

    y->stop = true;
    RunFor(0.5, 0.02);
    EXPECT_NEAR(y->transform()->forward().x, 1, 1e-3);
    y->stop = false;
    // Turning on about the up axis carries forward from +x to -z in one more second; a turn about
    // z could not get it there.
    y->direction = BaseRotation::DirectionEnum::Z;  // the axis is kept
    RunFor(1.0, 0.02);
    EXPECT_NEAR(y->transform()->forward().z, -1, 1e-3);
}

}  // namespace
