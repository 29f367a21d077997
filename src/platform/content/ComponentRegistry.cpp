/*
 * Keeps the one registry of component types; both lookups give null for a type that was never
 * added.
 */
#include "platform/content/ComponentRegistry.h"

const Component* ComponentType::Prototype() const {
    // Made at the first request and kept, so later questions share one instance.
    if (!prototype) prototype = create();
    return prototype.get();
}

ComponentRegistry& ComponentRegistry::Instance() {
    static ComponentRegistry registry;
    return registry;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
    auto found = byName.find(std::string(name));
    return found == byName.end() ? nullptr : found->second.get();
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) const {
    auto found = byType.find(type);
    return found == byType.end() ? nullptr : found->second;
}
