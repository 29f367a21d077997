#pragma once
// Sits on the root of each level template and tells other parts where that level's progress-step
// machine is.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class DeleteSingleData;
class ProcessManager;
class GameObject;
template <class C>
class FieldTableBuilder;

class LevelMessage final : public Behaviour {
public:
    Ref<ProcessManager> m_ProcessManager;  // the level's progress-step machine
    Ref<GameObject> nextLevel;
    std::vector<Ref<DeleteSingleData>> singleDatas;  // filled when the level is left

    static void Reflect(FieldTableBuilder<LevelMessage>& fields);

    // Deletes the keys of every DeleteSingleData of the level, in hierarchy order. Hidden parts
    // count too: a level is left with locked parts hidden, and their keys go as well.
    void DeleteLevelData();
};
