/*
 * Keeps a button's pressed state and its tap listeners apart: SetPressed swaps the target image's
 * overrideSprite, while Invoke runs the listeners without looking at the pressed state.
 */
#include "platform/ui/Button.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

std::span<const EnumEntry> EnumEntries(Button::Transition) {
    static constexpr EnumEntry kEntries[] = {{"None", 0}, {"SpriteSwap", 1}};
    return kEntries;
}

void Button::ButtonClickedEvent::Invoke() {
    // Iterating a copy keeps the loop valid when a listener adds listeners or clears them all.
    const std::vector<std::function<void()>> calling = listeners;
    for (const auto& listener : calling) listener();
}

void Button::Reflect(FieldTableBuilder<Button>& fields) {
    fields.Field("interactable", &Button::interactable)
        .Field("transition", &Button::transition)
        .Field("targetGraphic", &Button::targetGraphic)
        .Field("pressedSprite", &Button::pressedSprite)
        .State("pressed", &Button::pressed);
}

bool Button::IsInteractable() const { return interactable && gameObject()->activeInHierarchy(); }

void Button::SetPressed(bool isPressedNow) {
    if (pressed == isPressedNow) return;
    pressed = isPressedNow;
    // The state is already stored by now, so isPressed is right even with no picture to swap.
    if (transition != Transition::SpriteSwap || pressedSprite.empty()) return;
    if (Image* target = targetGraphic.get())
        target->overrideSprite = pressed ? pressedSprite : std::string();
}
