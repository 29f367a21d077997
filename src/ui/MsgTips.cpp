/*
 * Keeps a label on its anchor and sizes it by the inverse square of the distance between this
 * object and the target, with a cap near by and a cut-off far away. Placing and facing go on
 * without a target; only the scaling needs one.
 */
#include "ui/MsgTips.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"

void MsgTips::Reflect(FieldTableBuilder<MsgTips>& fields) {
    fields.Field("UI", &MsgTips::UI)
        .Field("uiPos", &MsgTips::uiPos)
        .Field("maxScale", &MsgTips::maxScale)
        .Field("k", &MsgTips::k)
        .Field("maxDis", &MsgTips::maxDis)
        .State("target", &MsgTips::target);
}

void MsgTips::OnEnable() {
    if (Transform* label = UI.get()) label->gameObject()->SetActive(true);
}

void MsgTips::LateUpdate() {
    ShowMsgTips();
    SetScale();
}

void MsgTips::ShowMsgTips() {
    Transform* label = UI.get();
    if (!label) return;
    facing.Face(*label);
    if (Transform* anchor = uiPos.get()) label->SetPosition(anchor->position());
}

void MsgTips::SetScale() {
    Transform* label = UI.get();
    Transform* driver = target.get();
    if (!label || !driver) return;
    const float s = Calculate(glm::distance(transform()->position(), driver->position()));
    Tweens::Scale(label, glm::vec3(s), 0.5f);
}

// With the default values the cap holds up to 2 units (0.2 / 4 = 0.05); at 2.5 units the scale is
// 0.032, and beyond 3 it drops straight to 0.
float MsgTips::Calculate(float dis) const {
    if (dis > maxDis) return 0;
    // Answered apart, to keep the division below from dividing by zero.
    if (dis == 0) return maxScale;
    const float v = k / (dis * dis);
    return v > maxScale ? maxScale : std::max(v, 0.0f);
}
