#include "ui/UIManager.h"

#include "platform/FieldTraits.h"
#include "platform/GameObject.h"
#include "platform/Tweens.h"
#include "platform/ui/Text.h"

void UIManager::Reflect(FieldTableBuilder<UIManager>& fields) {
    fields.Field("money", &UIManager::money)
        .Field("moneyIcon", &UIManager::moneyIcon)
        .State("UIList", &UIManager::UIList)
        .State("startScale_MoneyIcon", &UIManager::startScale_MoneyIcon);
}

void UIManager::Awake() {
    UIList.clear();
    for (BaseUIManager* panel : gameObject()->GetComponentsInChildren<BaseUIManager>(true)) UIList.emplace_back(panel);
    UIDic.clear();
    for (const Ref<BaseUIManager>& panel : UIList) {
        if (!UIDic.emplace(panel->TypeName(), panel).second)
            throw std::invalid_argument("UIManager: a second panel of class " + panel->TypeName());
    }
    instance = this;
}

void UIManager::Start() {
    if (moneyIcon) startScale_MoneyIcon = moneyIcon->localScale();
}

void UIManager::MoneyIconChangeScale() {
    Transform* icon = moneyIcon.get();
    if (!icon || Tweens::IsTweening(icon)) return;
    const glm::vec3 rest = startScale_MoneyIcon;
    Tweens::Scale(icon, rest + glm::vec3(0.3f, 0.4f, 0.3f), 0.15f)
        .SetEase(Ease::OutSine)
        .OnComplete([icon, rest] { Tweens::Scale(icon, rest, 0.1f).SetEase(Ease::OutSine); });
}
