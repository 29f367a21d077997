#pragma once
// A fresh engine per test with every component type registered, an in-memory store and the log
// captured, plus a few helpers to build scenes from tiny JSON fixtures.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllComponents();
        log = std::make_shared<MemoryLogSink>();
        Log::AddSink(log);
        engine = std::make_unique<Engine>(7);
    }
    void TearDown() override {
        engine.reset();
        Log::RemoveSink(log);
    }

    // Adds a template from JSON text and fails the test on any content error.
    const Template& AddTemplate(const std::string& name, const std::string& json) {
        auto errors = library.AddText(name, name + ".json", json);
        EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front().ToString());
        auto invalid = library.Validate();
        EXPECT_TRUE(invalid.empty()) << (invalid.empty() ? "" : invalid.front().ToString());
        return *library.Find(name);
    }

    void Frames(int count, double dt = 1.0 / 60.0) {
        for (int i = 0; i < count; ++i) engine->Frame(dt);
    }
    // Runs frames of `dt` until `seconds` of game time have passed.
    void RunFor(double seconds, double dt = 1.0 / 60.0) {
        const double end = engine->clock.time + seconds;
        while (engine->clock.time + 1e-9 < end) engine->Frame(dt);
    }

    std::shared_ptr<MemoryLogSink> log;
    ContentLibrary library;
    std::unique_ptr<Engine> engine;
};
