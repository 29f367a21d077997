#pragma once
// A person at the pointer and the keys: presses and releases queued in the scripted device the
// engine's input reads, each followed by the frames that carry it, on a test's own engine or on
// the real game.

#include <glm/glm.hpp>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/backends/null/ScriptedInputBackend.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "support/EngineFixture.h"
#include "support/GameFixture.h"

// The scripted device under `engine`'s InputService, as a headless game starts with; a game that
// reads another device is a set-up error of the test.
inline ScriptedInputBackend& ScriptedInputOf(Engine& engine) {
    InputService* input = engine.Service<InputService>();
    if (!input) throw std::logic_error("the engine has no InputService to script");
    auto* scripted = dynamic_cast<ScriptedInputBackend*>(input->backend());
    if (!scripted)
        throw std::logic_error(std::string("the engine's input reads ") +
                               typeid(*input->backend()).name() + ", not a scripted device");
    return *scripted;
}

// `Base` owns the engine and steps it with Frames(count) and RunFor(seconds); `Scripted()` is the
// device the presses are queued in.
template <class Base>
class ScriptedInputFixture : public Base {
protected:
    virtual ScriptedInputBackend& Scripted() = 0;

    // `down` (a KeyDown or a MouseDown) and its release, queued; two frames are stepped: the
    // first one's Update sees the press, the second the release, so the same key or button can
    // be pressed again right after.
    void Press(const InputEvent& down) {
        InputEvent up = down;
        up.kind = down.kind == InputEvent::Kind::MouseDown ? InputEvent::Kind::MouseUp
                                                           : InputEvent::Kind::KeyUp;
        Scripted().Queue(down);
        Scripted().Queue(up);
        this->Frames(2);
    }
    void Press(KeyCode key) { Press(InputEvent::KeyDown(key)); }
    void Tap(glm::vec2 at, int button = 0) { Press(InputEvent::MouseDown(at, button)); }
    // A finger held at `at` for `seconds` of game time, then lifted; two frames carry the lift.
    void Hold(glm::vec2 at, double seconds) {
        Scripted().Queue(InputEvent::MouseDown(at));
        this->RunFor(seconds);
        Scripted().Queue(InputEvent::MouseUp(at));
        this->Frames(2);
    }
};

// A test's own engine (`Base` is EngineFixture or one built on it) whose InputService reads a
// fresh scripted device.
template <class Base = EngineFixture>
class ScriptedEngineFixture : public ScriptedInputFixture<Base> {
protected:
    void SetUp() override {
        Base::SetUp();
        auto device = std::make_unique<ScriptedInputBackend>();
        scripted = device.get();
        this->engine->AddService(std::make_unique<InputService>(Wrap(std::move(device))));
    }
    ScriptedInputBackend& Scripted() override { return *scripted; }

    // The device the InputService reads; a test that watches the scripted one wraps it here.
    virtual std::unique_ptr<InputBackend> Wrap(std::unique_ptr<ScriptedInputBackend> device) {
        return device;
    }

private:
    ScriptedInputBackend* scripted = nullptr;
};

// The real game, headless, played through the scripted device it starts with.
class ScriptedGameFixture : public ScriptedInputFixture<GameFixture> {
protected:
    ScriptedInputBackend& Scripted() override { return ScriptedInputOf(engine()); }
};
