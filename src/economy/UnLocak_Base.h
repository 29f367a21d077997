#pragma once
// An unlock point: a priced spot on the floor that, paid in full, hides itself for good, pops in
// the objects it guards and may move the level's progress on.

#include <vector>

#include "levels/EnumProcess.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class GameObject;
class Image;
class Text;
template <class C>
class FieldTableBuilder;

class UnLocak_Base : public Behaviour {
public:
    std::vector<Ref<GameObject>> UnlockedObj;
    EnumProcess nextProcess = EnumProcess::None;
    Ref<Image> fillImage;      // the paid fraction
    int totalNeedMoney = 100;  // positive
    int currentNeedMoney = 0;
    Ref<Text> needMoney_Tmp;

    static void Reflect(FieldTableBuilder<UnLocak_Base>& fields);

    // Hidden unless its object key holds 1.
    void OnEnable() override;
    // Reads what is still needed (default the whole price) and shows it.
    void Awake() override;

    // A tap: what is still owed (the whole price unless a gradual payment began) at once if the
    // account holds it, then the unlock; otherwise the not-enough cue and nothing paid.
    virtual void UpdateBar();
    // Gradual payment of up to `costSpeed`, unlocking when nothing is left to pay.
    virtual void UpdateBar(int costSpeed);
    virtual void ShowLockObj();

private:
    void UpdateFillImage();
};
