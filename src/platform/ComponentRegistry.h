#pragma once
// Every component class that content may name: its type name, how to make one, and its fields.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/FieldTraits.h"

struct ComponentType {
    ComponentType(std::string name, std::type_index type, std::function<std::unique_ptr<Component>()> create,
                  void* (*fieldsOf)(Component*))
        : name(std::move(name)), type(type), create(std::move(create)), fieldsOf(fieldsOf) {}

    std::string name;
    std::type_index type;
    std::function<std::unique_ptr<Component>()> create;
    // The object the field table works on: the component as its own class (the address may
    // differ from the Component base under multiple inheritance).
    void* (*fieldsOf)(Component*);
    FieldTable fields;

    // A detached instance for type questions asked during validation ("is this a Camera?").
    const Component* Prototype() const;

private:
    mutable std::unique_ptr<Component> prototype;
};

class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    // Registers C under its class name; C may declare `static void Reflect(FieldTableBuilder<C>&)`.
    template <class C>
    void Add() {
        const std::string& name = TypeNameOf<C>();
        if (byName.count(name)) return;
        auto type = std::make_unique<ComponentType>(
            name, typeid(C), [] { return std::make_unique<C>(); },
            [](Component* c) -> void* { return static_cast<C*>(c); });
        if constexpr (requires(FieldTableBuilder<C>& b) { C::Reflect(b); }) {
            FieldTableBuilder<C> builder(type->fields);
            C::Reflect(builder);
        }
        byType.emplace(type->type, type.get());
        byName.emplace(name, std::move(type));
    }

    const ComponentType* Find(std::string_view name) const;
    const ComponentType* Find(const std::type_info& type) const;

private:
    std::unordered_map<std::string, std::unique_ptr<ComponentType>> byName;
    std::unordered_map<std::type_index, const ComponentType*> byType;
};
