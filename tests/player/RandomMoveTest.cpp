/*
 * Runs a RandomMove on a child object and checks its path, pace and facing at the halfway point,
 * on arrival and after a further second at rest.
 */
#include "player/RandomMove.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"

namespace {

using RandomMoveTest = EngineFixture;

TEST_F(RandomMoveTest, WalksStraightToTheOriginAtItsSpeedFacingAway) {
    GameObject* parent = engine->scene.CreateObject("Yard");
    // The parent's offset separates local from world space, so the origin reached must be the
    // parent's.
    parent->transform()->SetLocalPosition({10, 0, 10});
    GameObject* mover = engine->scene.CreateObject("Cat");
    mover->transform()->SetParent(parent->transform(), false);
    mover->transform()->SetLocalPosition({3, 0, 4});
    mover->AddComponent<RandomMove>()->speed = 0.5f;
    // The start is 5 units out, so 5 seconds at 0.5 cover 2.5 units and leave (1.5, 0, 2).
    RunFor(5, 0.02);
    EXPECT_NEAR(glm::distance(mover->transform()->localPosition(), glm::vec3(1.5f, 0, 2)), 0, 1e-3f)
        << "halfway";
    EXPECT_NEAR(glm::distance(mover->transform()->forward(), glm::vec3(0.6f, 0, 0.8f)), 0, 1e-4f);
    RunFor(5.1, 0.02);
    EXPECT_NEAR(glm::length(mover->transform()->localPosition()), 0, 1e-4f);
    // At the origin no direction is left to derive a facing from, so the earlier one must survive.
    RunFor(1, 0.02);
    EXPECT_NEAR(glm::distance(mover->transform()->forward(), glm::vec3(0.6f, 0, 0.8f)), 0, 1e-4f)
        << "at the origin it keeps the way it faced";
}

}  // namespace
