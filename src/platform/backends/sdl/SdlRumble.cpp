/*
 * Sends rumble to the first controller that is already open, looked up anew on each call, so no
 * pointer is held to one that may be unplugged.
 */
#include "platform/backends/sdl/SdlRumble.h"

#include <SDL.h>

namespace {
SDL_GameController* FirstOpenController() {
    if (SDL_WasInit(SDL_INIT_GAMECONTROLLER) == 0) return nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
        if (!SDL_IsGameController(i)) continue;
        // SDL gives null here for a controller nobody has opened, and the search moves on.
        if (SDL_GameController* controller =
                SDL_GameControllerFromInstanceID(SDL_JoystickGetDeviceInstanceID(i)))
            return controller;
    }
    return nullptr;
}
}  // namespace

void SdlRumble::Pulse(uint32_t milliseconds, uint16_t strength) {
    if (SDL_GameController* controller = FirstOpenController())
        SDL_GameControllerRumble(controller, strength, strength, milliseconds);
}

void SdlRumble::Stop() {
    // Zero strength ends a rumble still running.
    if (SDL_GameController* controller = FirstOpenController())
        SDL_GameControllerRumble(controller, 0, 0, 0);
}
