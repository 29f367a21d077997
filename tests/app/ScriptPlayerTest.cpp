/*
 * Plays scripts of timed input through a real headless game, and through the built binary, and
 * checks in which frame the commands take effect. The fixture writes the script into a temporary
 * folder, starts a game on it at a fixed step and adds a probe whose Update notes presses,
 * releases and keys with their frame number. The tests step frames and then compare the probe's
 * notes, the log, a state dump or the trace. The trace has to be read last, because reading it
 * ends the game.
 */
#include "app/ScriptPlayer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "framework/NameCode.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/RectTransform.h"
#include "support/GameFixture.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

// Both the game's fixed step and the step the tests pass to Frames, so expected frames can be
// worked out by hand: 0.1 s is 5 frames.
constexpr double kDt = 0.02;

// Writes down what Update sees: "<frame> down", "<frame> up", "<frame> <key>", and with
// `castRays` the name of the collider a ray through each press meets ("<frame> hit <name>").
class InputProbe final : public Behaviour {
public:
    std::vector<std::string> seen;
    // One position for each "down" in `seen`, in the same order.
    std::vector<glm::vec2> presses;
    // Off unless a test asks, so the timing tables need no "hit" entries.
    bool castRays = false;

    // Entries of one frame come in a fixed order: press, ray hit, release, keys. Expected lists
    // such as "4 up" before "4 A" rely on it, so the order of these checks must stay.
    void Update() override {
        const std::string frame = std::to_string(Time::frameCount());
        if (Input::GetMouseButtonDown(0)) {
            seen.push_back(frame + " down");
            presses.push_back(Input::mousePosition());
            RaycastHit hit;
            // The flag is tested first, so the main camera is not asked for when rays are off.
            if (castRays &&
                Physics::Raycast(Camera::main()->ScreenPointToRay(Input::mousePosition()), hit))
                seen.push_back(frame + " hit " + hit.gameObject()->name);
        }
        if (Input::GetMouseButtonUp(0)) seen.push_back(frame + " up");
        // Just these four keys are watched. A script that presses another one leaves no trace in
        // `seen`, so a new case with a different key needs it added here.
        for (KeyCode key : {KeyCode::A, KeyCode::B, KeyCode::C, KeyCode::Space})
            if (Input::GetKeyDown(key)) seen.push_back(frame + " " + std::string(KeyCodeName(key)));
    }
};

// A file that cannot be opened gives an empty string, which the callers' Json::parse then refuses
// with an exception, failing the test.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The real game with a script, at a fixed frame of 0.02 s; frame 1 is the first one stepped.
class ScriptedGame : public GameFixture {
protected:
    // The script must be on disk before the Game is made, since the constructor already refuses a
    // bad one; the temporary stream closes at the end of its statement. The probe is added after
    // Start and before any frame is stepped, so it sees frame 1.
    void StartScript(const std::string& script, bool traced = false) {
        std::ofstream(data / "play.txt") << script;
        RunOptions options;
        options.headless = true;
        options.dataDir = data.path;
        options.fixedDt = kDt;
        options.scriptFile = data / "play.txt";
        if (traced) options.traceFile = data / "trace.jsonl";
        game = std::make_unique<Game>(options);
        game->Start();
        probe = engine().scene.CreateObject("Probe")->AddComponent<InputProbe>();
    }
    // Where a tap on a UI object is expected to press.
    glm::vec2 CentreOf(const std::string& path) {
        return Find<RectTransform>(path)->ScreenRect().center();
    }
    // Ends the run, so the trace is complete, and reads its lines.
    std::vector<Json> TraceLines() {
        // Nothing that lives in the game, the probe included, may be used after this, so tests
        // take what they need from it beforehand.
        game.reset();
        std::vector<Json> lines;
        std::ifstream in(data / "trace.jsonl");
        for (std::string line; std::getline(in, line);) {
            // Exceptions are off so that a broken line is reported with its text and the remaining
            // lines are still read.
            Json record = Json::parse(line, nullptr, false);
            EXPECT_FALSE(record.is_discarded()) << line;
            // The key is looked for before it is read: on a record that may be changed, operator[]
            // would add a missing key as null.
            EXPECT_TRUE(record.contains("time") && record["time"].is_number()) << line;
            EXPECT_TRUE(record.contains("frame") && record["frame"].is_number_unsigned()) << line;
            lines.push_back(std::move(record));
        }
        return lines;
    }

    InputProbe* probe = nullptr;
};

struct TimingCase {
    const char* name;
    const char* script;
    std::vector<std::string> seen;  // by the probe in the first 12 frames
};

void PrintTo(const TimingCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface adds just the parameter. TestWithParam would bring in a second Test base
// beside the one the game fixture already has.
class ScriptTiming : public ScriptedGame, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ScriptTiming, CommandsReachUpdateInTheFramesTheScriptSets) {
    StartScript(GetParam().script);
    // Twelve frames go past the latest entry in the table, at frame 7, so an input that came too
    // late or twice would show up too.
    Frames(12, kDt);
    EXPECT_EQ(probe->seen, GetParam().seen);
}

// Frame n is at n * 0.02 s. A leading wait of 0.1 s ends in frame 5, but after a key in frame 1,
// at 0.02 s, it ends at 0.12 s, in frame 6. A wait of 0.03 s falls between frames 1 and 2 and runs
// over to 2. A tap is pressed in one frame and released in the next; a key may share the release's
// frame, while another tap starts one later. A hold of 0.1 s from frame 1 is released in frame 6
// and lets the script go on in frame 7.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptTiming,
    ::testing::Values(
        TimingCase{"OnePerFrame", "key A\nkey B\nkey C\n", {"1 A", "2 B", "3 C"}},
        TimingCase{"LeadingWaitCountsFromTheStart", "wait 0.1\nkey A\n", {"5 A"}},
        TimingCase{"WaitCountsFromTheCommandBefore", "key A\nwait 0.1\nkey B\n", {"1 A", "6 B"}},
        TimingCase{"WaitsAddUp", "wait 0.04\n# between\nwait 0.06\nkey Space\n", {"5 Space"}},
        TimingCase{"WaitZeroStillTakesTheNextFrame", "key A\nwait 0\nkey B\n", {"1 A", "2 B"}},
        TimingCase{"WaitBetweenFramesRunsAtTheNextOne", "wait 0.03\nkey A\n", {"2 A"}},
        TimingCase{"EachTapHasItsOwnPressAndRelease",
                   "tap-screen 10 10\ntap-screen 20 20\nkey A\n",
                   {"1 down", "2 up", "3 down", "4 up", "4 A"}},
        TimingCase{"HoldStaysPressedThenTheScriptGoesOn",
                   "hold Canvas 0.1\nkey A\n",
                   {"1 down", "6 up", "7 A"}},
        TimingCase{"AFailedTapTakesItsFrame", "tap Nowhere\nkey A\n", {"2 A"}},
        TimingCase{"AFailedHoldKeepsItsTime", "hold Nowhere 0.1\nkey A\n", {"7 A"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedGame, TapOnTheSettingsButtonOpensAndFoldsItAsARealTapDoes) {
    StartScript("tap Canvas/SettingBtn\nwait 0.1\ntap Canvas/SettingBtn\n");
    const GameObject* panel = Object("Canvas/SettingBtn/Backdrop");
    ASSERT_FALSE(panel->activeSelf());
    // These frames hold the first tap alone, pressed in frame 1 and released in frame 2. The
    // second is due 0.1 s after the first, in frame 6, so the panel must still be open here.
    Frames(3, kDt);
    EXPECT_TRUE(panel->activeSelf());
    ASSERT_EQ(probe->presses.size(), 1u);
    EXPECT_EQ(probe->presses[0], CentreOf("Canvas/SettingBtn"));
    // Twenty more frames cover the second tap and leave time for the panel to fold.
    RunFor(0.4, kDt);
    EXPECT_FALSE(panel->activeSelf());
}

// The tap is a press at a screen position and not a message to the named object, so whatever
// stands in front of the target gets it. The object behind the camera has no such position and
// yields a log line instead of a press.
TEST_F(ScriptedGame, TapOnAWorldObjectPressesWhereTheCameraShowsItAndTheRayCastDecides) {
    StartScript("tap Main Camera/Target\ntap Main Camera/Behind\n");
    probe->castRays = true;
    // Children of the camera stay on its line of sight however it moves.
    Transform* eye = Object("Main Camera")->transform();
    // With x and y at 0 the objects lie on the camera's axis, positive values of `ahead` in front
    // of it and negative ones behind.
    auto place = [&](const char* name, float ahead) {
        GameObject* object = engine().scene.CreateObject(name, eye);
        object->transform()->SetLocalPosition({0, 0, ahead});
        object->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.2f));
    };
    place("Target", 6);
    place("Shield", 3);  // between: a ray through Target's screen point meets it first
    place("Behind", -4);

    Frames(4, kDt);
    // Worked out after the frames have run, so the comparison allows a hundredth of a pixel.
    const glm::vec3 shown =
        Camera::main()->WorldToScreenPoint(Object("Main Camera/Target")->transform()->position());
    ASSERT_EQ(probe->presses.size(), 1u) << "nothing behind the camera is pressed";
    EXPECT_NEAR(probe->presses[0].x, shown.x, 0.01f);
    EXPECT_NEAR(probe->presses[0].y, shown.y, 0.01f);
    EXPECT_THAT(probe->seen, ::testing::Contains("1 hit Shield"));
    EXPECT_TRUE(log->Contains("script: Main Camera/Behind is not in front of the main camera"));
}

TEST_F(ScriptedGame, APathThatNamesNoObjectIsLoggedAndTheScriptGoesOn) {
    StartScript("tap Canvas/NoSuchButton\nhold Managers/Nothing 0\nkey A\n");
    Frames(6, kDt);
    EXPECT_TRUE(log->Contains("script: no object at Canvas/NoSuchButton"));
    EXPECT_TRUE(log->Contains("script: no object at Managers/Nothing"));
    // The failed tap fills frame 1. The failed hold of 0 s still takes a frame for its press and
    // one for its release, 2 and 3, which leaves frame 4 for the key.
    EXPECT_EQ(probe->seen, std::vector<std::string>{"4 A"});
}

TEST_F(ScriptedGame, DumpWritesTheStateAtThatMoment) {
    StartScript("wait 0.1\ndump " + (data / "mid.json") + "\n");
    Frames(6, kDt);
    const Json dump = Json::parse(ReadFile(data / "mid.json"));
    // 0.1 s at 0.02 s a frame is frame 5. The run goes on to frame 6, so a dump written at the end
    // instead of at its command would show the wrong number.
    EXPECT_EQ(dump["frame"], 5);
    EXPECT_NEAR(dump["time"].get<double>(), 0.1, 1e-9);
    bool found = false;
    for (const Json& object : dump["objects"])
        found = found || object["path"] == "Canvas/SettingBtn";
    EXPECT_TRUE(found);
}

struct ShotCase {
    const char* name;
    // Chooses how the callback set by the test behaves; with 0 no callback is set at all.
    int taker;           // 0 none, 1 one that writes, 2 one that cannot take it, 3 one that
                         // takes it and then cannot write it
    const char* logged;  // empty: nothing
    // What the player has counted after the command. A run with nothing to draw logs a line but
    // counts no failure.
    int failedWrites;
};

void PrintTo(const ShotCase& c, std::ostream* out) { *out << c.name; }

class ScriptScreenshot : public ScriptedGame, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ScriptScreenshot, GoesToTheRenderersCallbackOrSaysWhyThereIsNone) {
    StartScript("screenshot shots/one.png\n");
    std::vector<std::string> asked;
    if (GetParam().taker != 0) {
        const int taker = GetParam().taker;
        // Set before the first frame, since the command runs in frame 1. Returning false says no
        // picture can be taken; calling `done` with a text says it was taken but not written.
        // Taker 1 does neither, and nothing may be logged for it.
        game->scriptPlayer()->SetScreenshotTaker(
            [&asked, taker](const std::string& file, Screenshot::Done done) {
                asked.push_back(file);
                if (taker == 3) done("writing: No space left on device");
                return taker != 2;
            });
    }
    Frames(2, kDt);
    EXPECT_EQ(game->scriptPlayer()->failedWrites(), GetParam().failedWrites);
    EXPECT_EQ(asked, GetParam().taker == 0 ? std::vector<std::string>{}
                                           : std::vector<std::string>{"shots/one.png"});
    const std::string logged = GetParam().logged;
    int scriptLines = 0;
    // rfind from position 0 can match only at the start, so this counts lines beginning with
    // "script:" and passes over what the rest of the game logs.
    for (const std::string& line : log->lines) scriptLines += line.rfind("script:", 0) == 0;
    EXPECT_EQ(scriptLines, logged.empty() ? 0 : 1);
    if (!logged.empty()) {
        EXPECT_TRUE(log->Contains(logged));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptScreenshot,
    ::testing::Values(
        ShotCase{
            "Headless", 0,
            "script: no picture could be taken for shots/one.png (nothing is drawn in this run)",
            0},
        ShotCase{"Taken", 1, "", 0},
        ShotCase{"Failed", 2, "script: no picture could be taken for shots/one.png", 1},
        ShotCase{"NotWritten", 3,
                 "script: the picture shots/one.png could not be written (writing: No space left "
                 "on device)",
                 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    const char* script;
    // The clock's frame count when Run returns.
    uint64_t frames;
};

void PrintTo(const EndCase& c, std::ostream* out) { *out << c.name; }

class ScriptRunEnd : public ScriptedGame, public ::testing::WithParamInterface<EndCase> {};

// The options set no length for the run, so Run has to come back by itself once the script is
// done.
TEST_P(ScriptRunEnd, WithoutSecondsTheRunEndsOneFrameAfterTheLastCommand) {
    StartScript(GetParam().script);
    game->Run();
    EXPECT_EQ(engine().clock.frameCount, GetParam().frames);
}

// LastTap has its key in frame 1 and its tap in 2, so it ends at 3. LastWait counts 0.1 s from
// frame 1, which is frame 6, and one more makes 7. LastHold is pressed in frame 1 and released in
// 6, and also ends at 7.
INSTANTIATE_TEST_SUITE_P(Table, ScriptRunEnd,
                         ::testing::Values(EndCase{"LastTap", "key A\ntap-screen 5 5\n", 3},
                                           EndCase{"LastWait", "key A\nwait 0.1\n", 7},
                                           EndCase{"LastHold", "hold Canvas 0.1\n", 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedGame, TraceHoldsTheTapsInputAndTheSettingItStores) {
    StartScript("tap Canvas/SettingBtn\nwait 0.1\ntap Canvas/SettingBtn/Backdrop/Panel/S-On-OFF\n",
                true);
    // Taken now, because reading the trace below destroys the game.
    const glm::vec2 button = CentreOf("Canvas/SettingBtn");
    RunFor(0.3, kDt);
    // The fallback of -1 differs from the stored 0, so a setting that was never written cannot
    // pass for sound turned off.
    ASSERT_EQ(engine().settings().GetInt(NameCode::PreSound, -1), 0);

    std::vector<Json> inputs;
    std::vector<Json> soundWrites;
    for (Json& record : TraceLines()) {
        // Time and frame have to agree in the trace: a record of frame 6 is at 0.12 s.
        EXPECT_NEAR(record["time"].get<double>(), record["frame"].get<double>() * kDt, 1e-9)
            << record.dump();
        if (record["kind"] == "input") inputs.push_back(record);
        if (record["kind"] == "store" && record["key"] == NameCode::PreSound)
            soundWrites.push_back(record);
    }
    ASSERT_EQ(inputs.size(), 4u);
    // The whole record is compared, so a field that is added, renamed or dropped fails here. A
    // mouse event still carries a key, as "None".
    const Json press = {{"time", kDt},
                        {"frame", 1},
                        {"kind", "input"},
                        {"event", "MouseDown"},
                        {"position", {button.x, button.y}},
                        {"button", 0},
                        {"key", "None"},
                        {"finger", 0}};
    EXPECT_EQ(inputs[0], press);
    EXPECT_EQ(inputs[1]["event"], "MouseUp");
    EXPECT_EQ(inputs[1]["frame"], 2) << "a release is traced in the frame it takes effect";
    EXPECT_EQ(inputs[2]["frame"], 6) << "0.1 s after the first tap";
    ASSERT_EQ(soundWrites.size(), 1u);
    EXPECT_EQ(soundWrites[0]["op"], "write");
    EXPECT_EQ(soundWrites[0]["value"], 0);
    EXPECT_EQ(soundWrites[0]["type"], "int");
    EXPECT_EQ(soundWrites[0]["frame"], 7) << "stored by the click, in the release's frame";
}

// The constructor itself has to throw; Start is never called. The good first line does not help:
// the second alone refuses the script, and the message gives its number.
TEST_F(ScriptedGame, ABadScriptStopsTheGameBeforeItStarts) {
    std::ofstream(data / "bad.txt") << "wait 1\nfly away\n";
    RunOptions options;
    options.headless = true;
    // A folder that does not exist yet, so its absence afterwards shows that nothing was stored.
    options.dataDir = data / "saved";
    options.scriptFile = data / "bad.txt";
    try {
        Game bad(options);
        FAIL() << "started";
    } catch (const StartFailure& e) {
        EXPECT_EQ(std::string(e.what()), data / "bad.txt" + ":2: unknown command 'fly'");
    }
    EXPECT_FALSE(std::filesystem::exists(data / "saved")) << "nothing is stored before play";
}

TEST(ScriptedBinary, PlaysTheScriptWritesTraceAndDumpAndEndsAfterTheLastCommand) {
    TempDir dir;
    // The first tap comes at frame 5 and the second at frame 10. The second is released in frame
    // 11, which the key shares.
    std::ofstream(dir / "play.txt") << "wait 0.1\ntap Canvas/SettingBtn\nwait 0.1\n"
                                       "tap Canvas/SettingBtn/Backdrop/Panel/S-On-OFF\nkey Space\n";
    const ProcessResult run =
        RunBinary("--headless --fixed-dt 0.02 --data-dir " + (dir / "data") + " --script " +
                  (dir / "play.txt") + " --trace " + (dir / "trace.jsonl") + " --dump-state " +
                  (dir / "state.json"));
    ASSERT_EQ(run.status, 0) << run.output;

    std::ifstream trace(dir / "trace.jsonl");
    int inputs = 0, soundWrites = 0;
    uint64_t lastFrame = 0;
    for (std::string line; std::getline(trace, line);) {
        const Json record = Json::parse(line, nullptr, false);
        ASSERT_FALSE(record.is_discarded()) << line;
        ASSERT_TRUE(record["time"].is_number() && record["frame"].is_number_unsigned()) << line;
        // Equal numbers are fine, as one frame can write several records; only a step back is an
        // error.
        EXPECT_GE(record["frame"].get<uint64_t>(), lastFrame)
            << "lines come in the order things happen";
        lastFrame = record["frame"];
        // A comparison adds 1 or 0, so these two lines count matching records.
        inputs += record["kind"] == "input";
        soundWrites += record["kind"] == "store" && record["key"] == NameCode::PreSound;
    }
    EXPECT_EQ(inputs, 6) << "two taps and a key, each a press and a release";
    EXPECT_EQ(soundWrites, 1);

    const Json dump = Json::parse(ReadFile(dir / "state.json"));
    // The last command runs at frame 11 (0.1 s, two taps 0.1 s apart, then the key); one more
    // frame.
    EXPECT_EQ(dump["frame"], 12);
    EXPECT_FALSE(dump["objects"].empty());
}

TEST(ScriptedBinary, ABadScriptExitsWithStatusTwoAndNamesTheLine) {
    TempDir dir;
    std::ofstream(dir / "play.txt") << "# fine\nwait 1\n\nfly away\n";
    const ProcessResult run =
        RunBinary("--headless --data-dir " + (dir / "data") + " --script " + (dir / "play.txt"));
    // A script that does not read gives status 2.
    EXPECT_EQ(run.status, 2);
    EXPECT_THAT(run.output, ::testing::HasSubstr(dir / "play.txt" + ":4: unknown command 'fly'"));
    EXPECT_FALSE(std::filesystem::exists(dir / "data")) << "nothing is stored before play";
}

}  // namespace
