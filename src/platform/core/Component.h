#pragma once
// A piece of a scene object: a transform, a collider, a renderer, or a behaviour of the game.

#include <string>
#include <typeinfo>

#include "platform/core/Object.h"

class Behaviour;
class GameObject;
class Transform;

// The demangled class name of a type ("AudioManager"), cached per type.
const std::string& TypeNameOf(const std::type_info& type);
template <class T>
const std::string& TypeNameOf() {
    return TypeNameOf(typeid(T));
}

class Component : public Object {
public:
    GameObject* gameObject() const { return owner; }
    Transform* transform() const;
    // The runtime class name, as content files and the function-manager registry spell it.
    const std::string& TypeName() const { return TypeNameOf(typeid(*this)); }

    template <class T>
    T* GetComponent() const;

    // Cheaper than a dynamic_cast on the engine's hot paths (activation, frame order).
    virtual Behaviour* AsBehaviour() { return nullptr; }

private:
    friend class GameObject;
    GameObject* owner = nullptr;
};
