// The GL device smooths the edges of what it draws, by multisampling where the context can and
// by a blending pass where it cannot: a tilted box's outline takes colours between its own and
// the background's, while the inside of each stays pure.

#include <gtest/gtest.h>

#include <cstdlib>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "platform/backends/gl/GlRenderDevice.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/render/RenderList.h"
#include "platform/render/UiAtlas.h"
#include "support/OffscreenGl.h"

namespace {

constexpr int kSide = 160;

// A blue box, unlit, turned about the view's axis so that every edge runs across the pixels
// at a slant, in front of a white background.
RenderList TiltedBox() {
    RenderList frame;
    frame.viewport = {kSide, kSide};
    frame.clearColor = {1, 1, 1, 1};
    frame.hasCamera = true;
    frame.projection = glm::orthoLH_NO(-2.0f, 2.0f, -2.0f, 2.0f, 0.1f, 10.0f);
    MeshDraw box;
    box.model = glm::scale(
        glm::rotate(glm::translate(glm::mat4(1.0f), {0, 0, 5}), glm::radians(25.0f), {0, 0, 1}),
        glm::vec3(2.0f));
    box.normalMatrix = glm::mat3(glm::transpose(glm::inverse(box.model)));
    box.color = {0, 0, 1, 1};
    box.lit = false;
    frame.opaque.push_back(box);
    return frame;
}

// Samples a pixel may have at most.
class EdgeSmoothing : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { OffscreenGl::Enter(); }
    void TearDown() override { OffscreenGl::Leave(); }
};

TEST_P(EdgeSmoothing, SlantedEdgesTakeColoursBetweenBoxAndBackground) {
    std::unique_ptr<SdlWindow> window;
    try {
        window = std::make_unique<SdlWindow>(WindowOptions{kSide, kSide, false, "edges"});
    } catch (const WindowError& e) {
        FAIL() << "no off-screen window with GL 3.3: " << e.what();
    }
    const std::unique_ptr<UiAtlas> atlas = GlRenderDevice::BuildAtlas();
    GlRenderDevice device(*atlas, GetParam());
    EXPECT_EQ(device.blendsEdges(), GetParam() == 0);
    device.Draw(TiltedBox());
    std::vector<uint8_t> pixels;
    device.ReadPixels(kSide, kSide, pixels);

    int box = 0, background = 0, between = 0;
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) {
        const int red = pixels[i], green = pixels[i + 1], blue = pixels[i + 2];
        ASSERT_GT(blue, 240) << "a pixel that is neither box, background nor a mix of them";
        if (red < 8 && green < 8)
            ++box;
        else if (red > 247 && green > 247)
            ++background;
        else if (red > 40 && red < 215 && std::abs(red - green) < 8)
            ++between;
    }
    EXPECT_GT(box, kSide * kSide / 8);
    EXPECT_GT(background, kSide * kSide / 4);
    // The square's outline runs some 4 × 80 pixels; most of its pixels are partly covered.
    EXPECT_GT(between, 150) << "the box's edges are jagged";
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutSamples, EdgeSmoothing, ::testing::Values(4, 0),
                         [](const auto& info) {
                             return info.param > 0 ? "Multisampled" : "BlendingPass";
                         });

}  // namespace
