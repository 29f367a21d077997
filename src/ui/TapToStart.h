#pragma once
// The first launch's hand that swings left and right until the player's first touch that does not
// land on an interface control, which takes the whole hint (the hand's parent) away.

#include "platform/core/Behaviour.h"
#include "platform/tween/Tween.h"

class TapToStart final : public Behaviour {
public:
    // Starts the swing again from where the hand is; outside the first launch, Hide() instead.
    void OnEnable() override;
    // A touch is the first touch beginning this frame; a mouse (which makes no touch) counts
    // by a press of button 0 in a frame without touches.
    void Update() override;

private:
    Routine Hand();
    void Hide();  // deactivates the parent object, the whole hint

    Tween swing;  // the leg in flight, ended when the swing restarts
};
