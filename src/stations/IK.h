#pragma once
// Puts the barber's hands on their targets while serving, in the animation's IK pass.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/Animator.h"

template <class C>
class FieldTableBuilder;

class IK final : public Behaviour, public AnimatorIKReceiver {
public:
    Ref<Transform> leftHandFollowObj;   // may be empty
    Ref<Transform> rightHandFollowObj;  // may be empty
    bool isIK = false;                  // the hands follow their targets while true

    static void Reflect(FieldTableBuilder<IK>& fields);

    void Awake() override;
    void OnAnimatorIK(int layerIndex) override;

protected:
    Ref<Animator> animator;  // the one on this object
};
