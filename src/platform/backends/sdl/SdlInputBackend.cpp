/*
 * Turns SDL's mouse, finger and key events into InputEvents and holds them in a queue until the
 * engine polls. Handle converts each event as it arrives, with the sizes last given to SetSurface,
 * so a position already queued keeps the scale it was made with. A finger stays in the list from
 * its down until its up or CancelTouches, and that list decides which later finger events count.
 */
#include "platform/backends/sdl/SdlInputBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>

void SdlInputBackend::SetSurface(glm::ivec2 windowPoints, glm::ivec2 drawablePixels) {
    // Sizes are held to at least 1 so that the division below never meets a zero. A window of 540
    // × 960 points with 1080 × 1920 pixels gives a pointScale of (2, 2).
    drawable = glm::vec2(std::max(1, drawablePixels.x), std::max(1, drawablePixels.y));
    pointScale = drawable / glm::vec2(std::max(1, windowPoints.x), std::max(1, windowPoints.y));
}

// The centre of the pixel under the point, counted from the bottom.
glm::vec2 SdlInputBackend::MousePoint(float x, float y) const {
    // With a scale of 2 and a height of 1920, point (0, 0) gives (1, 1919) and a y of 959 gives 1:
    // the half keeps the result off the window's edges.
    return {(x + 0.5f) * pointScale.x, drawable.y - (y + 0.5f) * pointScale.y};
}

// SDL gives a finger as parts of the window, from its top left.
glm::vec2 SdlInputBackend::FingerPoint(float x, float y) const {
    // On 1080 × 1920 pixels, (0.25, 0.25) becomes (270, 1440).
    return {x * drawable.x, (1.0f - y) * drawable.y};
}

// With `down` false this only looks the finger up and gives -1 for an unknown one; with `down`
// true an unknown finger is added to the list.
int SdlInputBackend::FingerFor(int64_t sdlFinger, bool down) {
    for (const Finger& finger : fingers)
        if (finger.sdlId == sdlFinger) return finger.id;
    if (!down) return -1;
    // Counts up past the ids in use: with 0 and 2 held, the new finger gets 1.
    int id = 0;
    while (
        std::any_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; }))
        ++id;
    // The zero position is a placeholder; Handle stores the real one once the touch is queued.
    fingers.push_back({sdlFinger, id, glm::vec2(0.0f)});
    return id;
}

// Frees the finger's id for the next one that comes down.
void SdlInputBackend::ReleaseFinger(int64_t sdlFinger) {
    std::erase_if(fingers, [sdlFinger](const Finger& f) { return f.sdlId == sdlFinger; });
}

// True also for input that is dropped, such as an unknown key or button: false means only that the
// event's type is not handled here.
bool SdlInputBackend::Handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEMOTION:
            queue.push_back(InputEvent::MouseMove(MousePoint(static_cast<float>(event.motion.x),
                                                             static_cast<float>(event.motion.y))));
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = ButtonFromSdl(event.button.button);
            if (button < 0) return true;
            const glm::vec2 at =
                MousePoint(static_cast<float>(event.button.x), static_cast<float>(event.button.y));
            queue.push_back(event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::MouseDown(at, button)
                                                              : InputEvent::MouseUp(at, button));
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool down = event.type == SDL_FINGERDOWN;
            const int64_t sdlId = event.tfinger.fingerId;
            // Asked before the call that may add the finger, which would make every first down
            // look like a second one.
            const bool known = FingerFor(sdlId, false) >= 0;
            if (down && known) return true;  // a second down of one finger changes nothing
            // Also drops what SDL still sends for a finger after CancelTouches, so that no move or
            // end follows a cancel.
            if (!down && !known) return true;
            const int id = FingerFor(sdlId, down);
            const glm::vec2 at = FingerPoint(event.tfinger.x, event.tfinger.y);
            if (down) {
                queue.push_back(InputEvent::TouchBegan(id, at));
            } else if (event.type == SDL_FINGERMOTION) {
                queue.push_back(InputEvent::TouchMoved(id, at));
            } else {
                queue.push_back(InputEvent::TouchEnded(id, at));
                ReleaseFinger(sdlId);
                return true;
            }
            // Kept for CancelTouches, which has no event to take a position from.
            for (Finger& finger : fingers)
                if (finger.sdlId == sdlId) finger.position = at;
            return true;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key gives one KeyDown, not a stream of them.
            if (event.key.repeat) return true;
            const KeyCode key = KeyFromSdl(event.key.keysym.sym);
            if (key == KeyCode::None) return true;
            queue.push_back(event.type == SDL_KEYDOWN ? InputEvent::KeyDown(key)
                                                      : InputEvent::KeyUp(key));
            return true;
        }
        default:
            return false;
    }
}

void SdlInputBackend::CancelTouches() {
    for (const Finger& finger : fingers)
        queue.push_back(InputEvent::TouchCanceled(finger.id, finger.position));
    // Forgotten here, the fingers must come down anew before they count again.
    fingers.clear();
}

// Appends in order of arrival and leaves what `events` already holds; the clearing hands each
// event over once.
void SdlInputBackend::Poll(std::vector<InputEvent>& events) {
    events.insert(events.end(), queue.begin(), queue.end());
    queue.clear();
}

int SdlInputBackend::ButtonFromSdl(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            return -1;
    }
}

KeyCode SdlInputBackend::KeyFromSdl(int32_t sym) {
    // Needs KeyCode's letters to run in order from A, and its digits from Alpha0: SDLK_c is 2 past
    // SDLK_a, so it gives A + 2.
    if (sym >= SDLK_a && sym <= SDLK_z)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sym - SDLK_a));
    if (sym >= SDLK_0 && sym <= SDLK_9)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (sym - SDLK_0));
    switch (sym) {
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_LEFT:
            return KeyCode::LeftArrow;
        case SDLK_RIGHT:
            return KeyCode::RightArrow;
        case SDLK_UP:
            return KeyCode::UpArrow;
        case SDLK_DOWN:
            return KeyCode::DownArrow;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        default:
            return KeyCode::None;
    }
}
