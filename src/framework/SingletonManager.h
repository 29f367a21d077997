#pragma once
// One static slot per manager type, filled by the manager's creation step; any code reaches the
// manager through T::Instance() from its own first frame on.

#include <string>

#include "framework/BaseBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/core/Scene.h"

class SceneCheck;
struct SceneComponent;

namespace singleton_detail {
void CheckOne(SceneCheck& scene, const SceneComponent& self);
void CheckNeeded(SceneCheck& scene, const SceneComponent& user, const std::string& type,
                 const std::string& what);
}  // namespace singleton_detail

template <class T>
class SingletonManager : public BaseBehaviour {
public:
    static T* Instance() { return instance.get(); }
    static bool IsInitialized() { return static_cast<bool>(instance); }

    // Subclasses call this first. The first live instance owns the slot; a second one removes
    // the first and leaves the slot empty until a later instance is created.
    void Awake() override {
        if (T* held = instance.get()) {
            instance = nullptr;
            gameObject()->scene().Destroy(held);
            return;
        }
        instance = static_cast<T*>(this);
    }
    void OnDestroy() override { Ondestroy(); }

    // Whole-scene rule (ComponentRegistry): the scene holds one.
    static void CheckScene(SceneCheck& scene, const SceneComponent& self) {
        singleton_detail::CheckOne(scene, self);
    }
    // Reports `user` when the scene has no T, which `user` reaches through the slot for `what`.
    static void Needed(SceneCheck& scene, const SceneComponent& user, const std::string& what) {
        singleton_detail::CheckNeeded(scene, user, TypeNameOf<T>(), what);
    }

protected:
    virtual void Ondestroy() {
        if (instance.get() == this) instance = nullptr;
    }

private:
    static inline Ref<T> instance;
};
