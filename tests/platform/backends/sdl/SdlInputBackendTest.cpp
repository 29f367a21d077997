/*
 * Checks how SDL events become the game's input: single keys through KeyFromSdl, whole events
 * through Handle and Poll, and clicks through an engine or a running game window. Small helpers
 * build the SDL events by hand, and the backend holds what it accepts until a poll drains it.
 * Positions come out in drawable pixels with y growing upwards, while SDL counts from the top, so
 * the expected values are scaled and flipped.
 */
#include "platform/backends/sdl/SdlInputBackend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "platform/backends/null/ScriptedInputBackend.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/render/WindowGameFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "support/CaseName.h"
#include "support/EngineFixture.h"

namespace {

struct KeyCase {
    SDL_Keycode sdl;
    KeyCode key;
};

// GoogleTest prints a parameter through this overload; without it a failing case would show as raw
// bytes.
void PrintTo(const KeyCase& c, std::ostream* out) { *out << SDL_GetKeyName(c.sdl); }

class SdlKeyMapping : public ::testing::TestWithParam<KeyCase> {};

TEST_P(SdlKeyMapping, MapsToTheGamesKeyCode) {
    EXPECT_EQ(SdlInputBackend::KeyFromSdl(GetParam().sdl), GetParam().key)
        << SDL_GetKeyName(GetParam().sdl);
}

// Keypad Enter shares Return with the main key, while F1 and keypad 1 have no game key and must
// give None.
INSTANTIATE_TEST_SUITE_P(
    Table, SdlKeyMapping,
    ::testing::Values(
        KeyCase{SDLK_a, KeyCode::A}, KeyCase{SDLK_d, KeyCode::D}, KeyCase{SDLK_z, KeyCode::Z},
        KeyCase{SDLK_0, KeyCode::Alpha0}, KeyCase{SDLK_9, KeyCode::Alpha9},
        KeyCase{SDLK_SPACE, KeyCode::Space}, KeyCase{SDLK_ESCAPE, KeyCode::Escape},
        KeyCase{SDLK_KP_ENTER, KeyCode::Return}, KeyCase{SDLK_LEFT, KeyCode::LeftArrow},
        KeyCase{SDLK_DOWN, KeyCode::DownArrow}, KeyCase{SDLK_LSHIFT, KeyCode::LeftShift},
        KeyCase{SDLK_RCTRL, KeyCode::RightControl}, KeyCase{SDLK_F1, KeyCode::None},
        KeyCase{SDLK_KP_1, KeyCode::None}),
    PrintedCaseName());

SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union and its type tells the reader which member to look at, so the position
    // goes in through that member. The button argument has no effect on a motion.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.button = button;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}

SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    // SDL gives touch positions as fractions of the window, 0 to 1 from the top-left corner, not
    // in points.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

std::vector<InputEvent> Drain(SdlInputBackend& backend) {
    std::vector<InputEvent> events;
    backend.Poll(events);
    return events;
}

// A high-DPI window: 540 x 960 points drawn on 1080 x 1920 pixels.
class SdlInput : public ::testing::Test {
protected:
    void SetUp() override { backend.SetSurface({540, 960}, {1080, 1920}); }
    SdlInputBackend backend;
};

// Each point covers 2 x 2 pixels here, and the backend reports the middle of the point. Point
// (100, 200) gives x = 100.5 * 2 = 201 and y = 1920 - 200.5 * 2 = 1519. SDL's right button becomes
// the game's button 1, and the X1 press leaves no event, so four calls yield three events.
TEST_F(SdlInput, MouseBecomesDrawablePixelsFromTheBottomLeft) {
    backend.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0));
    backend.Handle(Mouse(SDL_MOUSEMOTION, 539, 959));
    backend.Handle(Mouse(SDL_MOUSEBUTTONUP, 100, 200, SDL_BUTTON_RIGHT));
    backend.Handle(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_X1));  // not a game button
    const std::vector<InputEvent> events = Drain(backend);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::MouseDown);
    EXPECT_EQ(events[0].button, 0);
    // The top-left point's pixel centre: inside the screen, at its top edge.
    EXPECT_EQ(events[0].position, glm::vec2(1.0f, 1919.0f));
    EXPECT_EQ(events[1].kind, InputEvent::Kind::MouseMove);
    EXPECT_EQ(events[1].position, glm::vec2(1079.0f, 1.0f));
    EXPECT_EQ(events[2].kind, InputEvent::Kind::MouseUp);
    EXPECT_EQ(events[2].button, 1);
    EXPECT_EQ(events[2].position, glm::vec2(201.0f, 1519.0f));
    EXPECT_TRUE(Drain(backend).empty()) << "a poll hands each event over once";
}

TEST_F(SdlInput, FingersGetSmallIdsReusedOnceLifted) {
    backend.Handle(Finger(SDL_FINGERDOWN, 9001, 0.25f, 0.75f));
    backend.Handle(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));
    backend.Handle(Finger(SDL_FINGERDOWN, 42, 0.5f, 0.5f));  // repeated: ignored
    backend.Handle(Finger(SDL_FINGERMOTION, 42, 0.75f, 0.25f));
    backend.Handle(Finger(SDL_FINGERUP, 9001, 0.25f, 0.75f));
    backend.Handle(Finger(SDL_FINGERMOTION, 7, 0.1f, 0.1f));  // never went down: ignored
    backend.Handle(Finger(SDL_FINGERDOWN, 77, 1.0f, 0.0f));
    backend.CancelTouches();

    struct Expected {
        InputEvent::Kind kind;
        int finger;
        glm::vec2 at;
    };
    const Expected expected[] = {
        {InputEvent::Kind::TouchBegan, 0, {270, 480}},
        {InputEvent::Kind::TouchBegan, 1, {540, 960}},
        {InputEvent::Kind::TouchMoved, 1, {810, 1440}},
        {InputEvent::Kind::TouchEnded, 0, {270, 480}},
        {InputEvent::Kind::TouchBegan, 0, {1080, 1920}},
        {InputEvent::Kind::TouchCanceled, 1, {810, 1440}},
        {InputEvent::Kind::TouchCanceled, 0, {1080, 1920}},
    };
    const std::vector<InputEvent> events = Drain(backend);
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].fingerId, expected[i].finger);
        EXPECT_EQ(events[i].position, expected[i].at);
    }
}

TEST_F(SdlInput, KeyRepeatsAndUnknownKeysAreDropped) {
    backend.Handle(Key(SDL_KEYDOWN, SDLK_q));
    backend.Handle(Key(SDL_KEYDOWN, SDLK_q, true));
    backend.Handle(Key(SDL_KEYDOWN, SDLK_F5));
    backend.Handle(Key(SDL_KEYUP, SDLK_q));
    SDL_Event other{};
    other.type = SDL_WINDOWEVENT;
    // Handle returns false for an event that is not input.
    EXPECT_FALSE(backend.Handle(other));
    const std::vector<InputEvent> events = Drain(backend);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, InputEvent::Kind::KeyDown);
    EXPECT_EQ(events[0].key, KeyCode::Q);
    EXPECT_EQ(events[1].kind, InputEvent::Kind::KeyUp);
}

// The engine folds the window's events into frames exactly as it folds scripted ones.
class SdlInputFrames : public EngineFixture {};

TEST_F(SdlInputFrames, AClickGivesTheSameFramesAsAScriptedTap) {
    struct Seen {
        bool down, held, up;
        glm::vec2 at;
        // Frames are compared whole, so the positions must match exactly, not nearly.
        bool operator==(const Seen&) const = default;
    };
    auto play = [this](std::unique_ptr<InputBackend> backend, auto feed) {
        Engine local(3);
        local.AddService(std::make_unique<InputService>(std::move(backend)));
        std::vector<Seen> frames;
        // Both halves of the click are queued before the first frame runs. The engine still
        // spreads them out: the press shows in the first frame and the release in the second.
        feed();
        for (int i = 0; i < 3; ++i) {
            local.Frame(1.0 / 60.0);
            frames.push_back({Input::GetMouseButtonDown(0), Input::GetMouseButton(0),
                              Input::GetMouseButtonUp(0), Input::mousePosition()});
        }
        return frames;
    };
    auto sdl = std::make_unique<SdlInputBackend>();
    sdl->SetSurface({540, 960}, {540, 960});
    // The backend is moved into the engine's input service, so a plain pointer is kept for feeding
    // it. It is valid only while play's local engine lives, which covers the feed call.
    SdlInputBackend* window = sdl.get();
    const auto fromWindow = play(std::move(sdl), [window] {
        // With one pixel per point, (99, 859) becomes (99.5, 960 - 859.5 = 100.5), the very spot
        // the script taps.
        window->Handle(Mouse(SDL_MOUSEBUTTONDOWN, 99, 859));
        window->Handle(Mouse(SDL_MOUSEBUTTONUP, 99, 859));
    });
    auto scripted = std::make_unique<ScriptedInputBackend>();
    ScriptedInputBackend* script = scripted.get();
    const auto fromScript = play(std::move(scripted), [script] { script->Tap({99.5f, 100.5f}); });
    EXPECT_EQ(fromWindow, fromScript);
    ASSERT_EQ(fromWindow.size(), 3u);
    EXPECT_TRUE(fromWindow[0].down);
    EXPECT_TRUE(fromWindow[1].up);
}

// Pushed into SDL's own queue, so the window's event pump carries them like a real click.
void PushClick(const SdlWindow& window, glm::vec2 pixel) {
    // Points per pixel, the reverse of the backend's scaling. On a 540 x 960 window with 1080 x
    // 1920 pixels it is 0.5, so pixel (201, 1519) goes back to x = 100 and y = 401 * 0.5 = 200.5,
    // cut to 200.
    const glm::vec2 perPoint =
        glm::vec2(window.windowSize()) / glm::vec2(window.drawableWidth(), window.drawableHeight());
    const int x = static_cast<int>(pixel.x * perPoint.x);
    const int y =
        static_cast<int>((static_cast<float>(window.drawableHeight()) - pixel.y) * perPoint.y);
    for (Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
        SDL_Event e = Mouse(type, x, y);
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
}

class WindowClick : public WindowGameFixture {};

TEST_F(WindowClick, ReachesTheInterfaceButtonUnderIt) {
    ASSERT_NO_FATAL_FAILURE(Start());
    GameObject* settings = engine().scene.FindByPath("Canvas/SettingBtn");
    ASSERT_NE(settings, nullptr);
    int clicks = 0;
    settings->GetComponent<Button>()->onClick.AddListener([&clicks] { ++clicks; });
    const RectTransform::Rect r = settings->GetComponent<RectTransform>()->ScreenRect();

    PushClick(*game->window(), r.center());
    // The press and the release land in different frames, so a single frame would not complete the
    // click.
    Frames(3);
    EXPECT_EQ(clicks, 1);

    PushClick(*game->window(), {r.x - 40, r.y - 40});  // beside it
    Frames(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(WindowClick, CastsItsRayIntoTheShop) {
    ASSERT_NO_FATAL_FAILURE(Start());
    GameObject* box = engine().scene.CreateObject("Target");
    box->transform()->SetPosition({0.5f, 0.5f, 1.0f});
    box->AddComponent<BoxCollider>();
    const glm::vec3 seen = Camera::main()->WorldToScreenPoint(box->transform()->position());

    PushClick(*game->window(), {seen.x, seen.y});
    // Exactly one frame: the button counts as newly down only in the frame that receives the
    // press, and the ray must use that frame's mouse position.
    Frames(1);
    ASSERT_TRUE(Input::GetMouseButtonDown(0));
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(Camera::main()->ScreenPointToRay(Input::mousePosition()), hit));
    EXPECT_EQ(hit.gameObject(), box);
}

}  // namespace
