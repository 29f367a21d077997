#pragma once
// Plays a script (see Script.h) the way a person would: presses and keys go into the game's
// scripted input device at the game times the script sets, so the real pointer path, the
// interface's hit test and the ray casts decide what a tap reaches.
//
// Timing: the commands run at step 5 of a frame, before the InputService polls, so what they
// queue takes effect in that frame. A wait adds its seconds of game time to the moment the
// command before it ran (the run's start for leading waits); every other command takes a frame
// of its own, so each tap gets its own press and release frames. A hold takes two frames (press
// and release) with its seconds between them. A tap whose path names no object, or whose object
// the main camera cannot show, is logged ("script: no object at PATH") and the script goes on
// at the same times. A screenshot or dump whose file cannot be written is logged and counted
// (failedWrites()), so the run can end with a failure.

#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>

#include "app/Script.h"
#include "platform/core/FrameService.h"
#include "platform/render/Screenshot.h"

class Engine;
class ScriptedInputBackend;

class ScriptPlayer final : public FrameService {
public:
    // Asks for a picture of the screen in `file`, and `done` hears later how writing it went;
    // false when no picture can be taken.
    using ScreenshotTaker = std::function<bool(const std::string& file, ::Screenshot::Done done)>;

    // `script` has no errors. The player reads the clock and scene of `engine` and queues into
    // `input`; both outlive it (the engine owns the player and the input device alike). It must
    // be added to the engine before the InputService, so its step 5 comes first.
    ScriptPlayer(Script script, Engine& engine, ScriptedInputBackend& input);

    // The renderer's hook. Without one (headless runs) a screenshot command logs that no picture
    // could be taken.
    void SetScreenshotTaker(ScreenshotTaker taker) { screenshot = std::move(taker); }

    // Step 5: runs the command that is due, if any.
    void PollInput() override;

    // Every command has run, a last hold has released and a last wait has run out.
    bool finished() const;
    // Screenshots and dumps of the script that were not written (in a run that draws, for
    // screenshots).
    int failedWrites() const { return unwritten; }

private:
    void Run(const ScriptCommand& command, double now);
    // Ends a frame's work: the waits that follow count from now.
    void AbsorbWaits(double from);
    // Where a tap on `path` lands on the screen, or nothing (logged).
    std::optional<glm::vec2> ScreenPointOf(const std::string& path) const;
    void Screenshot(const std::string& file);
    // `line` is logged and the write counted as failed.
    void WriteFailed(const std::string& line);

    Script script;
    Engine& engine;
    ScriptedInputBackend& input;
    ScreenshotTaker screenshot;
    size_t next = 0;
    double resumeAt = 0;     // game time from which the next command (or a release) may run
    bool releasing = false;  // a hold waits for its release
    std::optional<glm::vec2> heldAt;  // where that hold pressed; empty when it found no object
    int unwritten = 0;
};
