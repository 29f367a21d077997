// World labels stay readable however far the camera zooms out: WorldLabelSize scales a label up
// to its least font height and never below the scale it is given; and in the real Level03, with
// all five stations open and customers waiting, no shown text is drawn under 14 pixels.

#include "ui/WorldLabelSize.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/core/Screen.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/TextOnScreen.h"
#include "platform/ui/UiFixture.h"
#include "support/CaseName.h"
#include "support/GameFixture.h"

namespace {

constexpr float kLabelScale = 0.01f;  // canvas units to world units, as the templates have it
constexpr int kFontSize = 26;

struct ZoomCase {
    const char* name;
    float orthographicSize;
    glm::ivec2 screen;
    float expectedPixels;  // of the label's font, after it has settled
};

void PrintTo(const ZoomCase& c, std::ostream* out) { *out << c.name; }

class WorldLabelSizing : public UiFixture, public ::testing::WithParamInterface<ZoomCase> {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        GameObject* cameraObject = engine->scene.CreateObject("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform()->SetPosition({0, 20, -14});
        cameraObject->transform()->SetLocalEulerAngles({50, 0, 0});
        camera = cameraObject->AddComponent<Camera>();
        camera->orthographicSize = 9;
        Canvas* canvas = MakeCanvas("Label", 0, Canvas::RenderMode::WorldSpace);
        label = canvas->transform();
        label->SetLocalScale(glm::vec3(kLabelScale));
        Layout layout;
        layout.sizeDelta = {110, 40};
        text = AddElement(label, "Name", layout)->gameObject()->AddComponent<Text>();
        text->text = "Tony";
        text->fontSize = kFontSize;
        sizing = canvas->gameObject()->AddComponent<WorldLabelSize>();
    }
    Camera* camera = nullptr;
    Transform* label = nullptr;
    Text* text = nullptr;
    WorldLabelSize* sizing = nullptr;
};

TEST_P(WorldLabelSizing, GrowsToTheLeastHeightAndNoFurther) {
    const ZoomCase& c = GetParam();
    Screen::SetSize(c.screen.x, c.screen.y);
    camera->orthographicSize = c.orthographicSize;
    Frames(2);
    EXPECT_NEAR(FontPixels(*text), c.expectedPixels, 0.05f);
    EXPECT_GE(label->localScale().x, kLabelScale) << "never below the given scale";
    EXPECT_FLOAT_EQ(label->localScale().x, label->localScale().z) << "scaled evenly";

    camera->orthographicSize = 4;
    Frames(2);
    EXPECT_FLOAT_EQ(label->localScale().y, kLabelScale) << "back to its own size up close";
}

// The label's own height is 26 × 0.01 units: 960 / (2 × 9) pixels a unit give 13.9 pixels, too
// small for the 16 asked; up close it is 31 pixels and keeps its scale.
INSTANTIATE_TEST_SUITE_P(
    Table, WorldLabelSizing,
    ::testing::Values(ZoomCase{"close_view_keeps_its_size", 4, {540, 960}, 31.2f},
                      ZoomCase{"shop_view_grows", 9, {540, 960}, 16},
                      ZoomCase{"wide_view_grows_more", 15, {540, 960}, 16},
                      ZoomCase{"a_larger_screen_asks_more_pixels", 15, {1080, 1920}, 32}),
    PrintedCaseName());

TEST_F(WorldLabelSizing, TakesAScaleSetByAnotherAsTheGivenOne) {
    camera->orthographicSize = 15;
    Tweens::Scale(label, glm::vec3(2 * kLabelScale), 0.5f);
    for (int frame = 0; frame < 40; ++frame) {
        Frames(1);
        EXPECT_GE(FontPixels(*text), 16 - 0.05f) << "frame " << frame;
    }
    // The tween's end scale gives 26 × 0.02 × 32 = 16.6 pixels: enough, so nothing is added.
    EXPECT_FLOAT_EQ(label->localScale().y, 2 * kLabelScale);
}

// --- The real Level03 ---------------------------------------------------------------------------

constexpr float kLeastPixels = 14;

struct ScreenCase {
    const char* name;
    glm::ivec2 screen;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

class Level03Labels : public GameFixture, public ::testing::WithParamInterface<ScreenCase> {
protected:
    void TearDown() override {
        GameFixture::TearDown();
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }

    bool OnScreen(const Transform& at) const {
        const glm::vec3 p = Camera::main()->WorldToScreenPoint(at.position());
        return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(Screen::width()) &&
               p.y <= static_cast<float>(Screen::height());
    }
    static bool Shown(const Text& text) {
        const Canvas* canvas = text.canvas();
        return text.gameObject()->activeInHierarchy() && !text.text.empty() && text.color.a > 0 &&
               canvas && canvas->enabled();
    }
};

TEST_P(Level03Labels, NoShownTextIsSmallerThan14PixelsWithEveryStationOpen) {
    {
        auto store = SqliteSettingsStore::Open(data.path);
        store->SetInt("LevelNum", 3);
        store->SetInt("Level03FirstStep", 1);
        for (int i = 1; i <= 5; ++i) {
            store->SetInt("Level03Station0" + std::to_string(i), 1);
            store->SetInt("Level03WaitArea0" + std::to_string(i), 1);
        }
    }
    Screen::SetSize(GetParam().screen.x, GetParam().screen.y);
    Start();
    RunFor(25);  // customers walk in and wait with their bubbles and prices
    ASSERT_NE(Camera::main(), nullptr);
    // Pixels of a 540-point-wide screen, as the minimum is given.
    const float perPoint = static_cast<float>(std::min(Screen::width(), Screen::height())) / 540.0f;
    int worldLabels = 0;
    std::vector<std::string> seen;
    for (const Text* text : engine().scene.FindObjectsOfType<Text>()) {
        if (!Shown(*text)) continue;
        const bool world =
            text->canvas()->rootCanvas()->renderMode == Canvas::RenderMode::WorldSpace;
        if (world && !OnScreen(*text->transform())) continue;
        worldLabels += world;
        EXPECT_GE(FontPixels(*text) / perPoint, kLeastPixels)
            << text->gameObject()->name << ": " << text->text;
    }
    int prices = 0;
    for (const Text3D* text : engine().scene.FindObjectsOfType<Text3D>()) {
        if (!text->gameObject()->activeInHierarchy() || text->text.empty() ||
            !OnScreen(*text->transform()))
            continue;
        ++prices;
        EXPECT_GE(FontPixels(*text) / perPoint, kLeastPixels) << text->text;
    }
    EXPECT_GE(worldLabels, 3) << "the named stations' labels and a bubble at least";
    EXPECT_GE(prices, 1) << "a waiting customer's price";
}

INSTANTIATE_TEST_SUITE_P(Table, Level03Labels,
                         ::testing::Values(ScreenCase{"phone_540x960", {540, 960}},
                                           ScreenCase{"narrow_phone_540x1200", {540, 1200}}),
                         PrintedCaseName());

}  // namespace
