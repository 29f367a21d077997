#pragma once
// One static slot per manager type, filled by the manager's creation step; any code reaches the
// manager through T::Instance() from its own first frame on.

#include "framework/BaseBehaviour.h"
#include "platform/GameObject.h"
#include "platform/Ref.h"
#include "platform/Scene.h"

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

protected:
    virtual void Ondestroy() {
        if (instance.get() == this) instance = nullptr;
    }

private:
    static inline Ref<T> instance;
};
