// Where the device smooths edges by the blending pass, it keeps the still part of the scene
// drawn and draws only what moves over it. What the player sees must not tell: frames over the
// kept layer match the same frames drawn whole, a moving box leaves no trace where it was, its
// shadow lies on the still floor (also where it falls tiles away from the box, which is laid on
// the window rather than on the frame's buffer), and the layer is drawn anew when a still shape
// appears or the view moves.

#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "platform/backends/gl/GlRenderDevice.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/render/RenderList.h"
#include "platform/render/ShadowFit.h"
#include "platform/render/UiAtlas.h"
#include "support/OffscreenGl.h"

namespace {

constexpr int kSide = 128;

MeshDraw Box(glm::vec3 at, glm::vec3 size, glm::vec4 color, bool still) {
    MeshDraw draw;
    draw.model = glm::scale(glm::translate(glm::mat4(1.0f), at), size);
    draw.normalMatrix = glm::mat3(glm::transpose(glm::inverse(draw.model)));
    draw.color = color;
    draw.still = still;
    return draw;
}

// A grey floor with a still red block on it, seen from above at a slant, a sun with shadows,
// and a blue box that moves.
class StillLayer : public ::testing::Test {
protected:
    void SetUp() override {
        OffscreenGl::Enter();
        try {
            window = std::make_unique<SdlWindow>(WindowOptions{kSide, kSide, false, "layer"});
        } catch (const WindowError& e) {
            GTEST_FAIL() << "no off-screen window with GL 3.3: " << e.what();
        }
        atlas = GlRenderDevice::BuildAtlas();
        device = std::make_unique<GlRenderDevice>(*atlas, 0);
        reference = std::make_unique<GlRenderDevice>(*atlas, 0);
    }
    void TearDown() override {
        reference.reset();
        device.reset();
        window.reset();
        OffscreenGl::Leave();
    }

    RenderList Frame(glm::vec3 moving, glm::vec3 eye, bool withShed, uint64_t key) const {
        RenderList frame;
        frame.viewport = {kSide, kSide};
        frame.clearColor = {1, 1, 1, 1};
        frame.hasCamera = true;
        // Left-handed, as the game's camera is: the meshes' front faces wind for that.
        frame.view = glm::lookAtLH(eye, glm::vec3(0), glm::vec3(0, 0, 1));
        frame.projection = glm::orthoLH_NO(-4.0f, 4.0f, -4.0f, 4.0f, 0.1f, 30.0f);
        frame.opaque = {Box({0, -0.5f, 0}, {8, 1, 8}, {0.7f, 0.7f, 0.7f, 1}, true),
                        Box({-2, 0.5f, -2}, {1, 1, 1}, {0.9f, 0.1f, 0.1f, 1}, true),
                        Box(moving, movingSize, {0.1f, 0.2f, 0.9f, 1}, false)};
        if (withShed)
            frame.opaque.push_back(Box({2, 0.5f, 2}, {1, 1, 1}, {0.1f, 0.8f, 0.1f, 1}, true));
        SunLight& sun = frame.light;
        sun.toLight = toLight;
        sun.shadowStrength = 0.8f;
        Bounds casters;
        for (const MeshDraw& draw : frame.opaque)
            if (draw.still) casters.AddUnitBox(draw.model);
        sun.shadowMap = ShadowFit::WorldToMap(sun.toLight, casters, {}, sun.shadowTexels);
        frame.stillKey = key;
        return frame;
    }

    static std::vector<uint8_t> DrawBy(GlRenderDevice& drawing, const RenderList& frame) {
        drawing.Draw(frame);
        std::vector<uint8_t> pixels;
        drawing.ReadPixels(kSide, kSide, pixels);
        return pixels;
    }
    std::vector<uint8_t> Draw(const RenderList& frame) { return DrawBy(*device, frame); }

    // The same frame drawn whole by another device, as one does while the still part changes.
    std::vector<uint8_t> Whole(RenderList frame) {
        frame.stillKey = 0;
        return DrawBy(*reference, frame);
    }

    // Pixels that differ by more than a moving shadow's edge may: those shadows are laid past
    // the edge smoothing, which softens their edges a little in the whole frame.
    static int Differing(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int count = 0;
        for (size_t i = 0; i + 3 < a.size(); i += 4)
            for (size_t c = 0; c < 3; ++c)
                if (std::abs(a[i + c] - b[i + c]) > 16) {
                    ++count;
                    break;
                }
        return count;
    }

    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<UiAtlas> atlas;
    std::unique_ptr<GlRenderDevice> device, reference;
    const glm::vec3 above{0, 12, -6};
    const glm::vec3 toLight = glm::normalize(glm::vec3(1, 1.5f, 0.3f));
    glm::vec3 movingSize{0.8f, 2, 0.8f};
};

TEST_F(StillLayer, FramesOverTheKeptLayerMatchTheWholeFrame) {
    ASSERT_TRUE(device->blendsEdges());
    Draw(Frame({0, 1, 0}, above, false, 7));
    EXPECT_FALSE(device->drewOverStillLayer()) << "a still part seen once is not settled";
    Draw(Frame({0.3f, 1, 0}, above, false, 7));
    EXPECT_TRUE(device->drewOverStillLayer());
    EXPECT_TRUE(device->redrewStillLayer());
    // The box moves on; where it and its shadow were, the floor must come back.
    for (const float x : {1.0f, 1.6f, -1.0f}) {
        const RenderList frame = Frame({x, 1, 0.5f}, above, false, 7);
        const std::vector<uint8_t> kept = Draw(frame);
        EXPECT_TRUE(device->drewOverStillLayer());
        EXPECT_FALSE(device->redrewStillLayer()) << "the layer was drawn again for a moving box";
        EXPECT_LT(Differing(kept, Whole(frame)), kSide * kSide / 200)
            << "the frame over the kept layer differs from the whole one with the box at " << x;
    }
}

// A tall thin post throws a long shadow: most of it lies tiles away from what moves, where the
// frame's buffer is not drawn and the shadow goes onto the window after the kept layer.
TEST_F(StillLayer, ALongShadowFarFromWhatMovesLiesOnTheFloor) {
    movingSize = {0.4f, 4, 0.4f};
    for (const float x : {0.8f, 1.0f}) Draw(Frame({x, 2, 0}, above, false, 7));
    for (const float x : {1.2f, 1.6f}) {
        const RenderList frame = Frame({x, 2, 0}, above, false, 7);
        const std::vector<uint8_t> kept = Draw(frame);
        ASSERT_TRUE(device->drewOverStillLayer());
        RenderList bare = frame;
        bare.opaque.pop_back();
        const std::vector<uint8_t> floor = Whole(bare);
        // Three quarters along the shadow, two tiles and more away from the post on the screen.
        const glm::vec3 along = glm::vec3(x, 3, 0) - toLight * (3 / toLight.y);
        const glm::vec4 clip = frame.projection * frame.view * glm::vec4(along, 1);
        const glm::ivec2 pixel =
            (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * static_cast<float>(kSide);
        const size_t at = (static_cast<size_t>(pixel.y) * kSide + pixel.x) * 4;
        EXPECT_LT(kept[at] + 20, floor[at]) << "no shadow far from the post at " << x;
        EXPECT_LT(Differing(kept, Whole(frame)), kSide * kSide / 200)
            << "the frame over the kept layer differs from the whole one with the post at " << x;
    }
}

TEST_F(StillLayer, DrawnAnewWhenAStillShapeAppearsOrTheViewMoves) {
    for (int i = 0; i < 3; ++i) Draw(Frame({0, 1, 0}, above, false, 7));
    ASSERT_TRUE(device->drewOverStillLayer());
    const RenderList withShed = Frame({0, 1, 0}, above, true, 8);
    Draw(withShed);
    const std::vector<uint8_t> shown = Draw(withShed);
    EXPECT_TRUE(device->redrewStillLayer());
    EXPECT_LT(Differing(shown, Whole(withShed)), kSide * kSide / 200)
        << "the green shape that appeared is not shown as it is";

    const RenderList panned = Frame({0, 1, 0}, above + glm::vec3(1.5f, 0, 0), true, 9);
    Draw(panned);
    const std::vector<uint8_t> afterPan = Draw(panned);
    EXPECT_TRUE(device->redrewStillLayer());
    EXPECT_LT(Differing(afterPan, Whole(panned)), kSide * kSide / 200)
        << "the frame after the view moved shows the old view";
}

}  // namespace
