#pragma once
// The game's window with its OpenGL 3.3 core context (SDL2). Portrait 540 × 960 points by
// default, resizable, high-DPI aware: Screen always holds the drawable size in pixels. Without a
// display (DISPLAY and WAYLAND_DISPLAY unset, no SDL_VIDEODRIVER chosen) it opens on SDL's
// off-screen driver, which draws with EGL on Mesa and has no input devices.

#include <glm/glm.hpp>
#include <string>

#include "platform/render/RenderDevice.h"

struct SDL_Window;
class SdlInputBackend;

struct WindowOptions {
    int width = 540;  // points
    int height = 960;
    bool fullscreen = false;  // the desktop's resolution
    std::string title = "Barber Shop";
};

class SdlWindow final : public RenderSurface {
public:
    // Throws WindowError when SDL, the window or the context cannot start.
    explicit SdlWindow(const WindowOptions& options);
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Whether a window opened now would be the off-screen one: no display and no driver chosen.
    static bool OpensOffscreen();

    // Drains SDL's event queue: input goes to `input` (when given), size changes to Screen, and a
    // close of the window asks the run to end. The input back-end is kept to hear size changes.
    void PumpEvents(SdlInputBackend* input);
    bool quitRequested() const { return closeRequested; }
    void RequestQuit() { closeRequested = true; }

    // Whether the swap waits for the display; when not, the run paces itself.
    bool vsync() const { return swapWaits; }
    const std::string& videoDriver() const { return driver; }

    int drawableWidth() const override { return drawable.x; }
    int drawableHeight() const override { return drawable.y; }
    glm::ivec2 windowSize() const { return points; }
    void Present() override;

    // Connects `input` to this window's sizes (done by PumpEvents too).
    void Attach(SdlInputBackend& input);

private:
    static constexpr int kSamples = 4;

    // Makes the window and its context with `samples` per pixel (0: none); false with `why`
    // and neither made when one of them cannot be.
    bool Open(const WindowOptions& options, int samples, std::string& why);
    void RefreshSize();

    SDL_Window* window = nullptr;
    void* context = nullptr;  // SDL_GLContext
    SdlInputBackend* attached = nullptr;
    glm::ivec2 drawable{0}, points{0};
    std::string driver;
    bool swapWaits = false;
    bool closeRequested = false;
    bool ownsVideo = false;
};
