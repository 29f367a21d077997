/*
 * Opens the window and its OpenGL context, first with multisampling and then without, and
 * afterwards drains SDL's events. RefreshSize is the one place where sizes are read: it runs at
 * the end of construction and on size events, and passes them to Screen and to the attached input
 * back-end. That back-end is borrowed, so it must outlive the window's use of it.
 */
#include "platform/backends/sdl/SdlWindow.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdlib>

#include "platform/backends/sdl/SdlInputBackend.h"
#include "platform/core/Screen.h"

namespace {
// A variable set to an empty string counts as unset.
bool Unset(const char* variable) {
    const char* value = std::getenv(variable);
    return !value || !*value;
}
}  // namespace

bool SdlWindow::OpensOffscreen() {
    return Unset("DISPLAY") && Unset("WAYLAND_DISPLAY") && Unset("SDL_VIDEODRIVER");
}

SdlWindow::SdlWindow(const WindowOptions& options) {
    // Must come before SDL's video starts, which is when SDL reads the variable.
    if (OpensOffscreen()) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
        throw WindowError(std::string("SDL video does not start: ") + SDL_GetError());
    ownsVideo = true;
    if (const char* name = SDL_GetCurrentVideoDriver()) driver = name;

    // SDL applies these when the window and context are created, so they are set before Open.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);  // the outline's mask

    // Smooth edges by multisampling where the display offers it; a window or context that
    // cannot have it opens without, and the renderer then smooths edges itself. The off-screen
    // driver's buffer claims samples yet its pixels show none of them, so it is asked for none.
    std::string why;
    // Off-screen, the first half is false and only the plain attempt runs. If both attempts fail,
    // `why` holds the reason of the second.
    const bool opened =
        (driver != "offscreen" && Open(options, kSamples, why)) || Open(options, 0, why);
    if (!opened) {
        // A constructor that throws gets no destructor call, so video is shut down here.
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw WindowError(why);
    }
    // The swap interval belongs to the current context, so this comes first.
    SDL_GL_MakeCurrent(window, context);
    // Refused under Xvfb and by some drivers: the run then paces itself.
    swapWaits = SDL_GL_SetSwapInterval(1) == 0;
    RefreshSize();
}

bool SdlWindow::Open(const WindowOptions& options, int samples, std::string& why) {
    // Both are set on each attempt, because SDL keeps the values of the one before.
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(1, options.width), std::max(1, options.height), flags);
    if (!window) {
        why = "the window does not open (" + driver + "): " + SDL_GetError();
        return false;
    }
    context = SDL_GL_CreateContext(window);
    if (!context) {
        why = "no OpenGL 3.3 core context (" + driver + "): " + SDL_GetError();
        // The next attempt needs a new window, since the sample count is fixed when a window is
        // made.
        SDL_DestroyWindow(window);
        window = nullptr;
        return false;
    }
    return true;
}

// The context goes before its window, and SDL's video last.
SdlWindow::~SdlWindow() {
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    if (ownsVideo) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Passes the sizes on at once, so mouse positions are right before any resize.
void SdlWindow::Attach(SdlInputBackend& input) {
    attached = &input;
    input.SetSurface(points, drawable);
}

void SdlWindow::RefreshSize() {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    // At least 1 each way, so a window without area never gives Screen a zero size.
    drawable = {std::max(1, w), std::max(1, h)};
    SDL_GetWindowSize(window, &w, &h);
    points = {std::max(1, w), std::max(1, h)};
    Screen::SetSize(drawable.x, drawable.y);
    if (attached) attached->SetSurface(points, drawable);
}

void SdlWindow::PumpEvents(SdlInputBackend* input) {
    // Attached before the draining, so the first events are already scaled by this window's sizes.
    if (input && input != attached) Attach(*input);
    SDL_Event event;
    // The queue is emptied even without `input`, whose events are then dropped; a quit is only
    // noted and the draining goes on.
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_QUIT) {
            closeRequested = true;
        } else if (event.type == SDL_WINDOWEVENT) {
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    closeRequested = true;
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                // One resize can bring both events; the second just reads the sizes again.
                case SDL_WINDOWEVENT_RESIZED:
                    RefreshSize();
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // The fingers' ups may not reach a window without focus, which would leave
                    // touches held down.
                    if (input) input->CancelTouches();
                    break;
                default:
                    break;
            }
        } else if (input) {
            input->Handle(event);
        }
    }
}

// Where swapWaits is true, the swap is what paces the frames.
void SdlWindow::Present() { SDL_GL_SwapWindow(window); }
