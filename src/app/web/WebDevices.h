#pragma once
// The browser's devices: the page's canvas with its WebGL 2 context, touch, mouse and keyboard
// on it, the page's sound and the phone's vibrator.

#include <memory>

#include "app/RunDevices.h"
#include "platform/backends/web/WebCanvas.h"
#include "platform/backends/web/WebVibration.h"

class WebDevices final : public RunDevices {
public:
    void OpenSurface() override;
    RenderSurface& surface() override { return *canvas; }
    std::unique_ptr<InputBackend> TakeInput() override;
    std::unique_ptr<AudioDevice> TakeAudio() override;
    RumbleDevice& rumble() override { return vibration; }
    void PumpEvents() override;
    // The page cannot be closed from inside: the browser ends it.
    bool quitRequested() const override { return false; }

private:
    WebVibration vibration;
    std::unique_ptr<WebCanvas> canvas;
};
