/*
 * Turns runtime types into readable class names, cached per type, and uses them to log which
 * object, component and step threw.
 */
#include "platform/core/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "platform/core/GameObject.h"
#include "platform/core/Guard.h"

const std::string& TypeNameOf(const std::type_info& type) {
    static std::unordered_map<std::type_index, std::string> names;
    auto found = names.find(type);
    if (found != names.end()) return found->second;
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Classes private to one source file (test helpers) read as their plain names.
    const std::string anonymous = "(anonymous namespace)::";
    // Only a leading prefix goes: "(anonymous namespace)::Probe" becomes "Probe".
    if (name.rfind(anonymous, 0) == 0) name.erase(0, anonymous.size());
    // The returned reference stays valid as the cache grows, because unordered_map never moves its
    // elements when it rehashes.
    return names.emplace(type, std::move(name)).first->second;
}

Transform* Component::transform() const { return owner->transform(); }

void LogCallbackException(const Component& component, const char* step, const std::string& what) {
    Log::Write("Exception in " + component.gameObject()->ScenePath() + " (" + component.TypeName() +
               "." + step + "): " + what);
}
