#pragma once
// The level gate: the last priced spot of a level, paid by holding a finger on it; fully paid,
// it runs the completion action that leads to the next level.

#include <cstdint>
#include <functional>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Image;
class Text;
template <class C>
class FieldTableBuilder;

class NextLevel : public Behaviour {
public:
    Ref<Image> fillImage;      // the fraction still needed
    int totalNeedMoney = 100;  // positive
    int costSpeed = 1;         // offered in the current frame of a hold
    int currentNeedMoney = 0;
    Ref<Text> needMoney_Tmp;
    Ref<Text> nextLevel_Tmp;  // shown instead of the price once the gate is paid
    Ref<Image> ui_Money;

    static void Reflect(FieldTableBuilder<NextLevel>& fields);

    // Hidden unless its object key holds 1.
    void OnEnable() override;
    // Reads what is still needed and shows the price, or the next-level text when nothing is.
    void Awake() override;

    // One frame of a hold: pays up to `offered`, never more than is still owed, and runs
    // `completedCallback` once the gate is paid, after telling the scene's GateListeners. A gate
    // found already paid (a run that ended between the last payment and the level change) leads
    // on at once. While it pays, a tick sounds, rising the longer the hold lasts, with a money
    // item flying from the counter to the gate and a light buzz; a hold begun with an empty
    // account gets the not-enough cue once.
    virtual void UpdateBar(int offered, const std::function<void()>& completedCallback);
    virtual void ShowLockObj() {}

    bool IsPaid() const { return currentNeedMoney <= 0; }

private:
    void UpdateFillImage();
    void PayingFeedback(int offered);
    void FlyMoneyToGate();

    uint64_t lastOfferFrame = 0;  // the frame of the last UpdateBar: a gap starts a new hold
    double nextTickTime = 0;
};
