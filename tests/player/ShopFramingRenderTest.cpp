// The shop as a window draws it at every screen shape: the interface bar has a backing of its own
// across the whole top, and the waiting slots are drawn in the shop's part of the picture.
// With BARBERSHOP_FRAMING_SHOTS set to a folder, each picture is also saved there to look at.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "customers/WaitArea.h"
#include "platform/render/Camera.h"
#include "platform/render/WindowGameFixture.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/CaseName.h"

namespace {

struct Shape {
    int width;
    int height;
};

void PrintTo(const Shape& s, std::ostream* out) { *out << s.width << "x" << s.height; }

class FramingRender : public WindowGameFixture, public ::testing::WithParamInterface<Shape> {};

// Within what the sprite's filtering changes of a flat colour.
bool Near(glm::u8vec4 pixel, glm::vec4 color) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(pixel[i] - color[i] * 255.0f) > 8) return false;
    return true;
}

TEST_P(FramingRender, DrawsTheBarAcrossTheTopAndTheSlotsBelowIt) {
    const Shape shape = GetParam();
    Start(shape.width, shape.height);
    Frames(30);
    const RgbaImage picture = Capture();
    ASSERT_EQ(picture.width, shape.width);
    ASSERT_EQ(picture.height, shape.height);
    if (const char* folder = std::getenv("BARBERSHOP_FRAMING_SHOTS")) {
        const std::string path = std::string(folder) + "/start-" + std::to_string(shape.width) +
                                 "x" + std::to_string(shape.height) + ".png";
        EXPECT_FALSE(Screenshot::WritePng(path, picture).has_value()) << path;
    }

    const GameObject& bar = *Object("Canvas/TopBar");
    const glm::vec4 barColor = bar.GetComponent<Image>()->color;
    const RectTransform::Rect barRect = bar.GetComponent<RectTransform>()->ScreenRect();
    const int barTop = 1;  // picture rows count from the top
    const int barLow = shape.height - static_cast<int>(barRect.y) - 2;
    for (int x : {1, shape.width - 2})
        for (int y : {barTop, barLow})
            EXPECT_TRUE(Near(picture.At(x, y), barColor)) << "bar pixel at " << x << ", " << y;

    for (const WaitArea* slot : engine().scene.FindObjectsOfType<WaitArea>()) {
        const glm::vec3 at = Camera::main()->WorldToScreenPoint(slot->startPos->position());
        EXPECT_GT(at.x, 0);
        EXPECT_LT(at.x, shape.width);
        EXPECT_GT(at.y, 0);
        EXPECT_LT(at.y, barRect.y) << slot->gameObject()->name << " under the bar";
        const glm::u8vec4 drawn =
            picture.At(static_cast<int>(at.x), shape.height - 1 - static_cast<int>(at.y));
        EXPECT_FALSE(Near(drawn, barColor)) << slot->gameObject()->name << " is covered";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, FramingRender,
                         ::testing::Values(Shape{540, 960}, Shape{1080, 2400}, Shape{768, 1024},
                                           Shape{1280, 720}),
                         PrintedCaseName());

}  // namespace
