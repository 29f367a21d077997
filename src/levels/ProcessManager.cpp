#include "levels/ProcessManager.h"

#include "levels/BaseProcess.h"
#include "platform/FieldTraits.h"
#include "platform/Log.h"

void ProcessManager::Reflect(FieldTableBuilder<ProcessManager>& fields) {
    fields
        .StateFn("processMap",
                 [](const ProcessManager& manager) {
                     Json filed = Json::object();
                     for (const auto& [value, step] : manager.processMap)
                         filed[ProcessName(static_cast<EnumProcess>(value))] = FieldTraits<Ref<BaseProcess>>::Dump(step);
                     return filed;
                 })
        .State("currentProcess", &ProcessManager::currentProcess);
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
    if (processMap.emplace(static_cast<int>(stateId), t).second) return;
    Log::Write("processMap have the same key:" + ProcessName(stateId));
}

bool ProcessManager::SetCurrentProcess(EnumProcess processId, const void* param) {
    if (BaseProcess* current = currentProcess.get(); current && current->processID == processId) return false;
    Log::Write("Current Process Is Unll");
    const auto found = processMap.find(static_cast<int>(processId));
    if (found == processMap.end() || !found->second) {
        Log::Write("SetCurrentProcess is null:" + ProcessName(processId));
        return false;
    }
    BaseProcess* next = found->second.get();
    Log::Write("nextProcess\xEF\xBC\x9A" + next->ToString());
    if (BaseProcess* current = currentProcess.get()) current->LeaveProcess();
    currentProcess = next;
    next->EnterProcess(param);
    return true;
}
