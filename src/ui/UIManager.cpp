/*
 * Indexes the panels beneath the canvas by class name and animates the money figure. Awake builds
 * the index, then publishes instance and registers as the money counter, so GetPanel and
 * everything resting on it work only after that. ShowMoney merely sets a target; Update moves
 * shownMoney towards it and rewrites the text. Money items are taken from a pool and placed under
 * this object's transform, at points that CanvasPoint can supply.
 */
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>

#include "economy/LPoolManager.h"
#include "framework/NameCode.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/ResManager.h"
#include "ui/TransformTools.h"

void UIManager::Reflect(FieldTableBuilder<UIManager>& fields) {
    fields.Field("money", &UIManager::money)
        .Field("moneyIcon", &UIManager::moneyIcon)
        .State("UIList", &UIManager::UIList)
        .State("startScale_MoneyIcon", &UIManager::startScale_MoneyIcon)
        .State("shownMoney", &UIManager::shownMoney)
        .State("countTo", &UIManager::countTo);
}

void UIManager::Awake() {
    // Both containers are emptied first, so a second Awake does not trip over its own earlier
    // entries as duplicates.
    UIList.clear();
    for (BaseUIManager* panel : gameObject()->GetComponentsInChildren<BaseUIManager>(true))
        UIList.emplace_back(panel);
    UIDic.clear();
    for (const Ref<BaseUIManager>& panel : UIList) {
        if (!UIDic.emplace(panel->TypeName(), panel).second)
            throw std::invalid_argument("UIManager: a second panel of class " + panel->TypeName());
    }
    // Set only once every panel is registered: a duplicate class throws above and leaves instance
    // as it was.
    instance = this;
    RegisterCounter(*this);
}

void UIManager::CheckScene(SceneCheck& scene, const SceneComponent& self) {
    scene.OnlyOne(self, "it takes the first's place and the panels beneath the first are lost");
    scene.OneOfEachClass(scene.FindKind<BaseUIManager>(self.object), "panel beneath the UIManager",
                         "panels are found by class, one of each");
}

void UIManager::CheckPanel(SceneCheck& scene, const SceneComponent& user, const std::string& type) {
    if (!scene.AnyBeneath(TypeNameOf<UIManager>(), type))
        scene.Error(user, "",
                    user.component->type + " takes the " + type +
                        " panel from the UIManager, and no UIManager has one beneath it");
}

void UIManager::Start() {
    if (moneyIcon) startScale_MoneyIcon = moneyIcon->localScale();
}

void UIManager::MoneyIconChangeScale() {
    Transform* icon = moneyIcon.get();
    // A pulse begun during another would be cut across by the first one's shrink, so it is
    // dropped.
    if (!icon || Tweens::IsTweening(icon)) return;
    // Copied so that the callback needs nothing from this object. A rest scale of (1, 1, 1) grows
    // to (1.3, 1.4, 1.3) and returns to exactly (1, 1, 1), so repeated pulses do not add up.
    const glm::vec3 rest = startScale_MoneyIcon;
    Tweens::Scale(icon, rest + glm::vec3(0.3f, 0.4f, 0.3f), 0.15f)
        .SetEase(Ease::OutSine)
        .OnComplete([icon, rest] { Tweens::Scale(icon, rest, 0.1f).SetEase(Ease::OutSine); });
}

void UIManager::ShowMoney(int value) {
    countTo = value;
    if (!moneyShown) {
        moneyShown = true;
        shownMoney = value;
        if (money) money->text = std::to_string(value);
        return;
    }
    // Starts from the figure on show, not the old target: told 50 while passing 175 on the way to
    // 200, it counts down from 175.
    countFrom = shownMoney;
    countElapsed = 0;
}

void UIManager::Update() {
    if (shownMoney == countTo) return;
    countElapsed += Time::unscaledDeltaTime();
    const float t = std::min(countElapsed / kCountSeconds, 1.0f);
    // In doubles: the account may span the whole int range.
    const double from = countFrom;
    // OutQuad is fast at first: from 0 to 100, halfway through the time (t = 0.5) shows 75. At the
    // end countTo is assigned directly, so rounding cannot leave the figure off and the early
    // return above takes over.
    shownMoney = t >= 1
                     ? countTo
                     : static_cast<int>(std::lround(from + (static_cast<double>(countTo) - from) *
                                                               EaseValue(Ease::OutQuad, t)));
    if (money) money->text = std::to_string(shownMoney);
}

Transform* UIManager::MoneyIcon() const { return GetPanel<ResManager>()->UIMoneyicon.get(); }

glm::vec2 UIManager::CanvasPoint(const glm::vec3& world) const {
    return TransformTools::WorldPosToCanvas(world);
}

GameObject* UIManager::LaunchMoneyItem(const glm::vec2& canvasPoint) {
    GameObject* item = LPoolManager::Release(NameCode::PoolUIMoney);
    item->transform()->SetParent(transform(), true);
    item->layer = NameCode::LayerUI;
    // Placed after SetParent because an anchored position is relative to the parent. An item
    // without a RectTransform is not placed here.
    if (RectTransform* rect = item->GetComponent<RectTransform>())
        rect->SetAnchoredPosition3D({canvasPoint.x, canvasPoint.y, 0});
    return item;
}
