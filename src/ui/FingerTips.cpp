/*
 * Collects path points from the finger's siblings and loops the finger along curves through them.
 * OnEnable or a press ends it through Hide.
 */
#include "ui/FingerTips.h"

#include "levels/LevelManager.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/input/Input.h"
#include "platform/tween/Tweens.h"
#include "tools/Bezier.h"

void FingerTips::Reflect(FieldTableBuilder<FingerTips>& fields) {
    fields.Field("vector3s", &FingerTips::vector3s);
}

void FingerTips::OnEnable() {
    if (!LevelManager::ShowsFirstLaunchHints()) Hide();
}

void FingerTips::Start() {
    if (Transform* parent = transform()->parent())
        for (const Transform* child : parent->Children())
            vector3s.push_back(child->localPosition());
    Move();
}

void FingerTips::Update() {
    if (Input::GetMouseButtonDown(0)) Hide();
}

void FingerTips::Move() {
    constexpr int kCurves = 4;
    if (vector3s.size() < 2 * kCurves + 1) return;
    trace = Tweens::CreateSequence();
    for (int i = 0; i < kCurves; ++i) {
        // Neighbouring curves share an end point: i = 0 uses points 0 to 2 and i = 1 uses 2 to 4.
        // One round takes 3.2 seconds.
        const std::vector<glm::vec3> curve =
            Bezier::Bezier2Path(vector3s[2 * i], vector3s[2 * i + 1], vector3s[2 * i + 2]);
        trace.Append(Tweens::LocalPath(transform(), curve, 0.8f).SetEase(Ease::Linear));
    }
    trace.SetLoops(-1);
}

void FingerTips::Hide() {
    // OnEnable can get here before Move has built a sequence, so the kill must accept an empty
    // one.
    trace.Kill();
    if (Transform* parent = transform()->parent()) parent->gameObject()->SetActive(false);
}
