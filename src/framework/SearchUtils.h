#pragma once
// Name search in a hierarchy: components of type T on `transform`'s object or its active
// descendants whose object bears exactly `name`, in hierarchy order.

#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"

class SearchUtils {
public:
    template <class T>
    static T* LFirstOrDefault(const Transform* transform, std::string_view name) {
        for (T* component : transform->gameObject()->GetComponentsInChildren<T>(false))
            if (component->gameObject()->name == name) return component;
        return nullptr;
    }
    template <class T>
    static std::vector<T*> LWhere(const Transform* transform, std::string_view name) {
        std::vector<T*> found;
        for (T* component : transform->gameObject()->GetComponentsInChildren<T>(false))
            if (component->gameObject()->name == name) found.push_back(component);
        return found;
    }
    template <class T>
    static bool LAny(const Transform* transform, std::string_view name) {
        return LFirstOrDefault<T>(transform, name) != nullptr;
    }
};
