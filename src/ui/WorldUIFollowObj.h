#pragma once
// A world-space label that keeps to its anchor point and faces the way the main camera looks.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Transform;
template <class C>
class FieldTableBuilder;

class WorldUIFollowObj final : public Behaviour {
public:
    Ref<Transform> UI;        // the label that follows
    Ref<Transform> UIPos;     // the anchor point
    Ref<Transform> camTrans;  // the main camera's, taken on the first frame

    static void Reflect(FieldTableBuilder<WorldUIFollowObj>& fields);

    void Start() override;
    void FixedUpdate() override;  // Show()

    // Needs UI, UIPos and the camera.
    void Show();
};
