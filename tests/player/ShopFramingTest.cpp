// The shop's camera on every screen shape: what it fits, and what stays on the screen while the
// game is played at the shapes of today's phones, tablets and windows.

#include "player/ShopFraming.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "customers/WaitArea.h"
#include "economy/NextLevel.h"
#include "economy/UnLocak_Base.h"
#include "platform/core/Screen.h"
#include "platform/render/MeshRenderer.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "stations/Barber_Pos.h"
#include "support/CaseName.h"
#include "support/ShopFixture.h"

namespace {

using View = ShopFraming::View;
using Extent = ShopFraming::Extent;
using Viewport = ShopFraming::Viewport;

Extent Box(glm::vec2 min, glm::vec2 max) {
    Extent extent;
    extent.Add(min);
    extent.Add(max);
    return extent;
}

// True when `extent` lies inside the usable part of `viewport` seen through `view`.
bool Shows(const View& view, const Viewport& viewport, const Extent& extent) {
    // Viewport edges are fractions of the half screen, so they are scaled by the half width and
    // half height in world units. With size 5 and aspect 0.5 the reach is (2.5, 5), and a top of
    // 0.8 puts the upper limit at y = 4.
    const glm::vec2 reach{view.size * viewport.aspect, view.size};
    // A fitted view can touch the extent exactly, where float rounding alone could turn a strict
    // comparison false.
    const float slack = 1e-4f;
    return extent.min.x >= view.center.x + reach.x * viewport.left - slack &&
           extent.max.x <= view.center.x + reach.x * viewport.right + slack &&
           extent.min.y >= view.center.y + reach.y * viewport.bottom - slack &&
           extent.max.y <= view.center.y + reach.y * viewport.top + slack;
}

struct FitCase {
    const char* name;
    Extent extent;
    View expected;
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the namespace
// of FitCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

// A 1:2 portrait screen whose top tenth is the interface bar; the designed view has half
// height 5 around the origin, so it shows x in [-2.5, 2.5] and y in [-5, 4].
class FramingFit : public ::testing::TestWithParam<FitCase> {
protected:
    static constexpr Viewport kPortrait{0.5f, -1, 1, -1, 0.8f};
    static constexpr View kDesigned{{0, 0}, 5};
};

TEST_P(FramingFit, ChangesTheDesignedViewOnlyAsMuchAsTheShopNeeds) {
    const FitCase& c = GetParam();
    const View fitted = ShopFraming::Fit(c.extent, kPortrait, kDesigned);
    EXPECT_NEAR(fitted.size, c.expected.size, 1e-4f);
    EXPECT_NEAR(fitted.center.x, c.expected.center.x, 1e-4f);
    EXPECT_NEAR(fitted.center.y, c.expected.center.y, 1e-4f);
    EXPECT_TRUE(Shows(fitted, kPortrait, c.extent));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FramingFit,
    ::testing::Values(FitCase{"inside the designed view", Box({-2, -4}, {2, 3}), {{0, 0}, 5}},
                      FitCase{"wider than the screen", Box({-4, -1}, {4, 1}), {{0, 0}, 8}},
                      // 2 units too far right: the view slides, keeping its zoom.
                      FitCase{"off to one side", Box({0, -1}, {4.5f, 1}), {{2, 0}, 5}},
                      // Up to 6: above the bar's edge at 4, so the view slides up by 2.
                      FitCase{"under the bar", Box({-1, 0}, {1, 6}), {{0, 2}, 5}},
                      FitCase{"taller than the screen", Box({-1, -10}, {1, 8}), {{0, 0}, 10}}),
    PrintedCaseName());

// Each edge of the visible area is linear in centre and size. While both are mixed with the same
// weight, an edge stays between its two end positions, so an extent shown at both ends is shown in
// between. Easing centre and size separately would lose that guarantee.
TEST(FramingFocus, CentresThePointWithTheShopAndEveryBlendKeepsBothInView) {
    constexpr Viewport viewport{0.5f, -0.9f, 0.9f, -0.9f, 0.7f};
    const Extent shop = Box({-3, -6}, {3, 5});
    const Extent tapped = Box({-2, -5}, {1, 1});
    const View normal = ShopFraming::Fit(shop, viewport, View{{0, 0}, 5});
    Extent withPoint = tapped;
    withPoint.Add({2, 3});
    // withPoint is 8 units tall and the usable part spans 1.6 half heights, so it needs a size of
    // at least 5. Half the normal size is about 3.4 (11 / 1.6 = 6.875 for the whole shop), so here
    // the extent decides the zoom, not the size passed in.
    const View focus = ShopFraming::FocusView(withPoint, viewport, normal.size * 0.5f);
    EXPECT_LT(focus.size, normal.size) << "a focus comes closer than the whole shop";
    for (float weight : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        const View blend{glm::mix(normal.center, focus.center, weight),
                         glm::mix(normal.size, focus.size, weight)};
        EXPECT_TRUE(Shows(blend, viewport, withPoint)) << "at weight " << weight;
    }
}

// --- The real game at every screen shape --------------------------------------------------------

struct Shape {
    int width;
    int height;
};

void PrintTo(const Shape& s, std::ostream* out) { *out << s.width << "x" << s.height; }

class FramingAtEveryShape : public ShopFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // The screen size is static and outlives the test, so it goes back to the default for whatever
    // runs next in this process.
    void TearDown() override {
        ShopFixture::TearDown();
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }

    // Starts a level on its own data directory, so purchases saved in one level don't reach the
    // next. The previous game is dropped first. `level` counts from 1, levelData from 0.
    void StartLevel(int level) {
        game.reset();
        const std::string& dir = levelData[level - 1].path;
        {
            // The inner block ends the store's life before the game opens the same directory. The
            // money is set high so that PlayEveryUnlock can buy pads without earning first.
            auto store = SqliteSettingsStore::Open(dir);
            store->SetInt("LevelNum", level);
            store->SetInt("TotalMoney", 1000000);
        }
        Screen::SetSize(GetParam().width, GetParam().height);
        RunOptions options;
        options.headless = true;
        options.dataDir = dir;
        Start(options);
        Frames(2);
    }

    // Everything a player must see and tap: each waiting slot with a customer standing on it,
    // each open station with what it draws, each unlock pad and the gate while they are out,
    // and every element of the interface; `moment` names the check in a failure.
    void ExpectFramed(const std::string& moment) {
        SCOPED_TRACE(moment);
        // Screen y grows upward here, so the rect's y is the bar's lower edge, which is the
        // ceiling for everything that belongs to the shop.
        const float barBottom =
            Object("Canvas/TopBar")->GetComponent<RectTransform>()->ScreenRect().y;
        // Slots are checked as if occupied, whether or not a customer stands there at this moment.
        for (const WaitArea* slot : engine().scene.FindObjectsOfType<WaitArea>())
            ExpectOnShop(SlotBox(*slot->startPos), slot->gameObject()->name, barBottom);
        for (Barber_Pos* station : engine().scene.FindObjectsOfType<Barber_Pos>())
            ExpectOnShop(DrawnCorners(*station->gameObject()), station->gameObject()->name,
                         barBottom);
        for (UnLocak_Base* pad : engine().scene.FindObjectsOfType<UnLocak_Base>())
            ExpectOnShop(DrawnCorners(*pad->gameObject()), pad->gameObject()->name, barBottom);
        for (NextLevel* gate : engine().scene.FindObjectsOfType<NextLevel>())
            ExpectOnShop(DrawnCorners(*gate->gameObject()), "the gate", barBottom);
        for (const char* panel : {"Canvas/TopBar", "Canvas/MoneyPanel", "Canvas/LevelText",
                                  "Canvas/SettingBtn", "GuideCanvas/TapHint"}) {
            const GameObject* object = FindInLevel(panel);
            if (!object || !object->activeInHierarchy()) continue;
            ExpectOnScreen(object->GetComponent<RectTransform>()->ScreenRect(), panel);
        }
    }

    // Tap every unlock pad the level offers, in the order they come out, checking halfway
    // through each pan, at its hold and after it.
    void PlayEveryUnlock(const std::string& level) {
        // Pads are looked up anew on each pass because buying one can bring out the next. The
        // normal end is an empty list; the bound of 8 stops the loop should pads keep appearing.
        for (int step = 0; step < 8; ++step) {
            std::vector<UnLocak_Base*> pads = engine().scene.FindObjectsOfType<UnLocak_Base>();
            if (pads.empty()) break;
            const std::string name = pads.front()->gameObject()->name;
            TapWorld(pads.front()->transform()->position() + glm::vec3(0, 0.2f, 0));
            ASSERT_FALSE(pads.front()->gameObject()->activeInHierarchy()) << name << " not bought";
            // Counted from the tap, the checks fall at about 0.3 s, 0.9 s and 2.4 s. They are tied
            // to the length of the camera's pan and hold, so a change to those timings has to be
            // followed here.
            RunFor(0.3);
            ExpectFramed(level + " panning to " + name);
            RunFor(0.6);
            ExpectFramed(level + " showing " + name);
            RunFor(1.5);
            ExpectFramed(level + " after " + name);
        }
    }

private:
    TempDir levelData[3];

    const GameObject* FindInLevel(const std::string& path) {
        if (GameObject* object = Object(path)) return object;
        for (const char* level : {"Level01/", "Level02/", "Level03/"})
            if (GameObject* object = Object(level + path)) return object;
        return nullptr;
    }

    static std::vector<glm::vec3> SlotBox(const Transform& spot) {
        std::vector<glm::vec3> corners;
        // The box is 0.7 wide and deep and 2.1 tall, with its base on the spot. The offsets are
        // added along world axes, so the spot's rotation and scale play no part.
        const glm::vec3 at = spot.position();
        for (float x : {-0.35f, 0.35f})
            for (float y : {0.0f, 2.1f})
                for (float z : {-0.35f, 0.35f}) corners.push_back(at + glm::vec3(x, y, z));
        return corners;
    }

    // The corners of every mesh drawn under `object` (active ones only).
    static std::vector<glm::vec3> DrawnCorners(const GameObject& object) {
        std::vector<glm::vec3> corners;
        for (const MeshRenderer* renderer : object.GetComponentsInChildren<MeshRenderer>()) {
            const glm::vec3 half = renderer->mesh.size * 0.5f;
            // The three bits of i choose the signs on x, y and z: i = 5 gives (+, -, +).
            // TransformPoint then applies the object's rotation and scale. A box is convex, so
            // checking its eight corners is enough to place the whole of it.
            for (int i = 0; i < 8; ++i) {
                const glm::vec3 sign((i & 1) ? 1.0f : -1.0f, (i & 2) ? 1.0f : -1.0f,
                                     (i & 4) ? 1.0f : -1.0f);
                corners.push_back(renderer->transform()->TransformPoint(sign * half));
            }
        }
        return corners;
    }

    void ExpectOnShop(const std::vector<glm::vec3>& corners, const std::string& what,
                      float barBottom) {
        for (const glm::vec3& corner : corners) {
            const glm::vec2 at = ScreenPoint(corner);
            EXPECT_TRUE(at.x >= 0 && at.x <= GetParam().width && at.y >= 0 && at.y <= barBottom)
                << what << " is drawn at (" << at.x << ", " << at.y << "), off the shop's part of "
                << "the screen (below y " << barBottom << ")";
            // HasFailure looks at the whole test, not at this call, so after a first failure later
            // objects report at most one corner each and the log stays short.
            if (HasFailure()) return;
        }
    }

    void ExpectOnScreen(const RectTransform::Rect& rect, const std::string& what) {
        EXPECT_TRUE(rect.x >= -0.5f && rect.y >= -0.5f &&
                    rect.x + rect.width <= GetParam().width + 0.5f &&
                    rect.y + rect.height <= GetParam().height + 0.5f)
            << what << " spans (" << rect.x << ", " << rect.y << ") to (" << rect.x + rect.width
            << ", " << rect.y + rect.height << ")";
    }
};

TEST_P(FramingAtEveryShape, KeepsTheShopAndTheInterfaceOnScreenThroughEveryLevel) {
    for (int level = 1; level <= 3; ++level) {
        const std::string name = "Level0" + std::to_string(level);
        StartLevel(level);
        ExpectFramed(name + " at the start");
        PlayEveryUnlock(name);
        ASSERT_FALSE(engine().scene.FindObjectsOfType<NextLevel>().empty()) << name << ": no gate";
        ExpectFramed(name + " with its gate");
        // An ASSERT inside PlayEveryUnlock returns from that helper alone, so the fatal state is
        // read here to keep the remaining levels from running.
        if (HasFatalFailure()) return;
    }
}

// Width over height runs from 0.45 (1080x2400) to about 1.78 (1280x720), so width is scarce at one
// end and height at the other.
INSTANTIATE_TEST_SUITE_P(Shapes, FramingAtEveryShape,
                         ::testing::Values(Shape{540, 960}, Shape{1080, 2400}, Shape{768, 1024},
                                           Shape{1280, 720}),
                         PrintedCaseName());

}  // namespace
