/*
 * Checks what game code sees of mouse, touches and keys in each frame. A table row lists the
 * events queued before each frame; Record feeds them to the scripted input, runs the frames, and
 * has an InputRecorder turn the state during Update into a short string, which is compared with
 * the row's expected strings. The service tests queue events themselves and read Input after the
 * frame. The rule behind many rows is that a press and its release never share a frame, so later
 * events wait.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "support/ScriptedInputFixture.h"

namespace {

// Writes, in its Update, one line per frame describing what game code sees then.
class InputRecorder : public Behaviour {
public:
    // Borrowed from the caller. This and describe must both be set before the first frame, because
    // Update uses them without a check.
    std::vector<std::string>* lines = nullptr;
    std::string (*describe)() = nullptr;

    void Update() override { lines->push_back(describe()); }
};

// Gives one letter each for down, held and up, or a dash: DH- is the frame of the press, -H- a
// frame in which it is held, --U the frame of the release.
std::string MouseButtonZero() {
    std::string s;
    s += Input::GetMouseButtonDown(0) ? 'D' : '-';
    s += Input::GetMouseButton(0) ? 'H' : '-';
    s += Input::GetMouseButtonUp(0) ? 'U' : '-';
    return s;
}

char PhaseLetter(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began:
            return 'B';
        case TouchPhase::Moved:
            return 'M';
        case TouchPhase::Stationary:
            return 'S';
        case TouchPhase::Ended:
            return 'E';
        case TouchPhase::Canceled:
            return 'C';
    }
    // Reached only by a value outside the enumerators; without a default label, the compiler can
    // still warn when a new phase is not handled.
    return '?';
}

// Lists the touches in index order as finger id and phase letter, such as 1S 2B, so the order of
// the fingers is checked as well.
std::string Touches() {
    std::string s;
    for (int i = 0; i < Input::touchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        if (!s.empty()) s += ' ';
        s += std::to_string(touch.fingerId) + PhaseLetter(touch.phase);
    }
    return s.empty() ? "none" : s;
}

// Builds one group of three for D, one for Q, then the mouse: DH- --- click would be D pressed, Q
// idle and button 0 pressed in the same frame.
std::string KeysDQ() {
    std::string s;
    for (KeyCode key : {KeyCode::D, KeyCode::Q}) {
        s += Input::GetKeyDown(key) ? 'D' : '-';
        s += Input::GetKey(key) ? 'H' : '-';
        s += Input::GetKeyUp(key) ? 'U' : '-';
        s += ' ';
    }
    s += Input::GetMouseButtonDown(0) ? "click" : "-";
    return s;
}

class InputFixture : public ScriptedEngineFixture<> {
protected:
    // Runs one frame per entry of `before`, queueing its events just before that frame.
    std::vector<std::string> Record(std::string (*describe)(),
                                    const std::vector<std::vector<InputEvent>>& before) {
        // The recorder keeps a pointer to this local list, so no frame may run once Record has
        // returned.
        std::vector<std::string> lines;
        InputRecorder* recorder =
            engine->scene.CreateObject("recorder")->AddComponent<InputRecorder>();
        recorder->lines = &lines;
        recorder->describe = describe;
        for (const std::vector<InputEvent>& events : before) {
            // All events of one entry are queued before the frame runs, so they arrive together
            // and it is up to the input code to spread them out.
            for (const InputEvent& event : events) Scripted().Queue(event);
            engine->Frame(1.0 / 60.0);
        }
        return lines;
    }
};

const glm::vec2 kAt{100, 200};

// Both lists need the same length, since Record returns one string for each entry of before.
struct FramesCase {
    const char* name;
    std::vector<std::vector<InputEvent>> before;  // events queued before each frame
    std::vector<std::string> seen;                // what Update sees in each frame
};

void PrintTo(const FramesCase& c, std::ostream* out) { *out << c.name; }

class InputMouseFrames : public InputFixture, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(InputMouseFrames, DownHeldUpAsUpdateSeesThem) {
    EXPECT_EQ(Record(&MouseButtonZero, GetParam().before), GetParam().seen);
}

// No button is given, so these act on button 0, the one MouseButtonZero reads.
const InputEvent kPress = InputEvent::MouseDown(kAt);
const InputEvent kRelease = InputEvent::MouseUp(kAt);

// Two taps queued at once are played over four frames as DH-, --U, DH-, --U, so none is lost. A
// press while held and a release without a press change nothing, and neither do buttons 1 and 7
// for button 0.
INSTANTIATE_TEST_SUITE_P(
    Input, InputMouseFrames,
    ::testing::Values(
        FramesCase{"PressHoldRelease",
                   {{kPress}, {}, {}, {kRelease}, {}},
                   {"DH-", "-H-", "-H-", "--U", "---"}},
        FramesCase{
            "TapInOneFrameIsDownThenUp", {{kPress, kRelease}, {}, {}}, {"DH-", "--U", "---"}},
        FramesCase{"TwoTapsInOneFrameKeepTheirOrder",
                   {{kPress, kRelease, kPress, kRelease}, {}, {}, {}, {}},
                   {"DH-", "--U", "DH-", "--U", "---"}},
        FramesCase{"ReleaseAndPressInOneFrameIsUpThenDown",
                   {{kPress}, {kRelease, kPress}, {}, {}},
                   {"DH-", "--U", "DH-", "-H-"}},
        FramesCase{"PressWhileHeldChangesNothing",
                   {{kPress}, {kPress}, {kRelease}},
                   {"DH-", "-H-", "--U"}},
        FramesCase{"ReleaseWithoutPressChangesNothing", {{kRelease}, {}}, {"---", "---"}},
        FramesCase{"OtherButtonsDoNotCount",
                   {{InputEvent::MouseDown(kAt, 1), InputEvent::MouseDown(kAt, 7)}, {}},
                   {"---", "---"}}),
    [](const auto& info) { return std::string(info.param.name); });

class InputTouchFrames : public InputFixture, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(InputTouchFrames, PhasesAsUpdateSeesThem) {
    EXPECT_EQ(Record(&Touches, GetParam().before), GetParam().seen);
}

// An ended or canceled touch is still listed for one frame and then gone, so the finger behind it
// moves up an index: 1E 2S is followed by 2S. A move in the frame of the touch-down does not
// replace Began, nor does it show as Moved a frame later. A finger lifted and put back at once
// shows its end first and begins again in the next frame.
INSTANTIATE_TEST_SUITE_P(
    Input, InputTouchFrames,
    ::testing::Values(
        FramesCase{"BeganMovedStationaryEnded",
                   {{InputEvent::TouchBegan(3, {10, 10})},
                    {InputEvent::TouchMoved(3, {20, 10})},
                    {},
                    {InputEvent::TouchEnded(3, {20, 10})},
                    {}},
                   {"3B", "3M", "3S", "3E", "none"}},
        FramesCase{
            "TapInOneFrameIsBeganThenEnded",
            {{InputEvent::TouchBegan(0, {10, 10}), InputEvent::TouchEnded(0, {10, 10})}, {}, {}},
            {"0B", "0E", "none"}},
        FramesCase{"MoveInTheBeganFrameStaysBegan",
                   {{InputEvent::TouchBegan(0, {10, 10}), InputEvent::TouchMoved(0, {15, 10})}, {}},
                   {"0B", "0S"}},
        FramesCase{"FingersKeepTheOrderTheyCameDown",
                   {{InputEvent::TouchBegan(1, {10, 10})},
                    {InputEvent::TouchBegan(2, {50, 50})},
                    {InputEvent::TouchEnded(1, {10, 10})},
                    {},
                    {InputEvent::TouchCanceled(2, {50, 50})},
                    {}},
                   {"1B", "1S 2B", "1E 2S", "2S", "2C", "none"}},
        FramesCase{"AFingerLiftedAndPutBackInOneFrame",
                   {{InputEvent::TouchBegan(0, {10, 10})},
                    {InputEvent::TouchEnded(0, {10, 10}), InputEvent::TouchBegan(0, {30, 30})},
                    {}},
                   {"0B", "0E", "0B"}}),
    [](const auto& info) { return std::string(info.param.name); });

class InputKeyFrames : public InputFixture, public ::testing::WithParamInterface<FramesCase> {};

TEST_P(InputKeyFrames, DownHeldUpAsUpdateSeesThem) {
    EXPECT_EQ(Record(&KeysDQ, GetParam().before), GetParam().seen);
}

// D can go up in the frame in which Q goes down, because different keys do not hold each other
// back. In the last row the mouse release must wait a frame, and the D press queued after it waits
// too: click, then D down, then D up.
INSTANTIATE_TEST_SUITE_P(
    Input, InputKeyFrames,
    ::testing::Values(
        FramesCase{"KeysAreIndependent",
                   {{InputEvent::KeyDown(KeyCode::D)},
                    {InputEvent::KeyDown(KeyCode::Q), InputEvent::KeyUp(KeyCode::D)},
                    {InputEvent::KeyUp(KeyCode::Q)},
                    {}},
                   {"DH- --- -", "--U DH- -", "--- --U -", "--- --- -"}},
        FramesCase{"AutoRepeatIsNotANewPress",
                   {{InputEvent::KeyDown(KeyCode::D)}, {InputEvent::KeyDown(KeyCode::D)}, {}},
                   {"DH- --- -", "-H- --- -", "-H- --- -"}},
        // A key pressed after a tap's release waits behind it: events act in arrival order.
        FramesCase{
            "EventsAfterAWaitingOneWaitToo",
            {{kPress, kRelease, InputEvent::KeyDown(KeyCode::D), InputEvent::KeyUp(KeyCode::D)},
             {},
             {},
             {}},
            {"--- --- click", "DH- --- -", "--U --- -", "--- --- -"}}),
    [](const auto& info) { return std::string(info.param.name); });

using InputServiceTest = InputFixture;

TEST_F(InputServiceTest, PositionsAndTouchDeltasAreInPixelsFromTheBottomLeft) {
    Scripted().Queue(InputEvent::MouseMove({12, 34}));
    Scripted().Queue(InputEvent::TouchBegan(5, {100, 100}));
    Frames(1);
    EXPECT_TRUE(Input::mousePresent());
    EXPECT_EQ(Input::mousePosition(), glm::vec2(12, 34));
    // A touch that has just begun has no earlier position to differ from.
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(0, 0));

    Scripted().Queue(InputEvent::TouchMoved(5, {110, 95}));
    Scripted().Queue(InputEvent::TouchMoved(5, {130, 90}));
    Scripted().Queue(InputEvent::MouseDown({40, 50}));
    Frames(1);
    EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(130, 90));
    // The delta spans the whole frame, not the last move: from (100, 100) by way of (110, 95) to
    // (130, 90) is (30, -10).
    EXPECT_EQ(Input::GetTouch(0).deltaPosition, glm::vec2(30, -10));
    // No move event was queued this time; the press itself carries the position.
    EXPECT_EQ(Input::mousePosition(), glm::vec2(40, 50));
    // One finger is down, so 0 is the only valid index.
    EXPECT_THROW(Input::GetTouch(1), std::out_of_range);
    EXPECT_THROW(Input::GetTouch(-1), std::out_of_range);
}

TEST_F(InputServiceTest, TimedEventsArriveByUnscaledTimeEvenWhilePaused) {
    // Queued out of time order on purpose: the key due at 0.2 must not wait behind the one due at
    // 0.5.
    Scripted().QueueAt(0.5, InputEvent::KeyDown(KeyCode::A));
    Scripted().QueueAt(0.2, InputEvent::KeyDown(KeyCode::Space));
    // Stops scaled time, so an event timed by the scaled clock would never arrive.
    Time::SetTimeScale(0);
    std::vector<uint64_t> spaceFrame, aFrame;
    for (int i = 0; i < 8; ++i) {
        engine->Frame(0.1);
        if (Input::GetKeyDown(KeyCode::Space)) spaceFrame.push_back(Time::frameCount());
        if (Input::GetKeyDown(KeyCode::A)) aFrame.push_back(Time::frameCount());
    }
    // With steps of 0.1, the time 0.2 is reached in frame 2 and 0.5 in frame 5. A single entry
    // also shows that a key counts as newly pressed for one frame only.
    EXPECT_EQ(spaceFrame, std::vector<uint64_t>{2});
    EXPECT_EQ(aFrame, std::vector<uint64_t>{5});
    EXPECT_TRUE(Scripted().idle());
    EXPECT_EQ(engine->clock.time, 0.0);
}

TEST_F(InputServiceTest, WithoutAServiceInputReadsAsNothing) {
    // This engine is given no input service; the reads must answer with nothing pressed or present
    // instead of failing.
    Engine bare;
    EXPECT_FALSE(Input::GetMouseButton(0));
    EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
    EXPECT_EQ(Input::touchCount(), 0);
    EXPECT_FALSE(Input::mousePresent());
}

TEST(InputKeyNames, ReadAsScriptsWriteThem) {
    EXPECT_EQ(KeyCodeFromName("Space"), KeyCode::Space);
    EXPECT_EQ(KeyCodeFromName("space"), KeyCode::Space);
    EXPECT_EQ(KeyCodeFromName("d"), KeyCode::D);
    EXPECT_EQ(KeyCodeFromName("Escape"), KeyCode::Escape);
    EXPECT_EQ(KeyCodeFromName("Alpha1"), KeyCode::Alpha1);
    // A name must match as a whole: starting with Space is not enough, and an unknown name gives
    // None.
    EXPECT_EQ(KeyCodeFromName("Spacebar"), KeyCode::None);
    // Runs through every value below kKeyCodeCount, None included if it lies there. Two codes that
    // shared a name could not both pass.
    for (size_t k = 0; k < kKeyCodeCount; ++k) {
        const auto key = static_cast<KeyCode>(k);
        EXPECT_EQ(KeyCodeFromName(KeyCodeName(key)), key) << KeyCodeName(key);
    }
}

}  // namespace
