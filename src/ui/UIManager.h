#pragma once
// The screen canvas's manager: the registry of its panels by class name, and the run's money
// counter (the text, the money icon's pulse, the money items that fly to it). Screen-space
// objects that other parts create go under its root.

#include <glm/glm.hpp>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "economy/MoneyCounter.h"
#include "framework/BaseBehaviour.h"
#include "platform/core/Ref.h"
#include "ui/BaseUIManager.h"

class SceneCheck;
struct SceneComponent;
class Text;
template <class C>
class FieldTableBuilder;

class UIManager final : public BaseBehaviour, public MoneyCounter {
public:
    std::vector<Ref<BaseUIManager>> UIList;
    std::map<std::string, Ref<BaseUIManager>> UIDic;
    static inline Ref<UIManager> instance;
    Ref<Text> money;
    Ref<Transform> moneyIcon;
    glm::vec3 startScale_MoneyIcon{1.0f};

    static void Reflect(FieldTableBuilder<UIManager>& fields);
    // Whole-scene rule (ComponentRegistry): one UI, with one panel of each class beneath it.
    static void CheckScene(SceneCheck& scene, const SceneComponent& self);
    // Reports `user` when no UIManager has a panel of class `type` beneath it: GetPanel would
    // throw.
    static void CheckPanel(SceneCheck& scene, const SceneComponent& user, const std::string& type);

    // Registers every panel beneath, inactive ones included; two of one class is a set-up error.
    // Registers as the run's money counter.
    void Awake() override;
    // Reads the icon's rest scale.
    void Start() override;
    // Moves the counter's figure on towards the account.
    void Update() override;

    // The panel of exactly class T; throws when there is none.
    template <class T>
    T* GetPanel() const {
        auto found = UIDic.find(TypeNameOf<T>());
        if (found == UIDic.end() || !found->second)
            throw std::out_of_range("UIManager has no panel " + TypeNameOf<T>());
        return static_cast<T*>(found->second.get());
    }
    template <class T>
    void ShowPanel() const {
        GetPanel<T>()->Show();
    }
    template <class T>
    void HidePanel() const {
        GetPanel<T>()->Hide();
    }

    // Grows the icon and shrinks it back (0.25 s); ignored while a pulse is under way.
    void MoneyIconChangeScale();

    // The first figure of the run is shown as it is; after it the figure counts up or down to
    // `value` over kCountSeconds of unscaled time, from wherever it stands.
    void ShowMoney(int value) override;
    static constexpr float kCountSeconds = 0.4f;
    // Where the figure ends once it has counted: the account it was last told.
    int MoneyCountedTo() const { return countTo; }
    // The money panel's icon.
    Transform* MoneyIcon() const override;
    void PulseMoneyIcon() override { MoneyIconChangeScale(); }
    glm::vec2 CanvasPoint(const glm::vec3& world) const override;
    GameObject* LaunchMoneyItem(const glm::vec2& canvasPoint) override;

private:
    bool moneyShown = false;
    int shownMoney = 0;
    int countFrom = 0;
    int countTo = 0;
    float countElapsed = 0;
};
