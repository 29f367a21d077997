#pragma once
// One waiting slot of a level, lent to the queue once its part of the level is open.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

template <class C>
class FieldTableBuilder;

class WaitArea final : public Behaviour {
public:
    Ref<Transform> startPos;  // where a waiting customer stands

    static void Reflect(FieldTableBuilder<WaitArea>& fields);

    void OnEnable() override;  // hides the area while its object key is not 1
    void Start() override;     // an open area hands its slot to the queue
    void AddWaitPosToManager();
};
