#pragma once
// The desktop's devices: the SDL window with its GL context and input, SDL_mixer's sound device
// (its clips made on another thread from the moment the devices are made) and a game
// controller's rumble.

#include <future>
#include <memory>

#include "app/CommandLine.h"
#include "app/RunDevices.h"
#include "platform/backends/sdl/SdlAudioDevice.h"
#include "platform/backends/sdl/SdlRumble.h"
#include "platform/backends/sdl/SdlWindow.h"

class SdlInputBackend;

class DesktopDevices final : public RunDevices {
public:
    explicit DesktopDevices(const RunOptions& options);

    void OpenSurface() override;
    RenderSurface& surface() override { return *window; }
    std::unique_ptr<InputBackend> TakeInput() override;
    std::unique_ptr<AudioDevice> TakeAudio() override;
    RumbleDevice& rumble() override { return controllerRumble; }
    void PumpEvents() override;
    bool quitRequested() const override;

    // Null until OpenSurface.
    SdlWindow* sdlWindow() const { return window.get(); }

private:
    WindowOptions windowOptions;
    std::future<SdlAudioDevice::Clips> clips;
    SdlRumble controllerRumble;
    std::unique_ptr<SdlWindow> window;
    SdlInputBackend* input = nullptr;  // owned by the engine's InputService once taken
};
