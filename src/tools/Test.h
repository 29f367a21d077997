#pragma once
// A path-request probe for building levels: key A asks the object's path agent for a path to
// `target`; the answer is not used (the agent's own follower may walk it).

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Seeker;
template <class C>
class FieldTableBuilder;

class Test final : public Behaviour {
public:
    Ref<Transform> target;

    static void Reflect(FieldTableBuilder<Test>& fields);

    void Awake() override;  // takes the Seeker of its own object
    // A press of A without `target` or without a Seeker is a set-up error and throws.
    void Update() override;

private:
    Ref<Seeker> seeker;
};
