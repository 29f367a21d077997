/*
 * Steps through a script against the engine's game clock. Each PollInput does at most one thing:
 * release a hold, or run the next command. Waits are never run as commands; AbsorbWaits folds them
 * into `resumeAt`, the time before which PollInput does nothing. A hold uses the same field for
 * its release time and sets `releasing`, so the waits after it are folded in only once it has let
 * go.
 */
#include "app/ScriptPlayer.h"

#include "platform/backends/null/ScriptedInputBackend.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/StateDump.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace {

// Summed frame durations fall a hair short of a round time; that must not cost a frame.
constexpr double kDueEpsilon = 1e-9;

// The nearest canvas at or above the object decides, through its root canvas; without one the
// object is treated as part of the world.
bool OnOverlayCanvas(const GameObject& object) {
    for (const Transform* t = object.transform(); t; t = t->parent())
        if (const Canvas* canvas = t->gameObject()->GetComponent<Canvas>())
            return canvas->rootCanvas()->isRootOverlay();  // overlay or screen-camera
    return false;
}

}  // namespace

ScriptPlayer::ScriptPlayer(Script played, Engine& runningEngine, ScriptedInputBackend& device)
    : script(std::move(played)), engine(runningEngine), input(device) {
    AbsorbWaits(engine.clock.time);
}

void ScriptPlayer::PollInput() {
    const double now = engine.clock.time;
    if (now + kDueEpsilon < resumeAt) return;
    if (releasing) {
        if (heldAt) input.Queue(InputEvent::MouseUp(*heldAt));
        releasing = false;
        heldAt.reset();
        // Waits written after a hold count from the frame of its release, not from the press.
        AbsorbWaits(now);
        return;
    }
    if (next >= script.commands.size()) return;
    Run(script.commands[next++], now);
    // After a hold, `resumeAt` is the release time; absorbing waits now would overwrite it and let
    // go too early.
    if (!releasing) AbsorbWaits(now);
}

bool ScriptPlayer::finished() const {
    return next >= script.commands.size() && !releasing &&
           engine.clock.time + kDueEpsilon >= resumeAt;
}

// Consecutive waits add up: from 10 s, "wait 1" and "wait 0.5" give 11.5 s. With no wait next,
// `resumeAt` is `from` itself, so the next command is due at the next poll.
void ScriptPlayer::AbsorbWaits(double from) {
    resumeAt = from;
    while (next < script.commands.size() && script.commands[next].kind == ScriptCommand::Kind::Wait)
        resumeAt += script.commands[next++].seconds;
}

void ScriptPlayer::Run(const ScriptCommand& command, double now) {
    using Kind = ScriptCommand::Kind;
    switch (command.kind) {
        case Kind::Wait:
            // PollInput does not get here with a wait, as AbsorbWaits has taken them all before
            // `next` is read.
            break;
        case Kind::Tap:
            if (const std::optional<glm::vec2> point = ScreenPointOf(command.argument))
                input.Tap(*point);
            break;
        case Kind::TapScreen:
            input.Tap(command.point);
            break;
        case Kind::Hold:
            // The release keeps its time even when there is nothing to press, so the rest of the
            // script runs at the times it was written for.
            releasing = true;
            resumeAt = now + command.seconds;
            heldAt = ScreenPointOf(command.argument);
            if (heldAt) input.Queue(InputEvent::MouseDown(*heldAt));
            break;
        case Kind::Key:
            input.PressKey(command.key);
            break;
        case Kind::Screenshot:
            Screenshot(command.argument);
            break;
        case Kind::Dump:
            // WriteStateDump logs why it failed.
            if (!WriteStateDump(engine.scene, command.argument)) ++unwritten;
            break;
    }
}

std::optional<glm::vec2> ScriptPlayer::ScreenPointOf(const std::string& path) const {
    const GameObject* object = engine.scene.FindByPath(path);
    if (!object) {
        Log::Write("script: no object at " + path);
        return std::nullopt;
    }
    // An interface element on an overlay canvas is placed by its screen rectangle, without the
    // camera. A RectTransform elsewhere goes through the camera like any other object.
    if (const auto* rect = object->GetComponent<RectTransform>(); rect && OnOverlayCanvas(*object))
        return rect->ScreenRect().center();
    const Camera* camera = Camera::main();
    if (!camera) {
        Log::Write("script: no main camera shows " + path);
        return std::nullopt;
    }
    const glm::vec3 screen = camera->WorldToScreenPoint(object->transform()->position());
    if (!(screen.z > 0)) {
        Log::Write("script: " + path + " is not in front of the main camera");
        return std::nullopt;
    }
    // Only depth was checked, so the point can lie beyond the screen's edges.
    return glm::vec2(screen);
}

void ScriptPlayer::Screenshot(const std::string& file) {
    // A run without a renderer logs this but does not count it as a failed write, unlike a refusal
    // by the hook below.
    if (!screenshot) {
        Log::Write("script: no picture could be taken for " + file +
                   " (nothing is drawn in this run)");
        return;
    }
    // The answer may come frames later, so `file` is captured by copy, and the player must still
    // exist when it arrives. The failure count can therefore still rise after finished() is true.
    const bool asked = screenshot(file, [this, file](const std::optional<std::string>& problem) {
        if (problem)
            WriteFailed("script: the picture " + file + " could not be written (" + *problem + ")");
    });
    if (!asked) WriteFailed("script: no picture could be taken for " + file);
}

void ScriptPlayer::WriteFailed(const std::string& line) {
    Log::Write(line);
    ++unwritten;
}
