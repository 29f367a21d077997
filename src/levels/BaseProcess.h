#pragma once
// One stage of a level's opening: the objects it reveals, where the camera looks when it starts,
// and the names it reports to analytics. Steps live on children of the level's ProcessManager.

#include <string>
#include <vector>

#include "levels/EnumProcess.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class GameObject;
class ProcessManager;
template <class C>
class FieldTableBuilder;

class BaseProcess : public Behaviour {
public:
    EnumProcess processID = EnumProcess::None;
    std::vector<Ref<GameObject>> showObjs;
    Ref<Transform> cameraFollowTarget;  // may be empty
    std::string progression01;

    template <class Step>
    static void ReflectStep(FieldTableBuilder<Step>& fields);

    // Registers this step with the manager on the parent object.
    void Start() override;
    void Update() override;

    // Reports the start, reveals the objects the first time (and while their keys hold 1) and
    // moves the camera. `param` is passed through unused.
    virtual void EnterProcess(const void* param);
    // Reports the step as completed with a score of 200.
    virtual void LeaveProcess();
    virtual void OnUpdate(float) {}
    void SetProcessId(EnumProcess processId) { processID = processId; }

    // "<object name> (<class>)", as the log shows a step.
    std::string ToString() const;

protected:
    Ref<ProcessManager> m_Process;
};

// The opening step: it starts itself the first time its level is played.
class FirstStep final : public BaseProcess {
public:
    static void Reflect(FieldTableBuilder<FirstStep>& fields);
    // Starts the step on the level's first play, or again when its mark is saved without any of
    // the objects it reveals.
    void Start() override;

private:
    bool RevealedAny() const;
};

// Later steps add nothing; an unlock point starts each.
#define BARBERSHOP_PLAIN_STEP(Name)                           \
    class Name final : public BaseProcess {                   \
    public:                                                   \
        static void Reflect(FieldTableBuilder<Name>& fields); \
    };
BARBERSHOP_PLAIN_STEP(SecondStep)
BARBERSHOP_PLAIN_STEP(ThirdStep)
BARBERSHOP_PLAIN_STEP(FourthStep)
BARBERSHOP_PLAIN_STEP(FifthStep)
BARBERSHOP_PLAIN_STEP(SixthStep)
BARBERSHOP_PLAIN_STEP(SeventhStep)
BARBERSHOP_PLAIN_STEP(EighthStep)
BARBERSHOP_PLAIN_STEP(NinthStep)
BARBERSHOP_PLAIN_STEP(TenthTemp)
#undef BARBERSHOP_PLAIN_STEP
