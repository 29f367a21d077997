#pragma once
// The registry of function managers (audio, data, pools, vibration) that sit beneath it.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/BaseFuncManager.h"
#include "platform/core/Ref.h"

class SceneCheck;
struct SceneComponent;
template <class C>
class FieldTableBuilder;

class FuncManager final : public BaseBehaviour {
public:
    std::vector<Ref<BaseFuncManager>> managers;
    std::map<std::string, Ref<BaseFuncManager>> managerDict;
    static inline Ref<FuncManager> instance;

    void Awake() override;

    // The manager filed under T's class name; throws when there is none.
    template <class T>
    static T* GetManager() {
        FuncManager* registry = instance.get();
        if (!registry)
            throw std::logic_error("no FuncManager in the scene to find " + TypeNameOf<T>());
        auto found = registry->managerDict.find(TypeNameOf<T>());
        if (found == registry->managerDict.end() || !found->second)
            throw std::out_of_range("FuncManager has no function manager " + TypeNameOf<T>());
        return static_cast<T*>(found->second.get());
    }

    // Sets the stored level back to 1, for the next start.
    void ResetLevel();

    static void Reflect(FieldTableBuilder<FuncManager>& fields);
    // Whole-scene rule (ComponentRegistry): one registry, with one function manager of each class
    // beneath it.
    static void CheckScene(SceneCheck& scene, const SceneComponent& self);
    // Reports `user` when no FuncManager has a function manager of class `type` beneath it:
    // GetManager would throw.
    static void CheckFiled(SceneCheck& scene, const SceneComponent& user, const std::string& type);

private:
    void GetManagers();
    void SaveToDict();
};
