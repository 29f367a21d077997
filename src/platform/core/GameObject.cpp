/*
 * Builds a scene object around its transform and reports changes of its active flag and components
 * to the owning scene, which acts on them.
 */
#include "platform/core/GameObject.h"

#include "platform/core/Scene.h"

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), owningScene(&scene) {
    auto placement = std::make_unique<Transform>();
    transformComponent = placement.get();
    // Stored directly, not through Attach, so the scene gets no OnComponentAdded for the
    // transform.
    placement->owner = this;
    components.push_back(std::move(placement));
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (selfActive == active) return;
    selfActive = active;
    owningScene->RefreshActive(this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    // The owner must be set before the scene is told.
    raw->owner = this;
    components.push_back(std::move(component));
    owningScene->OnComponentAdded(this, raw);
}

std::string GameObject::ScenePath() const {
    std::string path = name;
    for (Transform* t = transformComponent->parent(); t; t = t->parent())
        path = t->gameObject()->name + "/" + path;
    return path;
}
