/*
 * Builds a small canvas from a JSON template and checks against it how a UIManager finds, shows
 * and hides its panels, how a panel scales and tints its elements in bulk, how the money icon
 * pulses and how world points map to canvas points. SetUp instantiates the template and runs one
 * frame, so each test on the fixture starts from registered panels and reaches them through `ui`.
 * The pulse test is parameterised over the gap between two arrivals, and the angle test needs no
 * scene at all.
 */
#include <gtest/gtest.h>

#include <string>

#include "levels/DataManager.h"
#include "platform/content/ComponentRegistry.h"
#include "platform/core/Screen.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"
#include "ui/ResManager.h"
#include "ui/SettingBtn.h"
#include "ui/TransformTools.h"
#include "ui/UIManager.h"

namespace {

class Panels : public EngineFixture {
protected:
    // The template has to be added under "Ui" before library.Find looks that name up, because the
    // result is dereferenced without a check.
    void SetUp() override {
        EngineFixture::SetUp();
        // Two panels of different classes, one active and one not. The hidden one holds two images
        // and two texts, and one of each is named SettingBtn, so skipping by name shows on both
        // kinds of element.
        AddTemplate("Ui", R"({
            "name": "Canvas",
            "components": [{"type": "Canvas"}, {"type": "RectTransform"},
                           {"type": "UIManager", "money": "Money/Count", "moneyIcon": "Money/Icon"}],
            "children": [
                {"name": "Money", "components": [{"type": "RectTransform"}, {"type": "ResManager", "UIMoneyicon": "Money/Icon"}],
                 "children": [
                    {"name": "Icon", "scale": [1, 1, 1], "components": [{"type": "RectTransform"}, {"type": "Image"}]},
                    {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
                {"name": "Hidden", "active": false, "components": [{"type": "RectTransform"}, {"type": "BaseUIManager"}],
                 "children": [
                    {"name": "SettingBtn", "components": [{"type": "Image"}]},
                    {"name": "Other", "components": [{"type": "Image"}]},
                    {"name": "SettingBtn", "components": [{"type": "Text"}]},
                    {"name": "Label", "components": [{"type": "Text"}]}]}
            ]
        })");
        ui = Instantiate(*library.Find("Ui"))->GetComponent<UIManager>();
        Frames(1);
    }
    // Points into the instantiated scene; the fixture never deletes it.
    UIManager* ui = nullptr;
};

TEST_F(Panels, RegistersEveryPanelByItsExactClassInactiveOnesToo) {
    EXPECT_EQ(UIManager::instance.get(), ui);
    ASSERT_EQ(ui->UIList.size(), 2u);
    EXPECT_EQ(ui->GetPanel<ResManager>()->gameObject()->name, "Money");
    // Money is active in the template, so finding an inactive object here proves that the lookup
    // returned the Hidden panel and not the ResManager.
    BaseUIManager* hidden = ui->GetPanel<BaseUIManager>();
    EXPECT_FALSE(hidden->gameObject()->activeSelf());
    ui->ShowPanel<BaseUIManager>();
    EXPECT_TRUE(hidden->gameObject()->activeSelf());
    EXPECT_TRUE(hidden->ShowIng);
    ui->HidePanel<BaseUIManager>();
    EXPECT_FALSE(hidden->ShowIng);
    // Two objects are named SettingBtn but none has a component of that class: the lookup goes by
    // type, and a type without a panel throws.
    EXPECT_THROW(ui->GetPanel<SettingBtn>(), std::out_of_range);
}

TEST_F(Panels, BulkChangesSkipElementsOfTheGivenName) {
    ui->ShowPanel<BaseUIManager>();  // an inactive panel gathers its elements when it first shows
    BaseUIManager* panel = ui->GetPanel<BaseUIManager>();
    // Both lists include the element named SettingBtn. The name is applied when a change is made,
    // not when the elements are gathered.
    ASSERT_EQ(panel->imagelist.size(), 2u);
    ASSERT_EQ(panel->textlist.size(), 2u);
    panel->UIToScale(glm::vec3(0), "SettingBtn");
    for (const auto& image : panel->imagelist)
        EXPECT_EQ(image->transform()->localScale(),
                  glm::vec3(image->gameObject()->name == "SettingBtn" ? 1 : 0));
    for (const auto& text : panel->textlist)
        EXPECT_EQ(text->transform()->localScale(),
                  glm::vec3(text->gameObject()->name == "SettingBtn" ? 1 : 0));

    const glm::vec4 red{1, 0, 0, 1};
    panel->UIToColor(red, "SettingBtn");
    Text* namedText = panel->textlist[0].get();
    EXPECT_EQ(namedText->gameObject()->name, "SettingBtn");
    EXPECT_NE(namedText->color, red) << "UIToColor leaves the named text alone";
    panel->UIToColorTween(red, 0.2f, "SettingBtn", nullptr);
    // With scaled time stopped only a tween on unscaled time can advance. Twenty frames of 0.02 s
    // make 0.4 s, twice the tween's 0.2 s.
    engine->clock.timeScale = 0;
    Frames(20, 0.02);
    EXPECT_EQ(namedText->color, red) << "the tween tints every text, on unscaled time";
    EXPECT_NE(panel->imagelist[0]->color, red);
}

// `gap` is the time in seconds between two arrivals, `pulses` how many separate growths of the
// icon they should cause.
struct PulseCase {
    double gap;
    int pulses;
};

void PrintTo(const PulseCase& c, std::ostream* out) { *out << "gap " << c.gap << " s"; }

class MoneyPulse : public Panels, public ::testing::WithParamInterface<PulseCase> {};

TEST_P(MoneyPulse, ArrivalsDuringAPulseAreIgnored) {
    Transform* icon = ui->moneyIcon.get();
    int pulses = 0;
    bool wasGrowing = false;
    ui->MoneyIconChangeScale();
    for (int frame = 0; frame < 60; ++frame) {
        // Turns the gap into a frame index at 0.01 s a frame: 0.1 s gives frame 10, 0.3 s frame
        // 30. Adding 0.5 rounds, so a quotient just under a whole number is not cut to the frame
        // before.
        if (frame == static_cast<int>(GetParam().gap / 0.01 + 0.5)) ui->MoneyIconChangeScale();
        Frames(1, 0.01);
        const bool growing = icon->localScale().y > 1.05f;
        // Counts only the step from at most 1.05 to above it, so a pulse that stays large over
        // many frames counts once.
        if (growing && !wasGrowing) ++pulses;
        wasGrowing = growing;
    }
    EXPECT_EQ(pulses, GetParam().pulses);
    EXPECT_NEAR(icon->localScale().y, 1.0f, 1e-4) << "back at rest";
}

INSTANTIATE_TEST_SUITE_P(Gaps, MoneyPulse, ::testing::Values(PulseCase{0.1, 1}, PulseCase{0.3, 2}),
                         PrintedCaseName());

TEST_F(Panels, WorldPositionsMapToCanvasPositionsAroundTheCentre) {
    GameObject* cameraObject = engine->scene.CreateObject("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->SetLocalPosition({0, 10, 0});
    // A pitch of 90 degrees makes the camera look straight down from a height of 10, which puts
    // the world origin in the middle of the view.
    cameraObject->transform()->SetLocalEulerAngles({90, 0, 0});
    Camera* camera = cameraObject->AddComponent<Camera>();
    camera->orthographicSize = 8;
    const glm::vec2 size = ui->GetComponent<RectTransform>()->rect().size();
    EXPECT_GT(size.x, 0);
    const glm::vec2 centre = TransformTools::WorldPosToCanvas({0, 0, 0});
    EXPECT_NEAR(centre.x, 0, 1e-3);
    EXPECT_NEAR(centre.y, 0, 1e-3);
    // The depth of 10 equals the camera's height, so this point lies on the ground at the right
    // edge of the view, halfway up. Canvas positions count from the centre, hence half the canvas
    // width below.
    const glm::vec3 rightEdge =
        camera->ScreenToWorldPoint({float(Screen::width()), Screen::height() * 0.5f, 10});
    const glm::vec2 edge = TransformTools::WorldPosToCanvas(rightEdge);
    EXPECT_NEAR(edge.x, size.x / 2, 1e-2);
    EXPECT_NEAR(edge.y, 0, 1e-2);
}

// Angles grow anticlockwise from straight up, so right is -90 and left is 90; straight down comes
// out as 180, not -180.
TEST(CalculaAngle, StraightUpIsZero) {
    EXPECT_DOUBLE_EQ(TransformTools::CalculaAngle(0, 1), 0);
    EXPECT_DOUBLE_EQ(TransformTools::CalculaAngle(1, 0), -90);
    EXPECT_DOUBLE_EQ(TransformTools::CalculaAngle(0, -1), 180);
    EXPECT_DOUBLE_EQ(TransformTools::CalculaAngle(-1, 0), 90);
}

TEST_F(Panels, TheMoneyPanelCreditsTheSavedRecord) {
    engine->scene.CreateObject("data")->AddComponent<DataManager>();
    ui->GetPanel<ResManager>()->Calculate(10, 1.5f);
    EXPECT_EQ(DataManager::gameData()->player.Money.ToString(), "95");
    // The record is compared as one string, so the order of the fields and the way numbers are
    // written count too.
    EXPECT_EQ(engine->settings().GetString("Data", ""),
              R"({"player":{"TurnSpeed":1.5,"Speed":4,"Money":95}})");
}

}  // namespace
