#pragma once
// A world-space tip that sits on its anchor point, faces the way the main camera looks and, when
// it has a target, grows or shrinks with the distance to it.

#include "framework/BaseBehaviour.h"
#include "platform/core/Ref.h"
#include "platform/render/CameraFacing.h"

class Transform;
template <class C>
class FieldTableBuilder;

class MsgTips final : public BaseBehaviour {
public:
    Ref<Transform> UI;     // the label
    Ref<Transform> uiPos;  // the anchor point the label sits on
    float maxScale = 0.05f;
    float k = 0.2f;    // scale × distance² below maxScale
    float maxDis = 3;  // units; beyond it the label shrinks to nothing

    static void Reflect(FieldTableBuilder<MsgTips>& fields);

    void OnEnable() override;    // shows the label
    void LateUpdate() override;  // ShowMsgTips(), then SetScale()

    void ShowMsgTips();
    // Tweens the label toward Calculate(distance to target) over 0.5 s, a new tween every call.
    // Without a target the label keeps its scale.
    void SetScale();
    // maxScale up to sqrt(k / maxScale), then k / dis², and 0 beyond maxDis.
    float Calculate(float dis) const;

    // No part of the game sets it; the label is then left at its own scale.
    void SetTarget(Transform* driver) { target = driver; }

private:
    Ref<Transform> target;
    CameraFacing facing;
};
