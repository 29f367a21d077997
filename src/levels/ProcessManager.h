#pragma once
// A level's progress-step machine: holds the level's steps by value and switches from one to the
// next as unlock points are paid.

#include <map>

#include "levels/EnumProcess.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class BaseProcess;
class SceneCheck;
struct SceneComponent;
template <class C>
class FieldTableBuilder;

class ProcessManager final : public Behaviour {
public:
    std::map<int, Ref<BaseProcess>> processMap;
    Ref<BaseProcess> currentProcess;

    static void Reflect(FieldTableBuilder<ProcessManager>& fields);
    // Whole-scene rule (ComponentRegistry): the steps on its children have values of their own.
    static void CheckScene(SceneCheck& scene, const SceneComponent& self);
    // Reports that `starter`, in a level, starts the step `value` and the level's ProcessManager
    // (its LevelMessage's) files no step of that value.
    static void CheckStarts(SceneCheck& scene, const SceneComponent& starter, EnumProcess value);

    void Awake() override;
    void Update() override;

    // Files `t` under `stateId` unless a step is filed there already (logged).
    void RegisterProcess(EnumProcess stateId, BaseProcess* t);
    // Leaves the current step and enters the one filed under `processId`; false when that is the
    // current step already or none is filed there.
    bool SetCurrentProcess(EnumProcess processId, const void* param);

private:
    bool hasMap = false;
};
