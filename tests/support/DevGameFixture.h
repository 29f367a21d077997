#pragma once
// The real game started with or without --dev: headless with keys and mouse buttons queued in
// the scripted input, or in an off-screen window with clicks pushed through SDL's event queue,
// as a person at a keyboard and mouse would make them.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "app/Game.h"
#include "platform/core/Log.h"
#include "platform/render/WindowGameFixture.h"
#include "support/ScriptedInputFixture.h"

class DevGameFixture : public ScriptedGameFixture {
protected:
    void TearDown() override {
        ScriptedGameFixture::TearDown();
        // The log switch is process-wide; a run with logEnabled false must not silence others.
        Log::SetEnabled(true);
    }

    void StartGame(bool dev) {
        RunOptions options;
        options.headless = true;
        options.dev = dev;
        Start(options);
    }
};

class DevWindowFixture : public WindowGameFixture {
protected:
    void StartGame() { Start(540, 960, true); }

    // A middle-button click near the window's top left corner, carried by the window's event
    // pump like a real one; two frames are stepped (press, then release).
    void MiddleClick() {
        for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
            SDL_Event e{};
            e.type = type;
            e.button.button = SDL_BUTTON_MIDDLE;
            e.button.x = 20;
            e.button.y = 20;
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        Frames(2);
    }
};
