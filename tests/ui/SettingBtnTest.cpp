/*
 * Plays the settings popup of the real main scene through taps and checks what it shows, what it
 * stores and what it keeps from the shop behind it. SettingsOnScreen turns scene paths into tap
 * points and reads back the cover, the panel, the switches and the stored values. Derived suites
 * vary the way of closing, the switch, the surface tapped and the screen size. Start has to run
 * before any path is looked up, and Open waits until the panel has settled, so that later taps
 * meet elements at rest.
 */
#include "ui/SettingBtn.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "framework/FuncManager.h"
#include "framework/NameCode.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "support/ShopFixture.h"
#include "ui/AudioManager.h"
#include "ui/SettingsPopup.h"
#include "ui/VibratorManager.h"

namespace {

// Each path extends an earlier one, so the order of these definitions matters: constants in one
// source file are initialised from top to bottom.
const std::string kButton = "Canvas/SettingBtn";
const std::string kCover = kButton + "/Backdrop";
const std::string kPanel = kCover + "/Panel";
const std::string kCard = kPanel + "/Card";
const std::string kClose = kPanel + "/Close";
const std::string kSound = kPanel + "/S-On-OFF";
const std::string kVibration = kPanel + "/V-On-OFF";

// Frames enough for the panel, or a knob, to finish moving.
constexpr int kSettleFrames = static_cast<int>(SettingsPopup::kSeconds / (1.0 / 60)) + 4;

// The real main scene, played through taps on screen points.
class SettingsOnScreen : public ShopFixture {
protected:
    void TearDown() override {
        ShopFixture::TearDown();
        // The screen size is static state that outlives a test, so a size set by one case would
        // otherwise carry over into the next.
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }

    using ShopFixture::Tap;
    // The press, the release and one frame more, on the middle of the element at `path`.
    void Tap(const std::string& path) {
        // The inner Tap takes a point; the using-declaration keeps that base overload visible
        // beside this one. The middle is worked out at the moment of the tap, so an element that
        // has moved is hit where it is now.
        Tap(Rect(path).ScreenRect().center());
        Frames(1);
    }
    void Open() {
        Tap(kButton);
        Frames(kSettleFrames);
    }
    // Neither lookup is checked: the path must name an existing object with a RectTransform.
    RectTransform& Rect(const std::string& path) {
        return *Object(path)->GetComponent<RectTransform>();
    }
    // Remains true during the closing fade, so it tells whether the cover is still there, not
    // whether the panel counts as open; SettingBtn's isShow tells that.
    bool Shown() { return Object(kCover)->activeInHierarchy(); }
    float CoverAlpha() { return Object(kCover)->GetComponent<Image>()->color.a; }
    float PanelScale() { return Object(kPanel)->transform()->localScale().x; }
    SettingBtn& Settings() { return *Object(kButton)->GetComponent<SettingBtn>(); }

    // What a switch shows: its picture, where its knob rests and the colour of its track.
    std::string Picture(const std::string& row) {
        return Object(row + "/Icon")->GetComponent<Image>()->sprite;
    }
    // The sign is what matters to the tests: positive is right of the knob's anchor, negative left
    // of it.
    float Knob(const std::string& row) { return Rect(row + "/Track/Knob").anchoredPosition().x; }
    glm::vec3 Track(const std::string& row) {
        // Converting to three components drops the alpha, so only the hue of the track is
        // compared.
        return Object(row + "/Track")->GetComponent<Image>()->color;
    }
    // Gives -1 for a key that was never stored, which is neither of the switch values 0 and 1.
    int Stored(const std::string& key) { return engine().settings().GetInt(key, -1); }

    // The first customer ready to be served, or null. It does not let time pass, so the tests poll
    // it through RunUntil.
    CustomerController* Waiting() {
        for (CustomerController* customer : Customers())
            if (customer->CanBeServed()) return customer;
        return nullptr;
    }
};

TEST_F(SettingsOnScreen, AFreshInstallShowsBothSwitchesOnAndThePanelClosed) {
    Start();
    EXPECT_FALSE(Shown());
    EXPECT_EQ(Picture(kSound), "sound_on");
    EXPECT_EQ(Picture(kVibration), "vibration_on");
    EXPECT_GT(Knob(kSound), 0) << "an on switch has its knob at the right";
    EXPECT_GT(Knob(kVibration), 0);
    // Both switches are on, so their tracks must share one colour.
    EXPECT_EQ(Track(kSound), Track(kVibration));
}

// One way of closing the panel. A path takes precedence, and `point` is read only when the path is
// empty.
struct CloseCase {
    const char* name;
    // Where the closing tap lands, on a screen of the default size.
    std::string path;  // the middle of this element; empty: `point`
    glm::vec2 point{0.0f};
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class ClosingThePanel : public SettingsOnScreen, public ::testing::WithParamInterface<CloseCase> {};

// With the shop paused, as the panel and its dim screen run on unscaled time.
TEST_P(ClosingThePanel, OpensAndClosesWithAShortScaleAndFadeWhileTheShopIsPaused) {
    Start();
    Time::SetTimeScale(0);
    Tap(kButton);
    EXPECT_TRUE(Settings().isShow);
    ASSERT_TRUE(Shown());
    // Five frames land in the middle of the movement. The lower limits show that it has begun, and
    // the upper ones, 0.6 and 1, are the resting values checked after it settles.
    Frames(5);
    EXPECT_GT(CoverAlpha(), 0.0f);
    EXPECT_LT(CoverAlpha(), 0.6f) << "fading in";
    EXPECT_GT(PanelScale(), 0.85f);
    EXPECT_LT(PanelScale(), 1.0f) << "growing";
    Frames(kSettleFrames);
    EXPECT_FLOAT_EQ(CoverAlpha(), 0.6f);
    EXPECT_FLOAT_EQ(PanelScale(), 1.0f);

    if (GetParam().path.empty()) {
        Tap(GetParam().point);
        // The overload for a point lacks the extra frame that the one for a path adds, so both
        // branches end equally late.
        Frames(1);
    } else {
        Tap(GetParam().path);
    }
    // The flag flips with the tap itself, while the cover remains active until the fade has run
    // out.
    EXPECT_FALSE(Settings().isShow);
    EXPECT_TRUE(Shown()) << "still fading out";
    // A closing panel lets taps through at once: the settings button opens it again.
    Tap(kButton);
    EXPECT_TRUE(Settings().isShow);
    // A second reversal before anything has settled. The last tap has to win, so the cover is gone
    // once the frames have passed.
    Tap(kButton);
    EXPECT_FALSE(Settings().isShow);
    Frames(kSettleFrames);
    EXPECT_FALSE(Shown());
    // The static time scale is set back, so the final opening also covers the popup on a running
    // clock.
    Time::SetTimeScale(1);
    Open();
    EXPECT_TRUE(Shown()) << "and opens again";
}

// The case's name becomes part of the test's name, so it may hold only letters, digits and
// underscores and must be unique in the table.
INSTANTIATE_TEST_SUITE_P(Table, ClosingThePanel,
                         ::testing::Values(CloseCase{"TheSettingsButtonAgain", kButton},
                                           CloseCase{"TheCloseButton", kClose},
                                           CloseCase{"TheDimScreenBesideThePanel", "", {20, 20}}),
                         [](const auto& info) { return std::string(info.param.name); });

// `row` is the scene path of the switch, `key` the setting it stores, and the two pictures are the
// sprites expected in each state.
struct SwitchCase {
    const char* name;
    std::string row;
    std::string key;
    std::string offPicture, onPicture;
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

class FlippingASwitch : public SettingsOnScreen,
                        public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(FlippingASwitch, StoresItAndShowsItByPictureKnobAndColour) {
    const SwitchCase& c = GetParam();
    Start();
    Open();
    // The colour of an on switch is read from the screen, not written down here. That relies on a
    // fresh install starting with both switches on.
    const glm::vec3 onTrack = Track(c.row);
    Tap(c.row);
    Frames(kSettleFrames);
    EXPECT_EQ(Stored(c.key), 0);
    EXPECT_EQ(Picture(c.row), c.offPicture);
    EXPECT_LT(Knob(c.row), 0) << "an off switch has its knob at the left";
    EXPECT_NE(Track(c.row), onTrack);
    EXPECT_TRUE(Shown()) << "a switch leaves the panel open";

    // The second tap must undo every effect of the first, down to the exact track colour.
    Tap(c.row);
    Frames(kSettleFrames);
    EXPECT_EQ(Stored(c.key), 1);
    EXPECT_EQ(Picture(c.row), c.onPicture);
    EXPECT_GT(Knob(c.row), 0);
    EXPECT_EQ(Track(c.row), onTrack);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FlippingASwitch,
    ::testing::Values(SwitchCase{"Sound", kSound, NameCode::PreSound, "sound_off", "sound_on"},
                      SwitchCase{"Vibration", kVibration, NameCode::PreVibrator, "vibration_off",
                                 "vibration_on"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsOnScreen, TheSwitchesMuteAndDriveTheVibrationAndSurviveARestart) {
    Start();
    Open();
    Tap(kSound);
    EXPECT_EQ(Stored(NameCode::PreSound), 0);
    // Every source has to be silent, not just the one with the music.
    for (const auto& source : FuncManager::GetManager<AudioManager>()->audioSources)
        EXPECT_EQ(source->volume, 0.0f);

    Tap(kVibration);
    EXPECT_EQ(Stored(NameCode::PreVibrator), 0);
    // The choice is held under two keys: the switch's own and the one VibratorManager consults.
    // Both must follow a tap, or the picture and the phone would disagree.
    EXPECT_EQ(Stored(VibratorManager::kEnableKey), 0) << "the switch drives the vibration gate";
    EXPECT_FALSE(VibratorManager::VibratorEnable());

    Start();  // a new game on the same data directory
    // The stored zeros must now show in the pictures and knobs of a newly started scene, before
    // anything is tapped.
    EXPECT_EQ(Picture(kSound), "sound_off");
    EXPECT_EQ(Picture(kVibration), "vibration_off");
    EXPECT_LT(Knob(kSound), 0);
    EXPECT_LT(Knob(kVibration), 0);
    EXPECT_FALSE(VibratorManager::VibratorEnable());
    Open();
    Tap(kSound);
    Tap(kVibration);
    EXPECT_EQ(Stored(NameCode::PreSound), 1);
    EXPECT_EQ(Stored(NameCode::PreVibrator), 1);
    EXPECT_TRUE(VibratorManager::VibratorEnable());
    const AudioManager& audio = *FuncManager::GetManager<AudioManager>();
    // The two lists run in parallel: source i belongs to level i. The check fails if unmuting puts
    // one common volume on all sources.
    for (size_t i = 0; i < audio.audioSources.size(); ++i)
        EXPECT_EQ(audio.audioSources[i]->volume, audio.audioLevels[i]) << "back at its level";
}

enum class Target { WaitingCustomer, UnlockPad };
enum class Surface { Panel, DimScreen };

// Pairs something in the shop that a tap could reach with the part of the popup lying over it.
struct ShieldCase {
    const char* name;
    Target target;
    Surface surface;
};

void PrintTo(const ShieldCase& c, std::ostream* out) { *out << c.name; }

class TapsOnTheOpenPanel : public SettingsOnScreen,
                           public ::testing::WithParamInterface<ShieldCase> {
protected:
    // Puts the panel so that `point` falls on a bare spot of its card, or beside the panel.
    void PlacePanel(glm::vec2 point, Surface surface) {
        Transform* panel = Object(kPanel)->transform();
        // The lossy scale includes the growth of the opening panel, so the panel must have settled
        // before it is placed.
        const float pixelsPerUnit = panel->lossyScale().x;
        const glm::vec2 bareSpot = surface == Surface::Panel ? glm::vec2(-330, -265)  // lower left
                                                             : glm::vec2(0, 900);     // below it
        // Shifts the panel so that the chosen spot lands on `point`. At a scale of 0.5 the spot
        // (-330, -265) lies 165 pixels left of the centre and 132.5 below it, so the centre goes
        // to point + (165, 132.5).
        const glm::vec2 centre = point - bareSpot * pixelsPerUnit;
        panel->SetPosition(glm::vec3(centre, panel->position().z));
    }
    // Each target leaves its own trace: paying into the pad takes the account below the 150 the
    // test put there, and tapping a customer makes it the player's current one.
    bool Reached(Target target) {
        if (target == Target::UnlockPad) return GameManager::Instance()->Money() < 150;
        return Player().CurrentCustomer() != nullptr;
    }
};

TEST_P(TapsOnTheOpenPanel, NeverReachTheShopBehindIt) {
    const ShieldCase& c = GetParam();
    Start();
    SetMoney(150);
    // Also guards the next statement, which dereferences Waiting().
    ASSERT_TRUE(RunUntil([&] { return Waiting() != nullptr; }, 12));
    // Worked out once, before the panel opens, and used for both taps, so the two differ only in
    // whether the popup is there.
    const glm::vec2 point =
        c.target == Target::UnlockPad
            ? ScreenPoint(Pad().transform()->position() + glm::vec3(0, 0.2f, 0))
            : ScreenPoint(Waiting()->transform()->position() + glm::vec3(0, 0.9f, 0));

    Open();
    PlacePanel(point, c.surface);
    // Confirms that the intended surface lies on top at this point; otherwise a badly placed panel
    // could let the test pass for the wrong reason.
    const Graphic* under = EventSystem::current().RaycastGraphic(point);
    ASSERT_TRUE(under);
    ASSERT_EQ(under->gameObject()->ScenePath(), c.surface == Surface::Panel ? kCard : kCover);
    Tap(point);
    // Gives a tap that did get through a second to take effect before it is ruled out.
    RunFor(1);
    EXPECT_FALSE(Reached(c.target));
    EXPECT_EQ(Shown(), c.surface == Surface::Panel) << "a tap beside the panel closes it";

    // After a tap on the card the panel is still open and needs closing. After a tap on the dim
    // screen it is closed already, and another press of the button would open it again.
    if (Shown()) Tap(kButton);
    Frames(kSettleFrames);
    // The counter-check: the same point now reaches its target, so the earlier silence came from
    // the popup and not from a tap that missed.
    Tap(point);
    RunFor(1);
    EXPECT_TRUE(Reached(c.target)) << "the same tap with the panel closed";
}

INSTANTIATE_TEST_SUITE_P(
    Table, TapsOnTheOpenPanel,
    ::testing::Values(ShieldCase{"CustomerBehindThePanel", Target::WaitingCustomer, Surface::Panel},
                      ShieldCase{"CustomerBehindTheDimScreen", Target::WaitingCustomer,
                                 Surface::DimScreen},
                      ShieldCase{"PadBehindThePanel", Target::UnlockPad, Surface::Panel},
                      ShieldCase{"PadBehindTheDimScreen", Target::UnlockPad, Surface::DimScreen}),
    [](const auto& info) { return std::string(info.param.name); });

class PanelOnScreens : public SettingsOnScreen, public ::testing::WithParamInterface<glm::ivec2> {};

// The dim screen covers all of it and the panel, its close button too, stays whole on it.
TEST_P(PanelOnScreens, CoversTheScreenAndKeepsThePanelInside) {
    const glm::vec2 screen = GetParam();
    // The size is set before the game starts, so the scene is laid out for it from its first
    // frame.
    Screen::SetSize(GetParam().x, GetParam().y);
    Start();
    Open();
    const RectTransform::Rect cover = Rect(kCover).ScreenRect();
    // The cover may fall half a pixel short through rounding. The parts of the panel below get no
    // such allowance and must lie wholly on the screen.
    EXPECT_LE(cover.x, 0.5f);
    EXPECT_LE(cover.y, 0.5f);
    EXPECT_GE(cover.x + cover.width, screen.x - 0.5f);
    EXPECT_GE(cover.y + cover.height, screen.y - 0.5f);
    for (const std::string& part : {kCard, kClose, kSound, kVibration}) {
        const RectTransform::Rect shown = Rect(part).ScreenRect();
        EXPECT_GE(shown.x, 0) << part;
        EXPECT_GE(shown.y, 0) << part;
        EXPECT_LE(shown.x + shown.width, screen.x) << part;
        EXPECT_LE(shown.y + shown.height, screen.y) << part;
    }
    const glm::vec2 centre = Rect(kCard).ScreenRect().center();
    EXPECT_NEAR(centre.x, screen.x / 2, 1);
    EXPECT_NEAR(centre.y, screen.y / 2, 1);
}

// Portrait screens of different proportions and one landscape screen, where the height is the
// tight side.
INSTANTIATE_TEST_SUITE_P(Table, PanelOnScreens,
                         ::testing::Values(glm::ivec2(540, 960), glm::ivec2(1080, 2400),
                                           glm::ivec2(768, 1024), glm::ivec2(1280, 720)),
                         [](const auto& info) {
                             // Gives names such as 540x960, which use only characters a test name
                             // may contain.
                             return std::to_string(info.param.x) + "x" +
                                    std::to_string(info.param.y);
                         });

}  // namespace
