/*
 * Pairs a raw pointer with a counted hold on the object's life token. The object's destructor
 * marks the token dead, but the token itself lives until its last holder releases it, so a stale
 * handle can still be tested. Access goes through get(), which consults the token before it gives
 * out the pointer. The count is a plain integer, so handles to one object need outside locking if
 * threads share them.
 */
#pragma once
// A liveness-checked handle to an engine object: it reads as empty once the object is destroyed.
// Dereferencing an empty handle throws, which the frame loop logs with the offending behaviour.

#include <cstddef>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "platform/core/Object.h"

class MissingReferenceError : public std::logic_error {
public:
    MissingReferenceError()
        : std::logic_error("the object of this reference is missing or destroyed") {}
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) { Reset(object); }
    Ref(const Ref& other) : ptr(other.ptr), token(other.token) {
        if (token) token->Retain();
    }
    Ref(Ref&& other) noexcept
        : ptr(std::exchange(other.ptr, nullptr)), token(std::exchange(other.token, nullptr)) {}
    // Reads through get(), so converting a handle whose object is gone gives an empty one without
    // a token.
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.get());
    }
    ~Ref() {
        if (token) token->Release();
    }

    Ref& operator=(const Ref& other) {
        if (this != &other) {
            Ref copy(other);
            swap(copy);
        }
        return *this;
    }
    // The temporary leaves with the old token and releases it. Moving a handle onto itself also
    // works, because the swap puts the contents back.
    Ref& operator=(Ref&& other) noexcept {
        Ref moved(std::move(other));
        swap(moved);
        return *this;
    }
    Ref& operator=(T* object) {
        Ref fresh(object);
        swap(fresh);
        return *this;
    }

    T* get() const { return token && token->alive ? ptr : nullptr; }
    T* operator->() const { return Checked(); }
    T& operator*() const { return *Checked(); }
    explicit operator bool() const { return get() != nullptr; }

    // Handles compare by what they reach now: two whose different objects were both destroyed are
    // equal, and both equal nullptr.
    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }
    friend bool operator==(const Ref& a, const T* b) { return a.get() == b; }

private:
    // For constructors only: a token already held would be overwritten without being released.
    void Reset(T* object) {
        if (!object) return;
        ptr = object;
        token = static_cast<const Object*>(object)->Token();
        token->Retain();
    }
    T* Checked() const {
        T* object = get();
        if (!object) throw MissingReferenceError();
        return object;
    }
    void swap(Ref& other) noexcept {
        std::swap(ptr, other.ptr);
        std::swap(token, other.token);
    }

    T* ptr = nullptr;
    LifeToken* token = nullptr;
};
