#pragma once
// Every component class that content may name: its type name, how to make one, its fields, and
// the rules its place in a whole scene must keep.

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/content/FieldTraits.h"
#include "platform/core/GameObject.h"

struct ComponentType {
    ComponentType(std::string name, std::type_index type,
                  std::function<std::unique_ptr<Component>()> create,
                  Component* (*addTo)(GameObject&), void* (*fieldsOf)(Component*))
        : name(std::move(name)),
          type(type),
          create(std::move(create)),
          addTo(addTo),
          fieldsOf(fieldsOf) {}

    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;  // detached, for type questions
    // A new one on `object`, as GameObject::AddComponent<C> makes it.
    Component* (*addTo)(GameObject& object);
    // The object the field table works on: the component as its own class (the address may
    // differ from the Component base under multiple inheritance).
    void* (*fieldsOf)(Component*);
    FieldTable fields;
    // Run on each component of this type in each whole scene (SceneCheck).
    std::vector<SceneRule> sceneRules;

    // A detached instance for type questions asked during validation ("is this a Camera?").
    const Component* Prototype() const;

private:
    mutable std::unique_ptr<Component> prototype;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    // Registers C under its class name; C may declare `static void Reflect(FieldTableBuilder<C>&)`
    // and a whole-scene rule `static void CheckScene(SceneCheck&, const SceneComponent& self)`.
    template <class C>
    void Add() {
        const std::string& name = TypeNameOf<C>();
        if (byName.count(name)) return;
        auto type = std::make_unique<ComponentType>(
            name, typeid(C), [] { return std::make_unique<C>(); },
            [](GameObject& object) -> Component* { return object.AddComponent<C>(); },
            [](Component* c) -> void* { return static_cast<C*>(c); });
        if constexpr (requires(FieldTableBuilder<C> & b) { C::Reflect(b); }) {
            FieldTableBuilder<C> builder(type->fields);
            C::Reflect(builder);
        }
        if constexpr (requires(SceneCheck & scene, const SceneComponent& self) {
                          C::CheckScene(scene, self);
                      })
            type->sceneRules.emplace_back(&C::CheckScene);
        byType.emplace(type->type, type.get());
        byName.emplace(name, std::move(type));
    }

    // A further whole-scene rule for C, registered already: what the game takes from the scene
    // around C, where C's own class does not say it.
    template <class C>
    void AddSceneRule(SceneRule rule) {
        auto found = byType.find(typeid(C));
        if (found == byType.end())
            throw std::logic_error("AddSceneRule: " + TypeNameOf<C>() + " is not registered");
        found->second->sceneRules.push_back(std::move(rule));
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(const std::type_info& type) const;

private:
    std::unordered_map<std::string, std::unique_ptr<ComponentType>> byName;
    std::unordered_map<std::type_index, ComponentType*> byType;
};
