#pragma once
// A UI control the player taps: the EventSystem calls its listeners when a press and the
// release that follows it both land on it while it is interactable.

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

template <class C>
class FieldTableBuilder;
struct EnumEntry;
class Image;

class Button final : public Component {
public:
    enum class Transition { None, SpriteSwap };
    friend std::span<const EnumEntry> EnumEntries(Transition);

    // The listeners of a tap.
    class ButtonClickedEvent {
    public:
        void AddListener(std::function<void()> listener) {
            listeners.push_back(std::move(listener));
        }
        void RemoveAllListeners() { listeners.clear(); }
        // Calls every listener in the order added; listeners added or removed meanwhile take
        // part from the next Invoke on.
        void Invoke();
        size_t listenerCount() const { return listeners.size(); }

    private:
        std::vector<std::function<void()>> listeners;
    };

    bool interactable = true;
    Transition transition = Transition::None;
    Ref<Image> targetGraphic;
    std::string pressedSprite;  // SpriteSwap: the target's picture while pressed

    ButtonClickedEvent onClick;

    static void Reflect(FieldTableBuilder<Button>& fields);

    // Interactable and active in the hierarchy.
    bool IsInteractable() const;
    // A pointer went down on it and is over it now.
    bool isPressed() const { return pressed; }

    // Called by the EventSystem at step 5; shows or takes back the pressed picture.
    void SetPressed(bool isPressedNow);

private:
    bool pressed = false;
};
