#pragma once
// Content reading, checking and dumping of a PropertyField: the value's own traits, applied
// through the owner's setter and dumped from its getter. Included by the sources whose Reflect
// lists a PropertyField.

#include "platform/content/FieldTraits.h"
#include "platform/content/PropertyField.h"

template <auto Getter, auto Setter>
struct FieldTraits<PropertyField<Getter, Setter>> {
    using Property = PropertyField<Getter, Setter>;
    using Value = typename Property::Value;

    static void Check(const Json& v, CheckContext& c, const std::string& p) {
        FieldTraits<Value>::Check(v, c, p);
    }
    static void Apply(const Json& v, Property& out, ApplyContext& context) {
        Value value = out.Get();
        FieldTraits<Value>::Apply(v, value, context);
        out.Set(value);
    }
    static Json Dump(const Property& v) { return FieldTraits<Value>::Dump(v.Get()); }
};
