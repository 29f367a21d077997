#pragma once
// Bobs its object's local height up and back without end while it is active.

#include "platform/core/Behaviour.h"
#include "platform/tween/Tween.h"

template <class C>
class FieldTableBuilder;

class SlowPos final : public Behaviour {
public:
    float startPosY = 0;  // local height at rest
    float endPosY = 0;    // local height at the top of the bob
    float time = 1;       // seconds up; the way down takes 0.1 s less

    static void Reflect(FieldTableBuilder<SlowPos>& fields);

    // Restarts the bob from the rest height.
    void OnEnable() override;

private:
    Routine Bob();

    Tween leg;  // the leg in flight, ended when the bob restarts
};
