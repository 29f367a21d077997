/*
 * Runs the stages of a level's opening. On Start a step registers with the ProcessManager on its
 * parent, and FirstStep then asks that manager to make it current, guarded by a saved key.
 * EnterProcess reports the start, shows or hides the listed objects by their saved keys and then
 * tells the level's listeners; LeaveProcess reports completion.
 */
#include "levels/BaseProcess.h"

#include "levels/DataManager.h"
#include "levels/LevelListener.h"
#include "levels/ProcessManager.h"
#include "platform/android/Analytics.h"
#include "platform/content/FieldTraits.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

// The template's body is visible in this file alone, so a step class defined elsewhere would have
// to bring it into the header first.
template <class Step>
void BaseProcess::ReflectStep(FieldTableBuilder<Step>& fields) {
    fields.Field("processID", &Step::processID)
        .Field("showObjs", &Step::showObjs)
        .Field("cameraFollowTarget", &Step::cameraFollowTarget)
        .Field("progression01", &Step::progression01)
        .State("m_Process", &Step::m_Process);
}

void FirstStep::Reflect(FieldTableBuilder<FirstStep>& fields) { ReflectStep(fields); }

// A new plain step needs a line in this list and in its twin in the header; without this one its
// Reflect is declared but not defined.
#define BARBERSHOP_PLAIN_STEP_REFLECT(Name) \
    void Name::Reflect(FieldTableBuilder<Name>& fields) { ReflectStep(fields); }
BARBERSHOP_PLAIN_STEP_REFLECT(SecondStep)
BARBERSHOP_PLAIN_STEP_REFLECT(ThirdStep)
BARBERSHOP_PLAIN_STEP_REFLECT(FourthStep)
BARBERSHOP_PLAIN_STEP_REFLECT(FifthStep)
BARBERSHOP_PLAIN_STEP_REFLECT(SixthStep)
BARBERSHOP_PLAIN_STEP_REFLECT(SeventhStep)
BARBERSHOP_PLAIN_STEP_REFLECT(EighthStep)
BARBERSHOP_PLAIN_STEP_REFLECT(NinthStep)
BARBERSHOP_PLAIN_STEP_REFLECT(TenthTemp)
#undef BARBERSHOP_PLAIN_STEP_REFLECT

void BaseProcess::Start() {
    Transform* parent = transform()->parent();
    // A step without a parent, or whose parent has no ProcessManager, keeps m_Process empty and
    // stays unregistered.
    m_Process = parent ? parent->gameObject()->GetComponent<ProcessManager>() : nullptr;
    if (m_Process) m_Process->RegisterProcess(processID, this);
}

// OnUpdate receives a constant 1, not the elapsed time.
void BaseProcess::Update() { OnUpdate(1.0f); }

void BaseProcess::EnterProcess(const void*) {
    Analytics::NewProgressionEvent(ProgressionStatus::Start, progression01, ProcessName(processID));
    for (const Ref<GameObject>& shown : showObjs) {
        GameObject* object = shown.get();
        if (!object) continue;
        const std::string key = DataManager::ObjectKey(*object);
        // A key stored with a value other than 1 hides the object here. The lambda runs before
        // DoOnce returns, so the raw pointer is enough.
        DataManager::DoOnce(key, [object](bool show) { object->SetActive(show); });
        Log::Write(key);
    }
    // What the step shows or hides may block walking (a station, an unlock point's pad).
    for (LevelListener* listener : LevelListener::All(gameObject()->scene()))
        listener->OnStepEntered(cameraFollowTarget.get());
}

void BaseProcess::LeaveProcess() {
    Analytics::NewProgressionEvent(ProgressionStatus::Complete, progression01,
                                   ProcessName(processID), 200);
}

std::string BaseProcess::ToString() const { return gameObject()->name + " (" + TypeName() + ")"; }

void FirstStep::Start() {
    // Must come first: it fills m_Process, and without that the lambda below would do nothing
    // although the mark is saved.
    BaseProcess::Start();
    // The step's own mark and the keys of everything it reveals are saved as one: a run that
    // ends in between would otherwise resume with the step done and nothing of it shown.
    SettingsStore::Batch opening(Engine::Current().settings());
    const std::string key = DataManager::ObjectKey(*gameObject());
    // Saved data of a version that committed them apart may hold the mark alone.
    if (DataManager::HasKey(key) && !RevealedAny()) {
        Log::Write(key + " is marked done but nothing it reveals is saved; the step runs again");
        DataManager::DeleteKey(key);
    }
    DataManager::DoOnce(key, [this] {
        if (m_Process) m_Process->SetCurrentProcess(processID, nullptr);
    });
}

// The presence of a key counts, not its value, so an object saved as 0 counts too. An empty list
// gives false.
bool FirstStep::RevealedAny() const {
    for (const Ref<GameObject>& shown : showObjs)
        if (shown && DataManager::HasKey(DataManager::ObjectKey(*shown))) return true;
    return false;
}
