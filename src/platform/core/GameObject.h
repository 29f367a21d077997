#pragma once
// A scene object: name, tag, layer, its own active flag, a transform and ordered components.

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"

class Scene;

class GameObject final : public Object {
public:
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    // Created through Scene, which owns every object.
    GameObject(Scene& scene, std::string name);
    ~GameObject() override;

    Transform* transform() const { return transformComponent; }
    Scene& scene() const { return *owningScene; }

    bool activeSelf() const { return selfActive; }
    // Its own flag and every ancestor's, and attached to the scene.
    bool activeInHierarchy() const { return hierarchyActive; }
    void SetActive(bool active);
    bool CompareTag(const std::string& other) const { return tag == other; }
    bool IsDestroyPending() const { return destroyPending; }

    // Adds a component; on an active object its creation and activation steps run at once.
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = component.get();
        if constexpr (std::is_base_of_v<Behaviour, T>) raw->Behaviour::steps = FrameStepsOf<T>();
        Attach(std::move(component));
        return raw;
    }

    const std::vector<std::unique_ptr<Component>>& Components() const { return components; }

    template <class T>
    T* GetComponent() const {
        for (const auto& c : components)
            if (auto* typed = dynamic_cast<T*>(c.get())) return typed;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        for (const auto& c : components)
            if (auto* typed = dynamic_cast<T*>(c.get())) found.push_back(typed);
        return found;
    }
    // This object and its descendants in hierarchy order (depth first, parents first).
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive, false);
        return found;
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren<T>(found, includeInactive, true);
        return found.empty() ? nullptr : found.front();
    }

    // Path of names from the scene root, joined by '/'.
    std::string ScenePath() const;

private:
    friend class Scene;
    friend class Transform;

    void Attach(std::unique_ptr<Component> component);
    template <class T>
    void CollectInChildren(std::vector<T*>& found, bool includeInactive, bool firstOnly) const;

    Scene* owningScene;
    Transform* transformComponent;
    std::vector<std::unique_ptr<Component>> components;
    bool selfActive = true;
    bool hierarchyActive = false;
    bool attached = false;  // a root under construction is not yet part of the scene
    bool destroyPending = false;
    size_t sceneSlot = 0;  // index in the scene's ownership list
};

template <class T>
void GameObject::CollectInChildren(std::vector<T*>& found, bool includeInactive,
                                   bool firstOnly) const {
    if (!includeInactive && !hierarchyActive) return;
    for (const auto& c : components) {
        if (auto* typed = dynamic_cast<T*>(c.get())) {
            found.push_back(typed);
            if (firstOnly) return;
        }
    }
    for (Transform* child : transformComponent->Children()) {
        child->gameObject()->CollectInChildren<T>(found, includeInactive, firstOnly);
        if (firstOnly && !found.empty()) return;
    }
}

template <class T>
T* Component::GetComponent() const {
    return owner->GetComponent<T>();
}
