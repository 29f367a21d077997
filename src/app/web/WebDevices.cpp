/*
 * Makes the browser's devices without reading the run options; OpenSurface must create the canvas
 * before TakeInput and PumpEvents, which dereference it unchecked, while the sound device needs no
 * canvas.
 */
#include "app/web/WebDevices.h"

#include "platform/backends/web/WebAudioDevice.h"
#include "platform/backends/web/WebInputBackend.h"

std::unique_ptr<RunDevices> MakeRunDevices(const RunOptions&) {
    return std::make_unique<WebDevices>();
}

void WebDevices::OpenSurface() { canvas = std::make_unique<WebCanvas>(); }

std::unique_ptr<InputBackend> WebDevices::TakeInput() {
    return std::make_unique<WebInputBackend>(*canvas);
}

std::unique_ptr<AudioDevice> WebDevices::TakeAudio() { return std::make_unique<WebAudioDevice>(); }

void WebDevices::PumpEvents() { canvas->RefreshSize(); }
