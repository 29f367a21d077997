/*
 * Starts a game and lets a test step it and look up its objects by path. SetUp only attaches a log
 * sink, so a test can seed the data directory first. Start has to come before any stepping or
 * lookup, since those go through the game it creates.
 */
#pragma once
// The real game on a fresh data directory, stepped at a fixed frame duration.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/core/Log.h"
#include "support/TempDir.h"

class GameFixture : public ::testing::Test {
protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        log = std::make_shared<MemoryLogSink>();
        Log::AddSink(log);
    }
    void TearDown() override {
        game.reset();
        Log::RemoveSink(log);
    }

    void Start() {
        RunOptions options;
        options.headless = true;
        Start(options);
    }
    // A run with these options; on the fixture's data directory unless they name one.
    void Start(RunOptions options) {
        // The old game is destroyed before the next is built, so a second Start acts as a new run
        // on the same saved data.
        game.reset();
        if (options.dataDir.empty()) options.dataDir = data.path;
        game = std::make_unique<Game>(options);
        game->Start();
        Frames(1);
    }
    void Frames(int count, double dt = kFrame) {
        for (int i = 0; i < count; ++i) game->Frame(dt);
    }
    void RunFor(double seconds, double dt = kFrame) {
        // The 1e-9 slack below keeps rounding in the summed frame times from adding a frame.
        const double end = engine().clock.time + seconds;
        while (engine().clock.time + 1e-9 < end) game->Frame(dt);
    }
    Engine& engine() { return game->engine(); }
    GameObject* Object(const std::string& path) { return engine().scene.FindByPath(path); }
    template <class T>
    T* Find(const std::string& path) {
        GameObject* object = Object(path);
        return object ? object->GetComponent<T>() : nullptr;
    }

    TempDir data;
    std::shared_ptr<MemoryLogSink> log;
    std::unique_ptr<Game> game;
};
