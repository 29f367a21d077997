#pragma once
// The real game in an off-screen window (SDL's offscreen driver with Mesa's GL, no X server),
// on a fresh data directory, stepped at a fixed frame duration, with captures of what it drew.
// A window or GL context that cannot be made fails the test: the renderer is not optional here.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>

#include "app/Game.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/core/Screen.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "support/GameFixture.h"
#include "support/OffscreenGl.h"

class WindowGameFixture : public GameFixture {
protected:
    void SetUp() override {
        OffscreenGl::Enter();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        GameFixture::SetUp();
    }
    void TearDown() override {
        GameFixture::TearDown();
        Screen::SetSize(Screen::kDefaultWidth, Screen::kDefaultHeight);
        OffscreenGl::Leave();
    }

    // `dev`: with the developer tools, as --dev starts them.
    void Start(int width = 540, int height = 960, bool dev = false) {
        RunOptions options;
        options.headless = false;
        options.dev = dev;
        options.dataDir = data.path;
        options.windowWidth = width;
        options.windowHeight = height;
        try {
            game = std::make_unique<Game>(options);
        } catch (const WindowError& e) {
            FAIL() << "no off-screen window with GL 3.3: " << e.what();
        }
        ASSERT_NE(game->renderer(), nullptr);
        game->Start();
        Frames(2);
    }
    // The next drawn frame.
    RgbaImage Capture() {
        std::optional<RgbaImage> image;
        game->renderer()->RequestCapture([&image](const RgbaImage& frame) { image = frame; });
        Frames(1);
        EXPECT_TRUE(image.has_value());
        return image.value_or(RgbaImage{});
    }
};
