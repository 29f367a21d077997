#pragma once
// Sits on the root of each level template and tells other parts where that level's progress-step
// machine is.

#include <vector>

#include "platform/Behaviour.h"
#include "platform/Ref.h"

class DeleteSingleData;
class GameObject;
template <class C>
class FieldTableBuilder;

class LevelMessage final : public Behaviour {
public:
    Ref<Behaviour> m_ProcessManager;  // the level's progress-step machine
    Ref<GameObject> nextLevel;
    std::vector<Ref<DeleteSingleData>> singleDatas;  // filled when the level is left

    static void Reflect(FieldTableBuilder<LevelMessage>& fields);
};
