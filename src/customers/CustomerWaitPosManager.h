#pragma once
// The free waiting slots of the shop and the two fixed points of the customers' route: where
// they appear and where served customers walk off to.

#include <deque>
#include <vector>

#include "framework/SingletonManager.h"
#include "levels/LevelListener.h"
#include "platform/core/Ref.h"

template <class C>
class FieldTableBuilder;

class CustomerWaitPosManager final : public SingletonManager<CustomerWaitPosManager>,
                                     public LevelListener {
public:
    Ref<Transform> customerLeaveEndPos;
    Ref<Transform> customerCreatePos;
    std::deque<Ref<Transform>> customerWaitPosQueue;   // never used yet, in registration order
    std::vector<Ref<Transform>> customerWaitPosStack;  // given back, the latest on top

    static void Reflect(FieldTableBuilder<CustomerWaitPosManager>& fields);

    void Awake() override;

    // Forgets every slot; at creation and before the next level registers its own.
    void Init();
    void OnLevelChange() override { Init(); }
    void AddWaitPos(Transform* pos);
    int WaitPosCount() const;
    // Given-back slots first (the latest first), then never-used ones in registration order;
    // none when no slot is free.
    Transform* GetWaitPos();
    // Only a slot taken with GetWaitPos, once per taking.
    void PutWaitPos(Transform* target);
};
