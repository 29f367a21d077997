/*
 * Tests the developer tools at three levels: the whole game driven by queued key and mouse events,
 * single components built from small JSON templates on a bare engine, and the game's binary run as
 * a child process. A typical case presses something, steps the frames that carry it and reads the
 * effect back from the settings store, the captured log, the time scale or a text. The log switch,
 * the application paths and the screen size outlive a test, so the fixtures whose tests set them
 * directly put them back in TearDown.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "economy/GameManager.h"
#include "framework/FuncManager.h"
#include "framework/NameCode.h"
#include "levels/LevelManager.h"
#include "platform/core/Application.h"
#include "platform/core/Routine.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/nav/Seeker.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "support/CaseName.h"
#include "support/DevGameFixture.h"
#include "support/EngineFixture.h"
#include "support/RunBinary.h"
#include "support/ScriptedInputFixture.h"
#include "support/TempDir.h"
#include "tools/ContextMemuDemo.h"
#include "tools/ScreenShot.h"
#include "ui/AudioManager.h"
#include "ui/UIManager.h"
#include "ui/VibratorManager.h"

namespace {

// Button 2 is the middle one here. The headless test and the run without --dev share this event.
const InputEvent kMiddleClick = InputEvent::MouseDown({20, 20}, 2);

using StoreContents = std::vector<std::pair<std::string, SettingsStore::Value>>;
// Flattens the store into key and value pairs, so two snapshots compare with == and an added,
// removed or changed key shows.
StoreContents Contents(const SettingsStore& store) {
    StoreContents out;
    for (const SettingsStore::Entry& entry : store.List()) out.emplace_back(entry.key, entry.value);
    return out;
}

// rfind from position 0 can match only at the very start, which makes it a prefix test.
bool AnyLineStartsWith(const MemoryLogSink& log, const std::string& prefix) {
    return std::any_of(log.lines.begin(), log.lines.end(),
                       [&prefix](const std::string& line) { return line.rfind(prefix, 0) == 0; });
}

// --- The debug keys in the real game --------------------------------------------------------

class DevKeys : public DevGameFixture {};

// Three runs share one data directory: the first seeds it, the second reads the seed and wipes it,
// and the third, without the tools, shows what an empty store leads to.
TEST_F(DevKeys, DWipesEverySavedKeyAndTheNextRunBeginsFresh) {
    StartGame(true);
    SettingsStore& seeded = engine().settings();
    seeded.SetInt(NameCode::LevelNum, 2);
    seeded.SetInt(NameCode::TotalMoney, 500);
    // The switches are seeded with 0 because a fresh game has them at 1, so a key that survived
    // the wipe would show in the last run.
    seeded.SetInt(NameCode::PreSound, 0);
    seeded.SetInt(NameCode::PreVibrator, 0);
    seeded.SetInt(VibratorManager::kEnableKey, 0);
    // The seeding game is gone by the time this one is built, so the values can reach it only
    // through the store.
    StartGame(true);
    ASSERT_EQ(LevelManager::Instance()->CurrentLevel()->name, "Level02")
        << "the seeded progress is read";
    ASSERT_EQ(GameManager::Instance()->Money(), 500);

    Press(KeyCode::D);
    EXPECT_TRUE(log->Contains("DeleteAll:------------------------------------"));
    EXPECT_TRUE(engine().settings().List().empty());
    EXPECT_EQ(GameManager::Instance()->Money(), 500)
        << "the running game keeps what it already read";

    // Ending the second run must not write the 500 it still holds back to the store, or the money
    // below would not be 0.
    StartGame(false);
    EXPECT_EQ(LevelManager::Instance()->CurrentLevel()->name, "Level01");
    EXPECT_EQ(GameManager::Instance()->Money(), 0);
    EXPECT_EQ(UIManager::instance->money->text, "0");
    EXPECT_EQ(FuncManager::GetManager<AudioManager>()->soundSwitch(), 1);
    EXPECT_EQ(FuncManager::GetManager<AudioManager>()->vibratorSwitch(), 1);
    EXPECT_TRUE(VibratorManager::VibratorEnable());
}

// The stored total is checked before the counter has had its time to run: the sum is saved at
// once, while the shown text follows over kCountSeconds.
TEST_F(DevKeys, QAddsTwoThousandAtOnceAndStoresIt) {
    StartGame(true);
    GameManager::Instance()->UpdateMoney(35);
    Press(KeyCode::Q);
    EXPECT_EQ(GameManager::Instance()->Money(), 2035);
    // The default of -1 differs from the expected total, so a missing key cannot pass for a stored
    // one.
    EXPECT_EQ(engine().settings().GetInt(NameCode::TotalMoney, -1), 2035);
    RunFor(UIManager::kCountSeconds);  // the counter counts up to it
    EXPECT_EQ(UIManager::instance->money->text, "2035");
    Press(KeyCode::Q);
    EXPECT_EQ(engine().settings().GetInt(NameCode::TotalMoney, -1), 4035);
}

// Something driven by game time: a routine waiting half a second and a one-second move.
class GameTimeProbe final : public Behaviour {
public:
    // Set only once the half-second wait is over, so it stays false for as long as the routine is
    // held.
    bool waited = false;

    void Start() override {
        StartCoroutine(WaitHalfASecond());
        Tweens::MoveX(transform(), 10, 1.0f);
    }

private:
    Routine WaitHalfASecond() {
        co_await WaitForSeconds(0.5);
        waited = true;
    }
};

// The parameter is the ScreenShot component's usingSingleScreenShot flag; the pause and resume
// keys must work with it on and off.
class PauseKeys : public DevGameFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(PauseKeys, SpaceStopsGameTimeAndAResumesIt) {
    StartGame(true);
    Find<ScreenShot>("DevTools")->usingSingleScreenShot = GetParam();
    GameObject* object = engine().scene.CreateObject("Probe");
    auto* probe = object->AddComponent<GameTimeProbe>();
    // These two frames and the two in Press come to about 0.07 s, so the wait and the move are
    // both still under way when time stops.
    Frames(2);

    Press(KeyCode::Space);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // Position and time are read after the pause has taken hold, so a later difference can come
    // only from the frames stepped below.
    const float x = object->transform()->position().x;
    const double time = Time::time();
    // At 1/60 s these are two seconds of frames, twice the length of the move, so both the move
    // and the wait would finish if the frames counted as game time.
    Frames(120);
    EXPECT_EQ(object->transform()->position().x, x) << "the move waits";
    EXPECT_FALSE(probe->waited) << "the routine waits";
    EXPECT_EQ(Time::time(), time);

    Press(KeyCode::A);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    // 1.1 s covers the full one-second move, however little of it ran before the pause.
    RunFor(1.1);
    EXPECT_TRUE(probe->waited);
    EXPECT_FLOAT_EQ(object->transform()->position().x, 10);
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutTheScreenshotButton, PauseKeys, ::testing::Bool(),
                         [](const auto& info) {
                             return info.param ? "ScreenshotOn" : "ScreenshotOff";
                         });

TEST_F(DevKeys, AHeadlessMiddleClickTakesNoPictureAndLeavesTheKeysWorking) {
    StartGame(true);
    Press(kMiddleClick);
    EXPECT_TRUE(log->Contains("Screenshot not taken: nothing is drawn in a run without a window"));
    EXPECT_FALSE(AnyLineStartsWith(*log, "***Screenshot"));
    // Not even the folder may appear, so a refused shot must stop before it makes any directory.
    EXPECT_FALSE(std::filesystem::exists(data / "BarberShop_Screenshot"));
    Press(KeyCode::Space);
    EXPECT_EQ(Time::timeScale(), 0.0f);
}

// An input that a dev run reacts to. `press` holds the press alone, as Press derives the release
// from it, and `name` becomes part of the test's name, so it may hold only letters, digits and
// underscores.
struct KeyCase {
    const char* name;
    InputEvent press;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// KeyCase.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << c.name; }

class KeysWithoutDev : public DevGameFixture, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(KeysWithoutDev, DoNothing) {
    StartGame(false);
    // The objects that carry the tools must be absent, not merely idle.
    ASSERT_EQ(Object("DevTools"), nullptr);
    ASSERT_EQ(Object("DevCanvas"), nullptr);
    // Money and a level are set first, so that a wipe would have something to remove and an
    // addition would change a known sum.
    GameManager::Instance()->UpdateMoney(300);
    engine().settings().SetInt(NameCode::LevelNum, 2);
    // Between 0 and 1, so both the pause and the resume key would change it.
    Time::SetTimeScale(0.5f);
    // Two frames pass before the snapshot, so that a store write caused by the set-up is not
    // blamed on the key.
    Frames(2);
    const StoreContents before = Contents(engine().settings());

    Press(GetParam().press);
    // Two frames beyond those in Press give a delayed effect time to show.
    Frames(2);
    EXPECT_EQ(Contents(engine().settings()), before);
    EXPECT_EQ(GameManager::Instance()->Money(), 300);
    EXPECT_EQ(Time::timeScale(), 0.5f);
    EXPECT_FALSE(AnyLineStartsWith(*log, "DeleteAll"));
    EXPECT_FALSE(AnyLineStartsWith(*log, "***Screenshot"));
    EXPECT_FALSE(AnyLineStartsWith(*log, "Screenshot not taken"));
}

INSTANTIATE_TEST_SUITE_P(Table, KeysWithoutDev,
                         ::testing::Values(KeyCase{"D", InputEvent::KeyDown(KeyCode::D)},
                                           KeyCase{"Q", InputEvent::KeyDown(KeyCode::Q)},
                                           KeyCase{"Space", InputEvent::KeyDown(KeyCode::Space)},
                                           KeyCase{"A", InputEvent::KeyDown(KeyCode::A)},
                                           KeyCase{"MiddleButton", kMiddleClick}),
                         [](const auto& info) { return std::string(info.param.name); });

// The binary runs twice on a copy of the assets that lacks the developer scene. The plain run must
// end with status 0, while the one with --dev must end with status 2, name the file and stop
// before it makes a settings database.
TEST(DevToolsScene, IsNeededOnlyByADevRun) {
    TempDir folder;
    const std::string assets = folder / "assets";
    std::filesystem::copy(BARBERSHOP_ASSETS_DIR, assets, std::filesystem::copy_options::recursive);
    std::filesystem::remove(assets + "/scenes/DevTools.json");
    const std::string run =
        "--headless --seconds 0.1 --fixed-dt 0.02 --assets " + assets + " --data-dir ";

    // `run` ends in "--data-dir ", so each call appends its own folder; the check on
    // dev/settings.db then cannot be upset by a file of the plain run.
    ProcessResult play = RunBinary(run + (folder / "play"));
    EXPECT_EQ(play.status, 0) << play.output;
    ProcessResult dev = RunBinary(run + (folder / "dev") + " --dev");
    EXPECT_EQ(dev.status, 2);
    EXPECT_THAT(dev.output, ::testing::HasSubstr(assets + "/scenes/DevTools.json"));
    EXPECT_THAT(dev.output, ::testing::HasSubstr("the developer tools scene is missing"));
    EXPECT_FALSE(std::filesystem::exists(folder / "dev/settings.db"))
        << "nothing is stored before play";
}

// --- The frame counter --------------------------------------------------------------------------

TEST_F(DevKeys, TheCounterShowsSixtyAtSixtyFramesASecondRefreshedTwiceASecond) {
    StartGame(true);
    Text* text = Find<Text>("DevCanvas/FPSPanel/FPSText");
    ASSERT_NE(text, nullptr);
    // Sixty frames make one second, twice the refresh period, so the text has been filled in by
    // now.
    Frames(60);
    EXPECT_EQ(text->text, "FPS: 60");

    // Clearing the text after each refresh shows when the next one comes.
    text->text.clear();
    std::vector<int> refreshes;
    for (int frame = 1; frame <= 180; ++frame) {
        Frames(1);
        if (text->text.empty()) continue;
        EXPECT_EQ(text->text, "FPS: 60") << "frame " << frame;
        refreshes.push_back(frame);
        text->text.clear();
    }
    // Even if each refresh came after 31 frames, five would fall within the 180: at 31, 62, 93,
    // 124 and 155.
    ASSERT_GE(refreshes.size(), 5u);
    for (size_t i = 1; i < refreshes.size(); ++i) {
        const int gap = refreshes[i] - refreshes[i - 1];
        // Half a second; the sum of float frame times may land one frame later.
        EXPECT_TRUE(gap == 30 || gap == 31)
            << "refresh " << i << " came after " << gap << " frames";
    }
}

// The frame length and the time scale vary separately, so a counter that measured game time would
// fail the row with scale 0.
struct RateCase {
    double dt;
    float timeScale;
    bool isShowFPS;
    const char* shown;  // after the first frame and after two seconds
};

// PrintedCaseName makes the test's name from this text, so it must differ between rows: the hidden
// one becomes 60_fps_at_time_scale_1_hidden, and without the suffix it would clash with the first
// row.
void PrintTo(const RateCase& c, std::ostream* out) {
    *out << 1.0 / c.dt << " fps at time scale " << c.timeScale << (c.isShowFPS ? "" : " hidden");
}

class FrameCounter : public EngineFixture, public ::testing::WithParamInterface<RateCase> {};

TEST_P(FrameCounter, ShowsTheRateOfRealFrames) {
    const RateCase& c = GetParam();
    // The "." in fpsText refers to the object's own Text, the one read back below.
    const std::string json = std::string(R"({"name": "Counter", "components": [{"type": "Text"},
        {"type": "FPS", "fpsText": ".", "updateTimeT": 0.5, "isShowFPS": )") +
                             (c.isShowFPS ? "true" : "false") + "}]}";
    GameObject* counter = Instantiate(AddTemplate("Counter", json));
    Text* text = counter->GetComponent<Text>();
    Time::SetTimeScale(c.timeScale);
    Frames(1, c.dt);  // the counter's first-frame round
    Frames(1, c.dt);
    EXPECT_EQ(text->text, c.shown) << "the first counted frame already shows a value";
    // Two seconds at whatever rate the case has, such as 8 frames at 0.25 s or about 120 at 1/60
    // s, which spans several refresh periods of 0.5 s.
    Frames(static_cast<int>(2.0 / c.dt), c.dt);
    EXPECT_EQ(text->text, c.shown);
}

INSTANTIATE_TEST_SUITE_P(Table, FrameCounter,
                         ::testing::Values(RateCase{1.0 / 60, 1, true, "FPS: 60"},
                                           RateCase{1.0 / 30, 1, true, "FPS: 30"},
                                           RateCase{1.0 / 144, 1, true, "FPS: 144"},
                                           RateCase{0.25, 1, true, "FPS: 4"},
                                           // Real frames go on while the game is paused.
                                           RateCase{1.0 / 60, 0, true, "FPS: 60"},
                                           RateCase{1.0 / 60, 1, false, ""}),
                         PrintedCaseName());

// --- The other tools, one at a time -------------------------------------------------------------

class ToolsInput : public ScriptedEngineFixture<> {
protected:
    // DebugLogSwitch leaves the log off in one of its runs, and later tests that read captured
    // lines need it on.
    void TearDown() override {
        ScriptedEngineFixture::TearDown();
        Log::SetEnabled(true);
    }
};

class DebugLogSwitch : public ToolsInput, public ::testing::WithParamInterface<bool> {};

TEST_P(DebugLogSwitch, FollowsLogEnabledFromTheFirstFrame) {
    const bool on = GetParam();
    // The opposite state is set first, so the check after one frame shows that the component set
    // the switch and not that it already stood that way.
    Log::SetEnabled(!on);
    Instantiate(AddTemplate(
        "Debug",
        std::string(R"({"name": "Debug", "components": [{"type": "DebugManager", "logEnabled": )") +
            (on ? "true" : "false") + "}]}"));
    Frames(1);
    EXPECT_EQ(Log::Enabled(), on);
    // Lines from start-up are dropped, so what is found below comes from the key press.
    log->Clear();
    Press(KeyCode::D);
    EXPECT_EQ(log->Contains("DeleteAll:------------------------------------"), on);
}

INSTANTIATE_TEST_SUITE_P(OnAndOff, DebugLogSwitch, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "LogEnabled" : "LogDisabled");
});

// This engine has no GameManager, so the key ends in an exception. It is reported as a log line
// with the object, the component and the method, and the test goes on to read that line.
TEST_F(ToolsInput, QWithoutAGameManagerIsASetUpErrorThatNamesIt) {
    Instantiate(
        AddTemplate("Debug", R"({"name": "Debug", "components": [{"type": "DebugManager"}]})"));
    Frames(1);
    Press(KeyCode::Q);
    EXPECT_TRUE(log->Contains(
        "Exception in Debug (DebugManager.Update): DebugManager: no GameManager in the scene "
        "to add money to"));
}

struct ProbeCase {
    const char* name;
    // A JSON array, spliced into the Agent template as its component list.
    const char* components;
    const char* error;  // empty: the path is requested
};

void PrintTo(const ProbeCase& c, std::ostream* out) { *out << c.name; }

class PathProbe : public ToolsInput, public ::testing::WithParamInterface<ProbeCase> {};

// With a Seeker and a target the key leaves a request pending. When either is missing, the update
// ends in an exception whose log line says which.
TEST_P(PathProbe, AAsksTheAgentForAPathToTheTarget) {
    const ProbeCase& c = GetParam();
    // The Goal child is there in all the cases, so NoTarget fails for want of the field and not of
    // the object.
    GameObject* agent = Instantiate(
        AddTemplate("Agent", std::string(R"({"name": "Agent", "components": )") + c.components +
                                 R"(, "children": [{"name": "Goal", "position": [3, 0, 4]}]})"));
    Frames(1);
    // The key is queued directly and a single frame follows, where Press would step two, so the
    // request is looked at before a later frame can answer it.
    Scripted().PressKey(KeyCode::A);
    Frames(1);
    Seeker* seeker = agent->GetComponent<Seeker>();
    // An empty text, not a null pointer, marks the case that succeeds, so the first character
    // decides.
    if (*c.error) {
        EXPECT_TRUE(log->Contains(c.error));
        // NoSeeker has none to ask. Where there is one, it must still be idle, as no request may
        // start without a target.
        if (seeker) {
            EXPECT_TRUE(seeker->IsDone());
        }
    } else {
        ASSERT_NE(seeker, nullptr);
        EXPECT_FALSE(seeker->IsDone()) << "a request waits for its answer";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathProbe,
    ::testing::Values(
        ProbeCase{"SeekerAndTarget", R"([{"type": "Seeker"}, {"type": "Test", "target": "Goal"}])",
                  ""},
        ProbeCase{"NoTarget", R"([{"type": "Seeker"}, {"type": "Test"}])",
                  "Exception in Agent (Test.Update): Test on Agent: no target to ask a path to"},
        ProbeCase{"NoSeeker", R"([{"type": "Test", "target": "Goal"}])",
                  "Exception in Agent (Test.Update): Test on Agent: no Seeker on the object"}),
    [](const auto& info) { return std::string(info.param.name); });

// The whole list is compared, so an extra line from building the object or from either call fails
// the test. No frame is stepped, which keeps Update out of it.
TEST_F(ToolsInput, TheLogLinesOfTheDemoCommandAndShowTxt) {
    GameObject* object = Instantiate(AddTemplate(
        "Demo",
        R"({"name": "Demo", "components": [{"type": "ContextMemuDemo"}, {"type": "ScreenShot"}]})"));
    object->GetComponent<ContextMemuDemo>()->Test();
    object->GetComponent<ScreenShot>()->ShowTxt("ready");
    EXPECT_EQ(log->lines, (std::vector<std::string>{"Test", "t---->ready"}));
}

// --- Where screenshots go -----------------------------------------------------------------------

struct FolderCase {
    const char* dataPath;
    int width, height;
    const char* folder;
};

// This also becomes the test's name: /tmp/d/Assets turns into tmp_d_Assets.
void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.dataPath; }

class ScreenshotFolder : public ::testing::TestWithParam<FolderCase> {
protected:
    // The path and the product name go back to what they were, the screen to its default size, so
    // that later tests do not see this case's values.
    void TearDown() override {
        Application::Set(savedPath, savedProduct);
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
    }
    // Both are read while the fixture is constructed, before the test body replaces them.
    const std::string savedPath = Application::dataPath();
    const std::string savedProduct = Application::productName();
};

// The last part of the data path gives way to BarberShop_Screenshot, followed by a folder named
// after the screen size: /tmp/d/Assets at 1080 by 1920 gives
// /tmp/d/BarberShop_Screenshot/1080x1920.
TEST_P(ScreenshotFolder, SitsBesideTheAssetsPartOfTheDataPath) {
    const FolderCase& c = GetParam();
    Application::Set(c.dataPath, "BarberShop");
    Screen::SetSize(c.width, c.height);
    EXPECT_EQ(ScreenShot::Folder(), c.folder);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScreenshotFolder,
    ::testing::Values(FolderCase{"/home/p/barbershop/Assets", 540, 960,
                                 "/home/p/barbershop/BarberShop_Screenshot/540x960"},
                      FolderCase{"/tmp/d/Assets", 1080, 1920,
                                 "/tmp/d/BarberShop_Screenshot/1080x1920"},
                      // Only the data folder's own last part is replaced.
                      FolderCase{"/srv/Assets/run/Assets", 540, 960,
                                 "/srv/Assets/run/BarberShop_Screenshot/540x960"}),
    PrintedCaseName());

// --- Pictures from a drawn frame ----------------------------------------------------------------

class DevScreenshots : public DevWindowFixture {
protected:
    // Put together from the data directory and the current screen size without asking ScreenShot,
    // so that the test can hold ScreenShot::Folder() against it.
    std::string ExpectedFolder() const {
        return data / ("BarberShop_Screenshot/" + std::to_string(Screen::width()) + "x" +
                       std::to_string(Screen::height()));
    }
    std::vector<std::string> Pictures() const {
        std::vector<std::string> names;
        // directory_iterator throws on a folder that does not exist, so a missing one is reported
        // as no pictures.
        if (!std::filesystem::is_directory(ExpectedFolder())) return names;
        for (const auto& entry : std::filesystem::directory_iterator(ExpectedFolder()))
            names.push_back(entry.path().filename().string());
        // A directory is listed in no particular order; sorting makes the result repeatable.
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(DevScreenshots, TwoShotsInARowGetDifferentNamesInTheSameFolder) {
    // A fatal assertion inside a helper ends only that helper; this macro ends the test as well,
    // so nothing below runs on a game that did not start.
    ASSERT_NO_FATAL_FAILURE(StartGame());
    EXPECT_EQ(Application::dataPath(), data / "Assets");
    EXPECT_EQ(ScreenShot::Folder(), ExpectedFolder());
    ASSERT_NO_FATAL_FAILURE(MiddleClick());
    ASSERT_NO_FATAL_FAILURE(MiddleClick());

    const std::vector<std::string> names = Pictures();
    // Had both shots been given the same name, a single file would be left here.
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
    // The screen size, an underscore and lower-case hex digits in groups of 8, 4, 4, 4 and 12, the
    // usual shape of a GUID. The dot before png is escaped, as a bare one would match any
    // character.
    const std::regex form(std::to_string(Screen::width()) + "x" + std::to_string(Screen::height()) +
                          "_[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\.png");
    for (const std::string& name : names) {
        EXPECT_TRUE(std::regex_match(name, form)) << name;
        EXPECT_TRUE(log->Contains("***Screenshot" + name + "***")) << name;
        // A file with the right name could still be empty or cut short; the size check catches
        // that.
        EXPECT_GT(std::filesystem::file_size(ExpectedFolder() + "/" + name), 1000u)
            << "a real picture";
    }
}

}  // namespace
