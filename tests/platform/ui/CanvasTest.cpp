/*
 * Checks how a canvas scales to the screen and how anchored elements inside it turn into pixels.
 * Two tables drive the parametrised tests: one pairs a screen size with the expected scale and
 * canvas size, the other pairs a layout with the pixel rectangle it must cover. The remaining
 * tests change something after the first layout, such as the screen, the anchors, the transform or
 * the content, and look at what is kept. A canvas has to be brought up to date after a screen
 * change, either by calling Refresh directly or by running a frame with an EventSystem in the
 * engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/content/Instantiate.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiFixture.h"
#include "support/CaseName.h"

namespace {

// One screen and the canvas it must give. The scale is pixels per canvas unit, so size times scale
// is the screen again: 886.154 x 1.21875 is 1080.
struct ScaleCase {
    glm::ivec2 screen;
    // 0 follows the width, 1 the height. ShorterSide takes no notice of it: 1080 x 2400 with match
    // 1 still expects scale 1, where matching the height would give 1.25.
    float match;
    float scale;
    glm::vec2 size;  // canvas units
    Canvas::ScreenMatchMode mode = Canvas::ScreenMatchMode::MatchWidthOrHeight;
};

// googletest finds this through argument-dependent lookup, so it has to stay in the same namespace
// as ScaleCase.
void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.screen.x << "x" << c.screen.y;
    // The match value is left out here because it has no effect in this mode.
    if (c.mode == Canvas::ScreenMatchMode::ShorterSide) {
        *out << " by the shorter side";
    } else {
        *out << " matching " << c.match;
    }
}

constexpr Canvas::ScreenMatchMode kShorter = Canvas::ScreenMatchMode::ShorterSide;

// WithParamInterface adds only the parameter, since the test base class already comes in through
// UiFixture.
class UiCanvasScale : public UiFixture, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(UiCanvasScale, FitsTheScreenMatchingWidthOrHeight) {
    const ScaleCase& c = GetParam();
    Canvas* canvas = MakeCanvas("Hud");
    // These fields and the screen size change after the canvas was made and no frame runs in this
    // test, so Refresh has to come after all of them.
    canvas->matchWidthOrHeight = c.match;
    canvas->screenMatchMode = c.mode;
    Screen::SetSize(c.screen.x, c.screen.y);
    canvas->Refresh();

    // The expected numbers in the table are rounded, hence a tolerance: 1e-4 for the scale, and a
    // wider 0.05 for sizes, which can run into the thousands.
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-4f);
    EXPECT_NEAR(canvas->size().x, c.size.x, 0.05f);
    EXPECT_NEAR(canvas->size().y, c.size.y, 0.05f);
    // The local rectangle is measured from the pivot, which is in the middle: a 1080 x 1920 canvas
    // starts at -540, -960.
    ExpectRect(canvas->GetComponent<RectTransform>()->rect(),
               {-c.size.x / 2, -c.size.y / 2, c.size.x, c.size.y}, 0.05f);
    // The canvas object sits at the screen centre scaled to pixels, so its rect covers the screen.
    ExpectRect(canvas->GetComponent<RectTransform>()->ScreenRect(),
               {0, 0, static_cast<float>(c.screen.x), static_cast<float>(c.screen.y)}, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Ui, UiCanvasScale,
    ::testing::Values(ScaleCase{{540, 960}, 0, 0.5f, {1080, 1920}},
                      ScaleCase{{540, 960}, 1, 0.5f, {1080, 1920}},
                      ScaleCase{{1080, 1920}, 0.5f, 1, {1080, 1920}},
                      ScaleCase{{1080, 2340}, 0, 1, {1080, 2340}},
                      ScaleCase{{1080, 2340}, 1, 1.21875f, {886.154f, 1920}},
                      ScaleCase{{1080, 2340}, 0.5f, 1.103970f, {978.288f, 2119.623f}},
                      ScaleCase{{1920, 1080}, 0, 1.777778f, {1080, 607.5f}},
                      ScaleCase{{1920, 1080}, 1, 0.5625f, {3413.333f, 1920}},
                      ScaleCase{{1920, 1080}, 0.5f, 1, {1920, 1080}},
                      // A phone's interface keeps its proportions on every shape: on a tablet or
                      // a landscape window the shorter side sets the scale, as on the phone.
                      ScaleCase{{540, 960}, 0, 0.5f, {1080, 1920}, kShorter},
                      ScaleCase{{1080, 2400}, 1, 1, {1080, 2400}, kShorter},
                      ScaleCase{{768, 1024}, 0, 0.711111f, {1080, 1440}, kShorter},
                      ScaleCase{{1280, 720}, 0, 0.666667f, {1920, 1080}, kShorter}),
    PrintedCaseName());

struct LayoutCase {
    // Becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits only.
    const char* name;
    glm::ivec2 screen;
    bool inCornerParent;  // under a 400 x 400 element whose pivot is its bottom-left corner
    // Written in the order anchor min, anchor max, pivot, anchored position, size delta, all in
    // canvas units or fractions of the parent.
    Layout layout;
    RectTransform::Rect pixels;  // on the screen, origin bottom left
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

class UiAnchoredLayout : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(UiAnchoredLayout, PlacesTheElementOnTheScreen) {
    const LayoutCase& c = GetParam();
    // Set before the canvas is made, so that no Refresh is needed afterwards, unlike in the scale
    // test.
    Screen::SetSize(c.screen.x, c.screen.y);
    Canvas* canvas = MakeCanvas("Hud");
    Transform* parent = canvas->transform();
    // With its pivot in the corner, the parent reaches from the screen centre up and right. This
    // tells anchors measured on the parent's rectangle from anchors measured around its pivot
    // point: the top right is at 270 + 200, 480 + 200 pixels.
    if (c.inCornerParent) {
        Layout corner;
        corner.pivot = {0, 0};
        corner.sizeDelta = {400, 400};
        parent = AddElement(parent, "Parent", corner)->transform();
    }
    RectTransform* rect = AddElement(parent, "Element", c.layout);

    ExpectRect(rect->ScreenRect(), c.pixels);
    // Placing the element must not lose the layout it was given: the anchored position read back
    // is the one put in.
    const glm::vec2 anchored = rect->anchoredPosition();
    EXPECT_NEAR(anchored.x, c.layout.anchoredPosition.x, 1e-3f);
    EXPECT_NEAR(anchored.y, c.layout.anchoredPosition.y, 1e-3f);
}

// On 540 x 960 a unit is half a pixel. CentreOffset puts the centre at 270 + 50, 480 - 100, and
// taking off half of 100 x 50 pixels leaves 270, 355. Where the anchors are apart, the size delta
// is added to the distance between them: BottomStrip is 1080 - 100 = 980 units wide, or 490
// pixels, and starts 25 pixels in. On 1080 x 2340 the scale is 1, so units are pixels.
INSTANTIATE_TEST_SUITE_P(
    Ui, UiAnchoredLayout,
    ::testing::Values(LayoutCase{"Centre",
                                 {540, 960},
                                 false,
                                 {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}},
                                 {220, 455, 100, 50}},
                      LayoutCase{"CentreOffset",
                                 {540, 960},
                                 false,
                                 {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {100, -200}, {200, 100}},
                                 {270, 355, 100, 50}},
                      LayoutCase{"TopRightCorner",
                                 {540, 960},
                                 false,
                                 {{1, 1}, {1, 1}, {1, 1}, {-20, -40}, {200, 100}},
                                 {430, 890, 100, 50}},
                      LayoutCase{"BottomStrip",
                                 {540, 960},
                                 false,
                                 {{0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {-100, 80}},
                                 {25, 15, 490, 40}},
                      LayoutCase{"FullStretch",
                                 {540, 960},
                                 false,
                                 {{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}},
                                 {0, 0, 540, 960}},
                      LayoutCase{"TopRightOfAParent",
                                 {540, 960},
                                 true,
                                 {{1, 1}, {1, 1}, {.5f, .5f}, {0, 0}, {100, 100}},
                                 {445, 655, 50, 50}},
                      LayoutCase{"TopRightCornerOnATallScreen",
                                 {1080, 2340},
                                 false,
                                 {{1, 1}, {1, 1}, {1, 1}, {-20, -40}, {200, 100}},
                                 {860, 2200, 200, 100}},
                      LayoutCase{"BottomStripOnATallScreen",
                                 {1080, 2340},
                                 false,
                                 {{0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {-100, 80}},
                                 {50, 30, 980, 80}}),
    [](const auto& info) { return std::string(info.param.name); });

// These tests start on a 540 x 960 screen, where an overlay canvas with the default reference has
// half a pixel to the unit.
class UiLayout : public UiFixture {};

TEST_F(UiLayout, ElementsKeepTheirAnchoredPositionsWhenTheScreenChanges) {
    // Needed because this test relies on frames, not on a direct Refresh, to carry the new screen
    // size to the canvas.
    engine->AddService(std::make_unique<EventSystem>());
    Canvas* canvas = MakeCanvas("Hud");
    RectTransform* corner =
        AddElement(canvas->transform(), "Corner", {{1, 1}, {1, 1}, {1, 1}, {-20, -40}, {200, 100}});
    RectTransform* strip =
        AddElement(canvas->transform(), "Strip", {{0, 0}, {1, 0}, {.5f, 0}, {0, 30}, {-100, 80}});
    // Runs once at the old size, so that the change below meets a canvas that has already been
    // through a frame.
    Frames(1);

    Screen::SetSize(1080, 2340);
    Frames(1);  // the event system brings the canvas to the new screen at step 5

    EXPECT_NEAR(canvas->scaleFactor(), 1, 1e-5f);
    // One unit is now one pixel: the right edge is at 1080 - 20 and the top at 2340 - 40, and
    // taking off 200 x 100 gives 860, 2200.
    ExpectRect(corner->ScreenRect(), {860, 2200, 200, 100});
    ExpectRect(strip->ScreenRect(), {50, 30, 980, 80});
    EXPECT_NEAR(corner->anchoredPosition().x, -20, 1e-3f);
    EXPECT_NEAR(corner->anchoredPosition().y, -40, 1e-3f);
}

// Anchored positions are the fixed quantity here. When size or anchors change, local positions are
// worked out anew from them, for the element and for children anchored to it.
TEST_F(UiLayout, ChangingTheLayoutKeepsAnchoredPositionsOfTheElementAndItsChildren) {
    Canvas* canvas = MakeCanvas("Hud");
    RectTransform* panel = AddElement(canvas->transform(), "Panel",
                                      {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {50, 60}, {400, 300}});
    // Pinned to the panel's top-right corner.
    RectTransform* badge =
        AddElement(panel->transform(), "Badge", {{1, 1}, {1, 1}, {.5f, .5f}, {-10, -10}, {40, 40}});
    // Half the panel is 200 x 150, and the badge sits 10 units inside that corner on both axes.
    EXPECT_EQ(glm::vec2(badge->transform()->localPosition()), glm::vec2(190, 140));

    // Growing the panel moves its top-right corner to 300, 250 from its centre, and the badge has
    // to follow to 290, 240.
    panel->SetSizeDelta({600, 500});
    // The anchors are apart between these two calls, which stretches the panel for a moment. Once
    // they meet again its size is the size delta alone, so the badge's final place does not depend
    // on that step.
    panel->SetAnchorMin({0, 0});
    panel->SetAnchorMax({0, 0});

    EXPECT_NEAR(panel->anchoredPosition().x, 50, 1e-3f);
    EXPECT_NEAR(panel->anchoredPosition().y, 60, 1e-3f);
    EXPECT_EQ(badge->anchoredPosition(), glm::vec2(-10, -10));
    EXPECT_EQ(glm::vec2(badge->transform()->localPosition()), glm::vec2(290, 240));
    // Anchored at the canvas's bottom-left corner now: the panel's centre is 50, 60 units from it.
    EXPECT_EQ(glm::vec2(panel->transform()->localPosition()), glm::vec2(-540 + 50, -960 + 60));
}

TEST_F(UiLayout, MovingTheTransformMovesTheAnchoredPositionInScreenPixels) {
    Canvas* canvas = MakeCanvas("Hud");
    RectTransform* icon = AddElement(canvas->transform(), "Icon",
                                     {{1, 1}, {1, 1}, {.5f, .5f}, {-100, -100}, {50, 50}});
    // World x, y under an overlay canvas are pixels: the icon's centre is (540 - 100) * 0.5 px
    // right of the screen centre.
    EXPECT_EQ(glm::vec2(icon->transform()->position()), glm::vec2(270 + 220, 480 + 430));

    // Going the other way, from transform to layout: the screen centre is 270, 480 pixels from the
    // top-right anchor, which is 540, 960 units.
    icon->transform()->SetPosition({270, 480, 0});
    EXPECT_NEAR(icon->anchoredPosition().x, -540, 1e-3f);
    EXPECT_NEAR(icon->anchoredPosition().y, -960, 1e-3f);

    // Only x and y are measured from the anchor, at 540, 960 from the canvas centre; z goes
    // straight into the local position.
    icon->SetAnchoredPosition3D({10, 20, 7});
    EXPECT_EQ(icon->transform()->localPosition(), glm::vec3(540 + 10, 960 + 20, 7));
    EXPECT_EQ(icon->anchoredPosition3D(), glm::vec3(10, 20, 7));
}

// The hit test has to follow the element's rotation and scale; a box drawn around it on the screen
// would give wrong answers.
TEST_F(UiLayout, ATurnedOrScaledElementCoversItsTransformedRectangle) {
    Canvas* canvas = MakeCanvas("Hud");
    RectTransform* bar = AddElement(canvas->transform(), "Bar",
                                    {{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 20}});
    const glm::vec2 centre{270, 480};
    const glm::vec2 alongBar{40, 0};  // 80 units: inside the bar's half length of 100
    EXPECT_TRUE(bar->ContainsScreenPoint(centre + alongBar));

    // At 45 degrees the point 40 pixels to the right lies about 28 pixels off the bar's axis, far
    // more than its half thickness of 5. The point 28, 28 is on the axis, about 39.6 pixels out,
    // and within the half length of 50.
    bar->transform()->SetLocalEulerAngles({0, 0, 45});
    EXPECT_TRUE(bar->ContainsScreenPoint(centre));
    EXPECT_FALSE(bar->ContainsScreenPoint(centre + alongBar));
    EXPECT_TRUE(bar->ContainsScreenPoint(centre + glm::vec2(28, 28)));

    // A zero scale leaves no area and cannot be inverted, so even the exact centre has to count as
    // outside.
    bar->transform()->SetLocalScale(glm::vec3(0));
    EXPECT_FALSE(bar->ContainsScreenPoint(centre));
}

TEST_F(UiLayout, AWorldSpaceCanvasLaysOutInItsObjectsLocalSpace) {
    Canvas* canvas = MakeCanvas("Bubble", 0, Canvas::RenderMode::WorldSpace);
    // In world space the size comes from the canvas's own size delta and not from the screen.
    canvas->GetComponent<RectTransform>()->SetSizeDelta({200, 100});
    canvas->transform()->SetLocalPosition({5, 2, 3});
    canvas->transform()->SetLocalScale(glm::vec3(0.01f));
    RectTransform* fill =
        AddElement(canvas->transform(), "Fill", {{0, 0}, {1, 1}, {0, .5f}, {0, 0}, {0, 0}});
    // Called after the transform is set, to show that Refresh leaves the position alone here,
    // though it places an overlay canvas at the screen centre.
    canvas->Refresh();

    EXPECT_EQ(canvas->scaleFactor(), 1);
    EXPECT_EQ(canvas->size(), glm::vec2(200, 100));
    EXPECT_EQ(canvas->transform()->localPosition(), glm::vec3(5, 2, 3));
    // The pivot is in the middle of the left edge, so x starts at 0 while y runs from -50 to 50.
    ExpectRect(fill->rect(), {0, -50, 200, 100});
    // Corner 0 is the bottom left and corner 2 the top right. At 0.01 per unit the canvas is 2 x 1
    // around 5, 2, which gives 4, 1.5 and 6, 2.5.
    const auto corners = fill->GetWorldCorners();
    EXPECT_NEAR(corners[0].x, 4, 1e-5f);  // the fill's pivot is the canvas's left edge centre
    EXPECT_NEAR(corners[0].y, 1.5f, 1e-5f);
    EXPECT_NEAR(corners[2].x, 6, 1e-5f);
    EXPECT_NEAR(corners[2].y, 2.5f, 1e-5f);
}

TEST_F(UiLayout, ContentSetsTheLayoutThroughTheSettersAndDumpsItLive) {
    // The icon's z of 5 comes from the object's plain position, while its x and y come from the
    // anchored position.
    AddTemplate("Panel", R"({"name": "Panel",
        "components": [{"type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
                        "pivot": [1, 1], "sizeDelta": [300, 200], "anchoredPosition": [-20, -40]}],
        "children": [{"name": "Icon", "position": [0, 0, 5],
            "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
                            "pivot": [0, 0], "anchoredPosition": [10, 10],
                            "sizeDelta": [50, 50]}]}]})");
    // The path "." means the root of the nested template. Only the size delta is replaced, by 400
    // x 300; the panel's anchors, pivot and position stay as its own template gives them.
    const Template& hud = AddTemplate("Hud", R"({"name": "Hud",
        "components": [{"type": "RectTransform"},
                       {"type": "Canvas", "referenceResolution": [540, 960]}],
        "children": [{"template": "Panel",
                      "overrides": {".": {"RectTransform": {"sizeDelta": [400, 300]}}}}]})");
    GameObject* root = Instantiate(hud);

    // Reference 540 x 960 on a 540 x 960 screen: one unit is one pixel.
    auto* panel = root->transform()->Find("Panel")->gameObject()->GetComponent<RectTransform>();
    auto* icon = panel->transform()->Find("Icon")->gameObject()->GetComponent<RectTransform>();
    // From the top-right corner, step in by the offset of 20, 40 and then by the overridden size.
    // The icon starts 10, 10 from the panel's bottom-left corner.
    ExpectRect(panel->ScreenRect(), {540 - 20 - 400, 960 - 40 - 300, 400, 300});
    ExpectRect(icon->ScreenRect(), {540 - 20 - 400 + 10, 960 - 40 - 300 + 10, 50, 50});
    // Laying out x and y must not flatten the depth that the content set.
    EXPECT_EQ(icon->transform()->localPosition().z, 5);

    const FieldTable& fields = ComponentRegistry::Instance().Find(typeid(RectTransform))->fields;
    // Moves the object behind the layout's back. The dump must work the anchored position out from
    // where the object is now, -20 - 10 = -30, and not repeat the value that was loaded.
    panel->transform()->SetLocalPosition(panel->transform()->localPosition() - glm::vec3(10, 0, 0));
    EXPECT_EQ(fields.Dump(panel)["anchoredPosition"], Json::parse("[-30.0, -40.0]"));
    EXPECT_EQ(fields.Dump(panel)["sizeDelta"], Json::parse("[400.0, 300.0]"));
}

}  // namespace
