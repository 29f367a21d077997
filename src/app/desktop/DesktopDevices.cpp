/*
 * Makes the desktop's devices and hands them over. OpenSurface must come before TakeInput,
 * PumpEvents and quitRequested, which use the window unchecked.
 */
#include "app/desktop/DesktopDevices.h"

#include "app/Game.h"
#include "platform/audio/AudioClips.h"
#include "platform/backends/sdl/SdlInputBackend.h"

std::unique_ptr<RunDevices> MakeRunDevices(const RunOptions& options) {
    return std::make_unique<DesktopDevices>(options);
}

SdlWindow* Game::window() const {
    // The cast holds because MakeRunDevices above makes nothing but DesktopDevices.
    return devices ? static_cast<DesktopDevices&>(*devices).sdlWindow() : nullptr;
}

DesktopDevices::DesktopDevices(const RunOptions& options)
    : windowOptions{options.windowWidth, options.windowHeight, options.fullscreen, "Barber Shop"},
      clips(std::async(std::launch::async, &AudioClips::SynthesiseAll)) {}

void DesktopDevices::OpenSurface() { window = std::make_unique<SdlWindow>(windowOptions); }

std::unique_ptr<InputBackend> DesktopDevices::TakeInput() {
    auto devices = std::make_unique<SdlInputBackend>();
    // Kept for PumpEvents, since ownership leaves with the return.
    input = devices.get();
    window->Attach(*input);
    return devices;
}

std::unique_ptr<AudioDevice> DesktopDevices::TakeAudio() {
    // Moving the future empties it, so the clips can be taken only once.
    return std::make_unique<SdlAudioDevice>(std::move(clips));
}

void DesktopDevices::PumpEvents() { window->PumpEvents(input); }

bool DesktopDevices::quitRequested() const { return window->quitRequested(); }
