#pragma once
// The registry of function managers (audio, data, pools, vibration) that sit beneath it.

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/BaseFuncManager.h"
#include "platform/Ref.h"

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
        if (!registry) throw std::logic_error("no FuncManager in the scene to find " + TypeNameOf<T>());
        auto found = registry->managerDict.find(TypeNameOf<T>());
        if (found == registry->managerDict.end() || !found->second)
            throw std::out_of_range("FuncManager has no function manager " + TypeNameOf<T>());
        return static_cast<T*>(found->second.get());
    }

    // Sets the stored level back to 1, for the next start.
    void ResetLevel();

    static void Reflect(FieldTableBuilder<FuncManager>& fields);

private:
    void GetManagers();
    void SaveToDict();
};
