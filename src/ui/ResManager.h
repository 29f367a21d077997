#pragma once
// The money panel: holds the money icon to which every money item flies, and a second flight
// that credits the saved record instead of the account.

#include "platform/core/Ref.h"
#include "ui/BaseUIManager.h"

class GameObject;
template <class C>
class FieldTableBuilder;

class ResManager final : public BaseUIManager {
public:
    Ref<Transform> UIMoneyicon;  // the target of flying money

    static void Reflect(FieldTableBuilder<ResManager>& fields);

    // Flies one money item from `money`'s place to the icon (1 s) and credits `moneyCount` to the
    // saved record on arrival; `ratio` is not used.
    void MakeMoney(GameObject* money, int moneyCount, float ratio);
    // Adds money x ratio to the saved record's Money and saves the record.
    void Calculate(float money, float ratio);
    void RefreshMoney() {}
};
