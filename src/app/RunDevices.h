#pragma once
// What a run with a screen plays on: where it draws, the player's input, the sound device and
// what buzzes in the player's hands. The desktop's are an SDL window (app/desktop/), the
// browser's the page's canvas (app/web/); Game composes a run the same way over either.

#include <memory>

struct RunOptions;
class AudioDevice;
class InputBackend;
class RenderSurface;
class RumbleDevice;

class RunDevices {
public:
    virtual ~RunDevices() = default;

    // Opens the surface with its GL context, current from then on; once, after the content has
    // loaded. Throws WindowError.
    virtual void OpenSurface() = 0;
    virtual RenderSurface& surface() = 0;
    // The player's devices, taken once, after OpenSurface; not taken when a script or the bot
    // play instead.
    virtual std::unique_ptr<InputBackend> TakeInput() = 0;
    // The sound device, taken once.
    virtual std::unique_ptr<AudioDevice> TakeAudio() = 0;
    virtual RumbleDevice& rumble() = 0;
    // Before each frame: what the devices heard since the last one (input, size changes).
    virtual void PumpEvents() = 0;
    // The player closed the window.
    virtual bool quitRequested() const = 0;
};

// The devices of the platform the game was built for. Made first in a run with a screen, so
// that what they make on other threads (the desktop's sounds) overlaps the start.
std::unique_ptr<RunDevices> MakeRunDevices(const RunOptions& options);
