/*
 * Tests the two bars over a customer: the waiting bar, which drains, angers and then leaves, and
 * the service bar, which fills and reports once. Each test builds a bar on a filled image, starts
 * it with UpdateBar and its callbacks, and steps the engine to measure when they are called.
 * Expected times follow from the speed, the share of the bar per second. A last test checks the
 * colour conversion on which the hue checks rest.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "customers/Bar_Customer_Barber.h"
#include "customers/Bar_Customer_Wait.h"
#include "platform/core/MathUtil.h"
#include "platform/ui/Image.h"
#include "support/EngineFixture.h"

namespace {

class BarsTest : public EngineFixture {
protected:
    // Awake is called by hand once the image and speed are set, so a bar is ready, with its
    // starting hue, when this returns.
    template <class Bar>
    Bar* Make(float speed, glm::vec4 color = {0.2f, 0.8f, 0.3f, 1}) {
        GameObject* object = engine->scene.CreateObject("Bar");
        Image* image = object->AddComponent<Image>();
        image->type = Image::Type::Filled;
        image->color = color;
        Bar* bar = object->AddComponent<Bar>();
        bar->fillImage = image;
        bar->speed = speed;
        bar->Awake();
        return bar;
    }
    // Runs frames until `done()` or `limit` seconds; the game time that took.
    template <class Done>
    double TimeUntil(Done done, double limit = 30) {
        // Measured in steps of a sixtieth of a second, so the 0.05 s tolerances allow about three
        // frames. If done() stays false, the result is about the limit, which then fails the
        // comparison.
        const double start = engine->clock.time;
        while (!done() && engine->clock.time - start < limit) engine->Frame(1.0 / 60.0);
        return engine->clock.time - start;
    }
};

// At 0.1 per second the bar is down to 0.6 after 4 s and to 0.01 after 9.9 s, where it counts as
// empty.
TEST_F(BarsTest, PatienceAngersOnceAtSixTenthsThenLeavesAndHides) {
    Bar_Customer_Wait* bar = Make<Bar_Customer_Wait>(0.1f);
    const float hue = bar->startColor_H;
    int angry = 0;
    bool left = false;
    bar->UpdateBar([&] { left = true; }, [&] { ++angry; });
    const double angerAt = TimeUntil([&] { return angry > 0; });
    EXPECT_NEAR(angerAt, 4.0, 0.05);
    // The second measurement starts at the anger, so the two are added to get the time since the
    // start.
    const double leaveAt = angerAt + TimeUntil([&] { return left; });
    EXPECT_NEAR(leaveAt, 9.9, 0.05);
    EXPECT_EQ(angry, 1);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_TRUE(bar->isFirst);
    // e^-0.99 is about 0.37, just under the 0.4 allowed.
    EXPECT_LT(bar->startColor_H, 0.4f * hue)
        << "the hue decays towards red, by e^-0.99 over the drain";
}

TEST_F(BarsTest, OneLongFrameAngersThenLeavesInThatOrder) {
    Bar_Customer_Wait* bar = Make<Bar_Customer_Wait>(20);
    Frames(1, 0.05);  // the drain's first step reads this frame's duration: a whole bar's worth
    std::vector<std::string> calls;
    bar->UpdateBar([&] { calls.push_back("leave"); }, [&] { calls.push_back("anger"); });
    // No frame runs after UpdateBar, so both callbacks must have come within that call.
    EXPECT_EQ(calls, (std::vector<std::string>{"anger", "leave"}));
    EXPECT_FALSE(bar->gameObject()->activeSelf());
}

TEST_F(BarsTest, AHiddenPatienceBarStopsAndKeepsItsFill) {
    Bar_Customer_Wait* bar = Make<Bar_Customer_Wait>(0.1f);
    bool called = false;
    bar->UpdateBar([&] { called = true; }, [&] { called = true; });
    RunFor(2);
    bar->gameObject()->SetActive(false);
    const float kept = bar->fillImage->fillAmount();
    bar->gameObject()->SetActive(true);
    // The remaining 0.8 would drain in 8 s, so 10 s is enough to show a bar that went on after
    // being shown again.
    RunFor(10);
    EXPECT_FALSE(called);
    EXPECT_EQ(bar->fillImage->fillAmount(), kept);
    EXPECT_NEAR(kept, 0.8f, 0.01f);
}

TEST_F(BarsTest, PatienceKeepsSaturationAndBrightnessWhileTheHueDrains) {
    const glm::vec4 start{0.2f, 0.8f, 0.3f, 1};
    Bar_Customer_Wait* bar = Make<Bar_Customer_Wait>(0.1f, start);
    const glm::vec3 before = MathUtil::RGBToHSV(glm::vec3(start));
    // Three seconds leave the bar near 0.7, above the anger mark, so neither null callback comes
    // due.
    bar->UpdateBar(nullptr, nullptr);
    RunFor(3);
    const glm::vec3 after = MathUtil::RGBToHSV(glm::vec3(bar->fillImage->color));
    EXPECT_LT(after.x, before.x);
    EXPECT_NEAR(after.y, before.y, 1e-3);
    EXPECT_NEAR(after.z, before.z, 1e-3);
}

TEST_F(BarsTest, ServiceBarFillsThenReportsOnceAndHides) {
    Bar_Customer_Barber* bar = Make<Bar_Customer_Barber>(0.2f);
    EXPECT_EQ(bar->fillImage->fillAmount(), 0);
    int done = 0;
    bar->UpdateBar([&] { ++done; });
    // Full counts from 0.99: at 0.2 per second that is 4.95 s.
    EXPECT_NEAR(TimeUntil([&] { return done > 0; }), 4.95, 0.05);
    // Another second gives a repeated report the time to show.
    RunFor(1);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(bar->gameObject()->activeSelf());
    EXPECT_GE(bar->fillImage->fillAmount(), 0.99f);
}

TEST_F(BarsTest, AStillBarNeverChanges) {
    Bar_Customer_Barber* bar = Make<Bar_Customer_Barber>(0);
    bool done = false;
    bar->UpdateBar([&] { done = true; });
    RunFor(5);
    EXPECT_FALSE(done);
    EXPECT_EQ(bar->fillImage->fillAmount(), 0);
    EXPECT_TRUE(bar->gameObject()->activeSelf());
}

TEST(ColorConversion, HueSaturationValueRoundTrip) {
    // The grey has no hue of its own, so its round trip rests on saturation 0 and the value alone.
    for (const glm::vec3 rgb :
         {glm::vec3(1, 0, 0), glm::vec3(0.2f, 0.8f, 0.3f), glm::vec3(0.1f, 0.2f, 0.9f),
          glm::vec3(0.5f), glm::vec3(0.9f, 0.1f, 0.6f)}) {
        const glm::vec3 back = MathUtil::HSVToRGB(MathUtil::RGBToHSV(rgb));
        EXPECT_NEAR(glm::distance(back, rgb), 0, 1e-5) << rgb.r << " " << rgb.g << " " << rgb.b;
    }
    // Hue runs from 0 to 1 and not in degrees, so green, at 120 of 360, is a third.
    EXPECT_NEAR(MathUtil::RGBToHSV({0, 1, 0}).x, 1.0f / 3, 1e-6);
}

}  // namespace
