/*
 * Pulls the animator's hands to two target objects during its IK pass while isIK holds, and
 * otherwise leaves them to the animation.
 */
#include "stations/IK.h"

#include "platform/content/FieldTraits.h"
#include "platform/core/Transform.h"

void IK::Reflect(FieldTableBuilder<IK>& fields) {
    fields.Field("leftHandFollowObj", &IK::leftHandFollowObj)
        .Field("rightHandFollowObj", &IK::rightHandFollowObj)
        .State("isIK", &IK::isIK);
}

void IK::Awake() { animator = GetComponent<Animator>(); }

void IK::OnAnimatorIK(int) {
    Animator* own = animator.get();
    if (!own) return;
    // The zero weights are written on each pass while isIK is off, so clearing the flag is enough
    // to release both hands at the next pass.
    if (!isIK) {
        own->SetIKPositionWeight(AvatarIKGoal::RightHand, 0);
        own->SetIKPositionWeight(AvatarIKGoal::LeftHand, 0);
        return;
    }
    own->SetIKPositionWeight(AvatarIKGoal::RightHand, 1);
    own->SetIKPositionWeight(AvatarIKGoal::LeftHand, 1);
    if (rightHandFollowObj)
        own->SetIKPosition(AvatarIKGoal::RightHand, rightHandFollowObj->position());
    if (leftHandFollowObj)
        own->SetIKPosition(AvatarIKGoal::LeftHand, leftHandFollowObj->position());
}
