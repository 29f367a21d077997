/*
 * Checks the trace, a file with one JSON record per line, and the timing of the input events
 * reported to it. While a Trace lives it picks up log lines, store changes, analytics and haptics
 * from their usual calls; the clock and input are handed to it directly. The file tests close the
 * Trace first and then read the lines back. The last test runs an engine on scripted input through
 * a TracedInputBackend and notes the frame in which AppliedInputReporter reports each event.
 */
#include "app/Trace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/TracedInputBackend.h"
#include "platform/android/Analytics.h"
#include "platform/android/AndroidEmulation.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/store/MemorySettingsStore.h"
#include "support/ScriptedInputFixture.h"
#include "support/TempDir.h"

namespace {

// Parses with exceptions off, so a bad line yields a discarded value, which is reported with its
// text. It is still added, which keeps the line count and numbering true.
std::vector<Json> ReadLines(const std::string& file) {
    std::vector<Json> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        Json record = Json::parse(line, nullptr, false);
        EXPECT_FALSE(record.is_discarded()) << line;
        lines.push_back(std::move(record));
    }
    return lines;
}

// dir must be declared before file, whose initialiser uses it; members are initialised in order of
// declaration.
class TraceFile : public ::testing::Test {
protected:
    TempDir dir;
    std::string file = dir / "trace.jsonl";
};

TEST_F(TraceFile, EachSourceGivesOneLineStampedWithTheClock) {
    GameClock clock;
    VibrationPulse pulse;
    pulse.kind = VibrationPulse::Kind::Waveform;
    pulse.effect = true;
    pulse.timings = {0, 20, 20, 80};
    pulse.amplitudes = {0, 40, 0, 255};
    {
        // The block ends the Trace before the file is read, and lets the write after it show that
        // recording has stopped.
        Trace trace(file);
        // With no clock set yet, the record is stamped time 0 and frame 0.
        Log::Write("before the clock");
        clock.time = 1.25;
        clock.frameCount = 42;
        trace.SetClock(&clock);
        Log::Write("hello");
        MemorySettingsStore store;
        store.SetInt("LevelNum", 3);
        store.SetFloat("Main_money", 1.5f);
        store.SetString("name", "Ann");
        store.DeleteKey("name");
        store.DeleteAll();
        // This call and the haptic one below each leave two records: first the log line they
        // write, then the structured one.
        Analytics::NewProgressionEvent(ProgressionStatus::Complete, "Level01", "SecondStep", 200);
        AndroidEmulation::Record(pulse);
        trace.Input(InputEvent::KeyDown(KeyCode::Space));
        clock.time = 2;
        clock.frameCount = 50;
        // Taking the clock away keeps its last reading: the next record is stamped 2 and 50, not
        // the 99 set afterwards. A trace can thus outlive the clock it was given.
        trace.SetClock(nullptr);
        clock.frameCount = 99;
        Log::Write("after the clock");
    }
    // Must leave no record; the size check below would catch one.
    Log::Write("after the trace");

    // Puts the stamp and the record's own fields into one object, so each expectation lists only
    // what is special to it.
    auto stamped = [](double time, int frame, Json rest) {
        Json record = {{"time", time}, {"frame", frame}};
        for (auto& [key, value] : rest.items()) record[key] = value;
        return record;
    };
    const std::vector<Json> expected = {
        stamped(0, 0, {{"kind", "log"}, {"text", "before the clock"}}),
        stamped(1.25, 42, {{"kind", "log"}, {"text", "hello"}}),
        stamped(1.25, 42,
                {{"kind", "store"},
                 {"op", "write"},
                 {"key", "LevelNum"},
                 {"value", 3},
                 {"type", "int"}}),
        stamped(1.25, 42,
                {{"kind", "store"},
                 {"op", "write"},
                 {"key", "Main_money"},
                 {"value", 1.5},
                 {"type", "float"}}),
        stamped(1.25, 42,
                {{"kind", "store"},
                 {"op", "write"},
                 {"key", "name"},
                 {"value", "Ann"},
                 {"type", "string"}}),
        stamped(1.25, 42,
                {{"kind", "store"},
                 {"op", "delete"},
                 {"key", "name"},
                 {"value", nullptr},
                 {"type", nullptr}}),
        stamped(1.25, 42,
                {{"kind", "store"},
                 {"op", "delete-all"},
                 {"key", ""},
                 {"value", nullptr},
                 {"type", nullptr}}),
        stamped(1.25, 42,
                {{"kind", "log"}, {"text", "analytics: Complete Level01 SecondStep 200"}}),
        stamped(1.25, 42,
                {{"kind", "analytics"},
                 {"status", "Complete"},
                 {"progression01", "Level01"},
                 {"progression02", "SecondStep"},
                 {"score", 200}}),
        stamped(1.25, 42, {{"kind", "log"}, {"text", pulse.LogLine()}}),
        stamped(1.25, 42,
                {{"kind", "haptic"},
                 {"text", pulse.LogLine()},
                 {"pulse", "waveform"},
                 {"effect", true},
                 {"timings", {0, 20, 20, 80}},
                 {"amplitudes", {0, 40, 0, 255}},
                 {"repeat", -1}}),
        stamped(1.25, 42,
                {{"kind", "input"},
                 {"event", "KeyDown"},
                 {"position", {0.0, 0.0}},
                 {"button", 0},
                 {"key", "Space"},
                 {"finger", 0}}),
        stamped(2, 50, {{"kind", "log"}, {"text", "after the clock"}}),
    };
    const std::vector<Json> lines = ReadLines(file);
    // Fatal on a mismatch, because the loop reads expected by the index of lines.
    ASSERT_EQ(lines.size(), expected.size());
    for (size_t i = 0; i < lines.size(); ++i) EXPECT_EQ(lines[i], expected[i]) << "line " << i + 1;
}

TEST_F(TraceFile, TextThatIsNotUtf8StillMakesAValidLine) {
    {
        Trace trace(file);
        // E3 80 is the start of a three-byte UTF-8 character without its last byte. JSON text must
        // be valid UTF-8, so the pair is replaced by a single U+FFFD, the bytes EF BF BD expected
        // below.
        Log::Write("cut \xE3\x80 in half");
    }
    const std::vector<Json> lines = ReadLines(file);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["text"], "cut \xEF\xBF\xBD in half");
}

TEST_F(TraceFile, AFileThatCannotBeWrittenIsRefused) {
    // Missing parent folders are not created, and a path that is itself a folder is refused too;
    // both show at construction.
    EXPECT_THROW(Trace(dir / "no/such/folder/trace.jsonl"), std::runtime_error);
    EXPECT_THROW(Trace{dir.path}, std::runtime_error);
}

// The InputService over a traced device, with the reporter after it.
class TracedInput : public ScriptedEngineFixture<> {
protected:
    // The base set-up has to come first: the reporter needs the engine, its InputService and the
    // traced pointer that Wrap fills in.
    void SetUp() override {
        ScriptedEngineFixture::SetUp();
        engine->AddService(std::make_unique<AppliedInputReporter>(
            *engine->Service<InputService>(), *traced, [this](const InputEvent& event) {
                reported.push_back(std::to_string(engine->clock.frameCount) + " " +
                                   std::to_string(static_cast<int>(event.kind)));
            }));
    }
    // The plain pointer is taken before ownership is handed over, and is valid only while the
    // returned backend lives.
    std::unique_ptr<InputBackend> Wrap(std::unique_ptr<ScriptedInputBackend> device) override {
        auto wrapped = std::make_unique<TracedInputBackend>(std::move(device));
        traced = wrapped.get();
        return wrapped;
    }
    static std::string At(int frame, InputEvent::Kind kind) {
        return std::to_string(frame) + " " + std::to_string(static_cast<int>(kind));
    }

    TracedInputBackend* traced = nullptr;
    std::vector<std::string> reported;
};

// A release does not share a frame with its press, and order is kept, so one waiting event holds
// back all behind it. Frame 1 takes the mouse press, frame 2 its release and the key press, frame
// 3 the key release, the move and the second tap's press, and frame 4 the last release.
TEST_F(TracedInput, EventsAreReportedInTheFrameTheyTakeEffect) {
    using Kind = InputEvent::Kind;
    Scripted().Tap({5, 5});
    Scripted().PressKey(KeyCode::A);
    Scripted().Queue(InputEvent::MouseMove({7, 7}));
    Frames(1);
    EXPECT_EQ(reported, (std::vector<std::string>{At(1, Kind::MouseDown)}))
        << "the release waits for the next frame, and everything after it waits too";
    Frames(1);
    // Queued while the key release and the move are still waiting, so the new press has to follow
    // them. The last of the three frames reports nothing.
    Scripted().Tap({6, 6});
    Frames(3);
    EXPECT_EQ(reported, (std::vector<std::string>{At(1, Kind::MouseDown), At(2, Kind::MouseUp),
                                                  At(2, Kind::KeyDown), At(3, Kind::KeyUp),
                                                  At(3, Kind::MouseMove), At(3, Kind::MouseDown),
                                                  At(4, Kind::MouseUp)}));
}

}  // namespace
