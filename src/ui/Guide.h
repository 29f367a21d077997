#pragma once
// A pointer beside the player, turned toward where the player should go, that shrinks away once
// the player is near enough. Idle until it has a player and ShowGuid names a target.

#include "framework/SingletonManager.h"
#include "platform/core/Ref.h"

class Transform;
template <class C>
class FieldTableBuilder;

class Guide final : public SingletonManager<Guide> {
public:
    Ref<Transform> target;   // may be empty
    float distance = 3;      // world units: nearer than this the guide shrinks away
    float scaleTime = 0.5f;  // seconds of the show and hide scalings

    static void Reflect(FieldTableBuilder<Guide>& fields);

    // Makes `trans` the target and scales the guide in.
    void ShowGuid(Transform* trans);
    // While there is a target: one unit from the player toward it, at the guide's own height,
    // facing it; shrinking whenever the player is within `distance` of it.
    void LateUpdate() override;

    // No part of the game assigns the player; the guide stays idle without one.
    void SetPlayer(Transform* followed) { player = followed; }

private:
    Ref<Transform> player;
};
