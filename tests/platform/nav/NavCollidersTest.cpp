/*
 * Checks which box colliders block walking, by the length of the path found across a floor with a
 * box in its middle. Each row sets the box's layer and trigger flag; the test builds the scene,
 * scans it and asks for a path straight through.
 */
#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "platform/nav/NavSurface.h"
#include "platform/nav/Navigation.h"
#include "platform/physics/BoxCollider.h"
#include "support/EngineFixture.h"

namespace {

// Adds up the straight pieces between neighbouring points; a path of fewer than two points has
// length 0.
float Length(const Path& path) {
    float length = 0;
    for (size_t i = 1; i < path.vectorPath.size(); ++i)
        length += glm::distance(path.vectorPath[i - 1], path.vectorPath[i]);
    return length;
}

struct ColliderCase {
    const char* name;
    int layer;
    bool trigger;
    bool blocks;
};

class NavColliders : public EngineFixture, public ::testing::WithParamInterface<ColliderCase> {};

TEST_P(NavColliders, SolidBoxesOnObstacleLayersBlockWalking) {
    GameObject* floor = engine->scene.CreateDetached("Floor");
    floor->AddComponent<NavSurface>()->size = {20, 20};
    engine->scene.AttachBuilt(floor, nullptr);
    GameObject* station = engine->scene.CreateDetached("Station");
    station->layer = GetParam().layer;
    BoxCollider* box = station->AddComponent<BoxCollider>();
    // Six units wide in x and z, the box lies across the straight line from x = -8 to x = 8.
    box->SetSize({6, 2, 6});
    box->isTrigger = GetParam().trigger;
    engine->scene.AttachBuilt(station, nullptr);

    // The scan comes after both objects are attached, so that it can take the floor and the box
    // into account.
    Navigation::Get().Scan();
    const Path path = Navigation::Get().FindPath({-8, 0, 0}, {8, 0, 0});
    ASSERT_FALSE(path.error);
    if (GetParam().blocks) {
        // The straight way is 16. Even hugging two corners of the box takes 2 * sqrt(5 * 5 + 3 *
        // 3) + 6, about 17.7, so 17 separates the two outcomes.
        EXPECT_GT(Length(path), 17.0f) << "goes round the station";
    } else {
        EXPECT_NEAR(Length(path), 16.0f, 0.1f) << "walks straight through";
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NavColliders,
                         ::testing::Values(ColliderCase{"StationOnDefault", Layers::Default, false,
                                                        true},
                                           ColliderCase{"FenceOnWall", Layers::Wall, false, true},
                                           ColliderCase{"TriggerPad", Layers::Default, true, false},
                                           ColliderCase{"UiLayer", Layers::UI, false, false}),
                         [](const ::testing::TestParamInfo<ColliderCase>& info) {
                             // Used as part of the test's name, so a row's name may hold only
                             // letters, digits and underscores.
                             return std::string(info.param.name);
                         });

}  // namespace
