// The still part of a frame: a draw counts as still once it has looked the same for a while,
// a draw that moves never does, and the key of the still part changes with anything that
// changes its pixels (a new still draw, the view, the light) and with nothing else.

#include "platform/render/StillDraws.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "platform/render/RenderList.h"

namespace {

MeshDraw BoxAt(glm::vec3 at) {
    MeshDraw draw;
    draw.model = glm::translate(glm::mat4(1.0f), at);
    return draw;
}

class StillFrames : public ::testing::Test {
protected:
    // Marks `frames` frames of a box that stays and one that moves a little each frame.
    void Run(int frames) {
        for (int i = 0; i < frames; ++i) {
            frame.opaque = {BoxAt({0, 0, 0}), BoxAt({0.01f * static_cast<float>(moved++), 0, 2})};
            frame.opaque.insert(frame.opaque.end(), extra.begin(), extra.end());
            stills.Mark(frame.opaque);
        }
    }

    StillDraws stills;
    RenderList frame;
    std::vector<MeshDraw> extra;
    int moved = 0;
};

TEST_F(StillFrames, ADrawSettlesAfterItsFramesAndAMovingOneNever) {
    Run(StillDraws::kFramesToSettle);
    EXPECT_FALSE(frame.opaque[0].still);
    EXPECT_EQ(stills.KeyOf(frame), 0u) << "a key while nothing is still";
    Run(1);
    EXPECT_TRUE(frame.opaque[0].still);
    EXPECT_FALSE(frame.opaque[1].still) << "the moving box counts as still";
    Run(100);
    EXPECT_FALSE(frame.opaque[1].still);

    extra = {BoxAt({3, 0, 0})};
    Run(1);
    EXPECT_TRUE(frame.opaque[0].still) << "a new draw unsettles the others";
    EXPECT_FALSE(frame.opaque[2].still) << "a new draw is still at once";
}

TEST_F(StillFrames, KeyFollowsWhatTheStillPartLooksLike) {
    Run(StillDraws::kFramesToSettle + 1);
    const uint64_t settled = stills.KeyOf(frame);
    EXPECT_NE(settled, 0u);
    Run(1);
    EXPECT_EQ(stills.KeyOf(frame), settled) << "the moving box changed the still part's key";

    RenderList panned = frame;
    panned.view = glm::translate(panned.view, {0.5f, 0, 0});
    RenderList lit = frame;
    lit.light.toLight = glm::normalize(glm::vec3(1, 1, 0));
    RenderList resized = frame;
    resized.viewport = {1080, 1920};
    for (const RenderList* changed : {&panned, &lit, &resized})
        EXPECT_NE(stills.KeyOf(*changed), settled);

    extra = {BoxAt({3, 0, 0})};
    Run(StillDraws::kFramesToSettle + 1);
    EXPECT_TRUE(frame.opaque[2].still);
    EXPECT_NE(stills.KeyOf(frame), settled) << "a box that appeared and settled kept the key";
}

}  // namespace
