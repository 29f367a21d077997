/*
 * Runs a level's steps as a state machine: steps are filed by value, one is current and receives
 * the updates, and a switch leaves it before entering the next. Awake must come before any
 * registration, because RegisterProcess ignores calls until then. Two scene checks report
 * duplicate and missing steps, which at run time are only logged.
 */
#include "levels/ProcessManager.h"

#include <algorithm>

#include "levels/BaseProcess.h"
#include "levels/LevelMessage.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/Log.h"

void ProcessManager::Reflect(FieldTableBuilder<ProcessManager>& fields) {
    fields
        .StateFn("processMap",
                 [](const ProcessManager& manager) {
                     Json filed = Json::object();
                     for (const auto& [value, step] : manager.processMap)
                         filed[ProcessName(static_cast<EnumProcess>(value))] =
                             FieldTraits<Ref<BaseProcess>>::Dump(step);
                     return filed;
                 })
        .State("currentProcess", &ProcessManager::currentProcess);
}

namespace {
// The steps that register with the manager on `manager`: those on its children.
std::vector<SceneComponent> StepsOf(const SceneCheck& scene, const ShapeNode& manager) {
    std::vector<SceneComponent> steps = scene.FindKind<BaseProcess>(&manager);
    // The search also returns steps deeper in the tree, so those whose parent isn't the manager
    // itself are dropped.
    std::erase_if(
        steps, [&](const SceneComponent& step) { return scene.Parent(*step.object) != &manager; });
    return steps;
}
}  // namespace

void ProcessManager::CheckScene(SceneCheck& scene, const SceneComponent& self) {
    const std::vector<SceneComponent> steps = StepsOf(scene, *self.object);
    for (auto it = steps.begin(); it != steps.end(); ++it) {
        const auto value = ReadField<EnumProcess>(scene, *it, "processID");
        // Only the steps before this one are searched. With values 1, 2, 1 the third is reported
        // and the first is named as the one already filed, so a pair gives one error.
        auto first = std::find_if(steps.begin(), it, [&](const SceneComponent& step) {
            return ReadField<EnumProcess>(scene, step, "processID") == value;
        });
        if (first != it)
            scene.Error(*it, "processID",
                        "a second step " + ProcessName(value) +
                            " under this ProcessManager (the first is at " +
                            first->component->FieldAt("processID").ToString() +
                            "): it is never filed, so nothing starts it");
    }
}

void ProcessManager::CheckStarts(SceneCheck& scene, const SceneComponent& starter,
                                 EnumProcess value) {
    const ShapeNode& level = *scene.Root(*starter.object);
    const ShapeComponent* message = level.ComponentOf(TypeNameOf<LevelMessage>());
    if (!message) return;  // not in a level: nothing names its steps
    const Json path = scene.Value({&level, message}, "m_ProcessManager");
    const ShapeNode* manager =
        path.is_string() ? scene.Resolve(level, path.get<std::string>()) : nullptr;
    // A manager path that is unset or doesn't resolve falls through to the error too, since no
    // step can be found.
    if (manager)
        for (const SceneComponent& step : StepsOf(scene, *manager))
            if (ReadField<EnumProcess>(scene, step, "processID") == value) return;
    scene.Error(starter, "nextProcess",
                "the level's ProcessManager (its LevelMessage's) files no step " +
                    ProcessName(value) + ": paying here starts nothing");
}

void ProcessManager::Awake() {
    currentProcess = nullptr;
    processMap.clear();
    hasMap = true;
}

void ProcessManager::Update() {
    if (BaseProcess* current = currentProcess.get()) current->OnUpdate(1.0f);
}

void ProcessManager::RegisterProcess(EnumProcess stateId, BaseProcess* t) {
    if (!hasMap) return;
    // emplace leaves an existing entry alone, so the step registered first keeps the value.
    if (processMap.emplace(static_cast<int>(stateId), t).second) return;
    Log::Write("processMap have the same key:" + ProcessName(stateId));
}

bool ProcessManager::SetCurrentProcess(EnumProcess processId, const void* param) {
    // Asking for the step already in play neither leaves nor enters it again.
    if (BaseProcess* current = currentProcess.get(); current && current->processID == processId)
        return false;
    Log::Write("Current Process Is Unll");
    const auto found = processMap.find(static_cast<int>(processId));
    // Checked before the current step is left, so a failed switch keeps that step running.
    if (found == processMap.end() || !found->second) {
        Log::Write("SetCurrentProcess is null:" + ProcessName(processId));
        return false;
    }
    BaseProcess* next = found->second.get();
    Log::Write("nextProcess\xEF\xBC\x9A" + next->ToString());
    if (BaseProcess* current = currentProcess.get()) current->LeaveProcess();
    // Set before EnterProcess, so a switch requested from inside it leaves the new step and not
    // the old one again.
    currentProcess = next;
    next->EnterProcess(param);
    return true;
}
