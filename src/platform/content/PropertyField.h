#pragma once
// A content field that reads and writes through its component's getter and setter, for values
// whose setter keeps something true (an image's fill stays within 0 to 1, a RectTransform keeps
// its children in place). The component holds one as a member built with `this`; its Reflect
// lists it like any field (the FieldTraits for it are in PropertyFieldTraits.h).

#include <type_traits>

template <class Getter>
struct PropertyGetterTraits;

template <class R, class C>
struct PropertyGetterTraits<R (C::*)() const> {
    using Owner = C;
    using Value = std::remove_cvref_t<R>;
};

template <auto Getter, auto Setter>
class PropertyField {
public:
    using Owner = typename PropertyGetterTraits<decltype(Getter)>::Owner;
    using Value = typename PropertyGetterTraits<decltype(Getter)>::Value;

    explicit PropertyField(Owner* owner) : owner(owner) {}
    PropertyField(const PropertyField&) = delete;
    PropertyField& operator=(const PropertyField&) = delete;

    Value Get() const { return (owner->*Getter)(); }
    void Set(const Value& value) const { (owner->*Setter)(value); }

private:
    Owner* owner;
};
