// The interface is drawn by the UI camera: the real game in an off-screen window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/render/WindowGameFixture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace {

// Places a magenta square on the main canvas, captures the window and counts magenta pixels inside
// the square's screen rectangle. The same square is captured twice, first through the canvas's
// camera and then as an overlay, and the two counts must agree. Each look at lastFrame() follows
// the capture it describes.
class UICameraRender : public WindowGameFixture {
protected:
    // Magenta pixels inside the element's screen rectangle.
    static int MagentaIn(const RgbaImage& image, const RectTransform& rect) {
        const RectTransform::Rect r = rect.ScreenRect();
        int count = 0;
        for (int y = std::max(0, static_cast<int>(r.y));
             y < std::min(image.height, static_cast<int>(r.y + r.height)); ++y)
            for (int x = std::max(0, static_cast<int>(r.x));
                 x < std::min(image.width, static_cast<int>(r.x + r.width)); ++x) {
                // The rectangle's y and the image's rows run in opposite directions: y 0 reads row
                // height - 1.
                const glm::u8vec4 p = image.At(x, image.height - 1 - y);
                // The limits leave room for slight color shifts, while white fails on green.
                count += p.r > 200 && p.g < 90 && p.b > 200;
            }
        return count;
    }
};

TEST_F(UICameraRender, TheMainCanvasIsDrawnThroughTheUICameraWhereItsElementsLie) {
    Start();
    Canvas* canvas = Find<Canvas>("Canvas");
    ASSERT_NE(canvas, nullptr);
    ASSERT_EQ(canvas->renderMode, Canvas::RenderMode::ScreenSpaceCamera);
    ASSERT_NE(canvas->drawingCamera(), nullptr);

    GameObject* marker = engine().scene.CreateObject("Marker", canvas->transform());
    auto* rect = marker->AddComponent<RectTransform>();
    rect->SetSizeDelta({160, 160});
    rect->SetAnchoredPosition({-200, 300});
    marker->AddComponent<Image>()->color = {1, 0, 1, 1};

    const RgbaImage throughCamera = Capture();
    const RenderList& frame = game->renderer()->lastFrame();
    ASSERT_FALSE(frame.cameraPasses.empty());
    EXPECT_FALSE(frame.cameraQuads.empty());
    const RectTransform::Rect r = rect->ScreenRect();
    const int area = static_cast<int>(r.width * r.height);
    // A tenth of the area may be missing, which allows for edge pixels and the truncated bounds.
    EXPECT_GT(MagentaIn(throughCamera, *rect), area * 9 / 10)
        << "the marker is drawn where it lies";

    // The same interface as an overlay lands on the same pixels.
    canvas->renderMode = Canvas::RenderMode::ScreenSpaceOverlay;
    const RgbaImage asOverlay = Capture();
    EXPECT_TRUE(game->renderer()->lastFrame().cameraPasses.empty());
    // The two ways of drawing may differ by 2% of the square's area.
    EXPECT_NEAR(MagentaIn(asOverlay, *rect), MagentaIn(throughCamera, *rect), area / 50);
}

}  // namespace
