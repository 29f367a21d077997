// The shop camera a game starts with, in the real game: a level with five open stations starts
// in the wide view at once, one with fewer in the close one.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "economy/GameManager.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraBlender.h"
#include "platform/render/VirtualCamera.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/CaseName.h"
#include "support/GameFixture.h"

namespace {

struct OpeningCase {
    int openStations;
    bool wide;
};

void PrintTo(const OpeningCase& c, std::ostream* out) {
    *out << c.openStations << " open stations";
}

class OpeningCamera : public GameFixture, public ::testing::WithParamInterface<OpeningCase> {};

TEST_P(OpeningCamera, IsLiveFromTheFirstFrames) {
    const OpeningCase& c = GetParam();
    {
        auto store = SqliteSettingsStore::Open(data.path);
        store->SetInt("LevelNum", 3);
        store->SetInt("Level03FirstStep", 1);
        for (int i = 1; i <= c.openStations; ++i)
            store->SetInt("Level03Station0" + std::to_string(i), 1);
    }
    Start();
    Frames(2);
    const GameManager& game = *GameManager::Instance();
    ASSERT_EQ(game.barberCount, c.openStations);
    const VirtualCamera* expected = (c.wide ? game.cinema_Second : game.cinema_First).get();
    const CameraBlender& blender = *Find<CameraBlender>("Main Camera");
    EXPECT_EQ(blender.ActiveVirtualCamera(), expected);
    EXPECT_FALSE(blender.IsBlending()) << "no zoom at the start";
    // The shop's framing may widen the view and slide it across its own plane to fit this
    // screen, but it keeps the virtual camera's direction and never zooms closer.
    const Transform& camera = *Object("Main Camera")->transform();
    EXPECT_GT(std::abs(glm::dot(camera.rotation(), expected->transform()->rotation())), 1 - 1e-6f);
    EXPECT_NEAR(glm::dot(camera.position() - expected->transform()->position(), camera.forward()),
                0, 1e-4f);
    EXPECT_GE(Find<Camera>("Main Camera")->orthographicSize, expected->lens.orthographicSize);
}

INSTANTIATE_TEST_SUITE_P(Table, OpeningCamera,
                         ::testing::Values(OpeningCase{4, false}, OpeningCase{5, true}),
                         PrintedCaseName());

}  // namespace
