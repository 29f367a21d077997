#pragma once
// How each kind of field is read from content, checked and dumped. A class lists its fields with
// FieldTableBuilder; the traits below know the value kinds: numbers, strings, vectors, rotations
// (Euler degrees), enums (by name or number), references to objects or components of the same
// file (by path), templates (by name), lists of these, and plain structs that list their own
// fields through a static Reflect. A field may add rules where it is declared: a number's range, a
// list's length, that it must be written, or a check of its own.

#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/content/EnumEntry.h"
#include "platform/content/FieldTable.h"
#include "platform/content/Template.h"
#include "platform/content/TemplateRef.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/MathUtil.h"
#include "platform/core/Ref.h"

template <class T, class = void>
struct FieldTraits;

template <class C>
class FieldTableBuilder;

namespace field_detail {
inline std::string Kind(const Json& v) { return v.type_name(); }
inline bool IsNumber(const Json& v) { return v.is_number(); }
template <class T>
constexpr bool kIsList = false;
template <class T>
constexpr bool kIsList<std::vector<T>> = true;
// The template names in a value of type F, for the kinds that name templates.
template <class F>
void Templates(const Json& v, std::vector<std::string>& names) {
    if constexpr (requires { FieldTraits<F>::Templates(v, names); })
        FieldTraits<F>::Templates(v, names);
}
// A number that a field of type F holds as a finite value (1e300 would be an infinite float).
template <class F>
bool FitsFloat(const Json& v) {
    return v.is_number() &&
           std::abs(v.get<double>()) <= static_cast<double>(std::numeric_limits<F>::max());
}
}  // namespace field_detail

template <>
struct FieldTraits<bool> {
    static void Check(const Json& v, CheckContext& c, const std::string& p) {
        if (!v.is_boolean()) c.Error(p, "expected true or false, found " + field_detail::Kind(v));
    }
    static void Apply(const Json& v, bool& out, ApplyContext&) { out = v.get<bool>(); }
    static Json Dump(const bool& v) { return v; }
};

// An integer must fit the field's own type: JSON keeps numbers from 2^63 up as unsigned, and
// 18446744073709551516 read through a signed type would wrap to -100.
template <class I>
struct FieldTraits<I, std::enable_if_t<std::is_integral_v<I> && !std::is_same_v<I, bool>>> {
    static bool Fits(const Json& v) {
        if (v.is_number_unsigned()) return std::in_range<I>(v.get<uint64_t>());
        return v.is_number_integer() && std::in_range<I>(v.get<int64_t>());
    }
    static void Check(const Json& v, CheckContext& c, const std::string& p) {
        if (!Fits(v))
            c.Error(p, "expected an integer from " + std::to_string(std::numeric_limits<I>::min()) +
                           " to " + std::to_string(std::numeric_limits<I>::max()) + ", found " +
                           (v.is_number() ? v.dump() : field_detail::Kind(v)));
    }
    static void Apply(const Json& v, I& out, ApplyContext&) { out = v.get<I>(); }
    static Json Dump(const I& v) { return v; }
};

template <class F>
struct FieldTraits<F, std::enable_if_t<std::is_floating_point_v<F>>> {
    static void Check(const Json& v, CheckContext& c, const std::string& p) {
        if (!field_detail::FitsFloat<F>(v))
            c.Error(p, "expected a number, found " +
                           (v.is_number() ? v.dump() : field_detail::Kind(v)));
    }
    static void Apply(const Json& v, F& out, ApplyContext&) { out = v.get<F>(); }
    static Json Dump(const F& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
    static void Check(const Json& v, CheckContext& c, const std::string& p) {
        if (!v.is_string()) c.Error(p, "expected a string, found " + field_detail::Kind(v));
    }
    static void Apply(const Json& v, std::string& out, ApplyContext&) {
        out = v.get<std::string>();
    }
    static Json Dump(const std::string& v) { return v; }
};

template <int N>
struct NumberArrayTraits {
    static void Check(const Json& v, CheckContext& c, const std::string& p) {
        bool ok = v.is_array() && v.size() == N;
        if (ok)
            for (const auto& e : v) ok = ok && field_detail::FitsFloat<float>(e);
        if (!ok) c.Error(p, "expected an array of " + std::to_string(N) + " numbers");
    }
};

template <glm::length_t N>
struct FieldTraits<glm::vec<N, float, glm::defaultp>> : NumberArrayTraits<N> {
    using Vec = glm::vec<N, float, glm::defaultp>;
    static void Apply(const Json& v, Vec& out, ApplyContext&) {
        for (glm::length_t i = 0; i < N; ++i) out[i] = v[i].get<float>();
    }
    static Json Dump(const Vec& v) {
        Json out = Json::array();
        for (glm::length_t i = 0; i < N; ++i) out.push_back(v[i]);
        return out;
    }
};

// Rotations are written as Euler angles in degrees.
template <>
struct FieldTraits<glm::quat> : NumberArrayTraits<3> {
    static void Apply(const Json& v, glm::quat& out, ApplyContext&) {
        out = MathUtil::EulerToQuat({v[0].get<float>(), v[1].get<float>(), v[2].get<float>()});
    }
    static Json Dump(const glm::quat& q) {
        const glm::vec3 e = MathUtil::QuatToEuler(q);
        return Json::array({e.x, e.y, e.z});
    }
};

// An enum E provides `std::span<const EnumEntry> EnumEntries(E)`, found by argument lookup (a
// friend of the class it is nested in, or a free function beside it).
template <class E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static std::span<const EnumEntry> Entries() { return EnumEntries(E{}); }
    static void Check(const Json& v, CheckContext& c, const std::string& p) {
        for (const EnumEntry& e : Entries())
            if ((v.is_string() && v.get<std::string>() == e.name) ||
                (v.is_number_integer() && v.get<int64_t>() == e.value))
                return;
        std::string names;
        for (const EnumEntry& e : Entries())
            names += (names.empty() ? "" : ", ") + std::string(e.name);
        c.Error(p, "unknown " + TypeNameOf<E>() + " " + v.dump() + " (one of: " + names + ")");
    }
    static void Apply(const Json& v, E& out, ApplyContext&) {
        for (const EnumEntry& e : Entries())
            if ((v.is_string() && v.get<std::string>() == e.name) ||
                (v.is_number_integer() && v.get<int64_t>() == e.value))
                out = static_cast<E>(e.value);
    }
    static Json Dump(const E& v) {
        for (const EnumEntry& e : Entries())
            if (e.value == static_cast<int>(v)) return e.name;
        return static_cast<int>(v);
    }
};

template <class T>
struct FieldTraits<Ref<T>> {
    static bool Accepts(const Component* c) {
        if constexpr (std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>) {
            return true;
        } else {
            return dynamic_cast<const T*>(c) != nullptr;
        }
    }
    static void Check(const Json& v, CheckContext& c, const std::string& p) {
        if (v.is_null()) return;
        if (!v.is_string()) {
            c.Error(p, "expected a path to an object of this file, found " + field_detail::Kind(v));
            return;
        }
        const bool anyObject = std::is_same_v<T, GameObject> || std::is_same_v<T, Transform>;
        c.CheckReference(p, v.get<std::string>(), anyObject ? std::string() : TypeNameOf<T>(),
                         &Accepts);
    }
    static void Apply(const Json& v, Ref<T>& out, ApplyContext& context) {
        out = nullptr;
        if (v.is_null()) return;
        GameObject* target = context.ResolvePath(v.get<std::string>());
        if (!target) throw ContentException({context.file, "", "dangling reference " + v.dump()});
        if constexpr (std::is_same_v<T, GameObject>) {
            out = target;
        } else if constexpr (std::is_same_v<T, Transform>) {
            out = target->transform();
        } else {
            out = target->GetComponent<T>();
        }
    }
    static Json Dump(const Ref<T>& v) {
        T* target = v.get();
        if (!target) return nullptr;
        if constexpr (std::is_same_v<T, GameObject>) {
            return target->ScenePath();
        } else {
            return target->gameObject()->ScenePath();
        }
    }
};

template <>
struct FieldTraits<TemplateRef> {
    static void Check(const Json& v, CheckContext& c, const std::string& p) {
        if (v.is_null()) return;
        if (!v.is_string()) {
            c.Error(p, "expected a template name, found " + field_detail::Kind(v));
            return;
        }
        c.CheckTemplateName(p, v.get<std::string>());
    }
    static void Apply(const Json& v, TemplateRef& out, ApplyContext& context);
    static Json Dump(const TemplateRef& v) { return v ? Json(v->name) : Json(nullptr); }
    static void Templates(const Json& v, std::vector<std::string>& names) {
        if (v.is_string()) names.push_back(v.get<std::string>());
    }
};

template <class T>
struct FieldTraits<std::vector<T>> {
    static void Check(const Json& v, CheckContext& c, const std::string& p) {
        if (!v.is_array()) {
            c.Error(p, "expected a list, found " + field_detail::Kind(v));
            return;
        }
        for (size_t i = 0; i < v.size(); ++i)
            FieldTraits<T>::Check(v[i], c, p + "/" + std::to_string(i));
    }
    static void Apply(const Json& v, std::vector<T>& out, ApplyContext& context) {
        out.clear();
        out.resize(v.size());
        for (size_t i = 0; i < v.size(); ++i) FieldTraits<T>::Apply(v[i], out[i], context);
    }
    static Json Dump(const std::vector<T>& v) {
        Json out = Json::array();
        for (const T& e : v) out.push_back(FieldTraits<T>::Dump(e));
        return out;
    }
    static void Templates(const Json& v, std::vector<std::string>& names) {
        if (v.is_array())
            for (const Json& e : v) field_detail::Templates<T>(e, names);
    }
};

// A plain struct with `static void Reflect(FieldTableBuilder<S>&)`, written as a JSON object.
template <class S>
const FieldTable& StructFieldTable();

template <class S>
    struct FieldTraits < S,
    std::enable_if_t < std::is_class_v<S>&& requires(FieldTableBuilder<S>& b) {
    S::Reflect(b);
} >> {static void Check(const Json& v, CheckContext& c, const std::string& p){
         if (!v.is_object()){c.Error(p, "expected an object, found " + field_detail::Kind(v));
return;
}
StructFieldTable<S>().Check(v, c, p, {}, true);
}
static void Apply(const Json& v, S& out, ApplyContext& context) {
    StructFieldTable<S>().Apply(&out, v, context, {});
}
static Json Dump(const S& v) { return StructFieldTable<S>().Dump(&v); }
static void Templates(const Json& v, std::vector<std::string>& names) {
    for (const FieldInfo& field : StructFieldTable<S>().fields)
        if (field.templates && v.is_object() && v.contains(field.name))
            field.templates(v[field.name], names);
}
}
;

template <class C>
class FieldTableBuilder {
public:
    explicit FieldTableBuilder(FieldTable& table) : table(table) {}

    // An editor field: loaded from content, checked, and dumped.
    template <class F, class Owner>
    FieldTableBuilder& Field(const char* name, F Owner::*member) {
        Add<F>(name, true, static_cast<F C::*>(member));
        return *this;
    }
    // State the game sets: dumped only.
    template <class F, class Owner>
    FieldTableBuilder& State(const char* name, F Owner::*member) {
        Add<F>(name, false, static_cast<F C::*>(member));
        return *this;
    }
    // State read through a function (`Json (const C&)`).
    template <class Getter>
    FieldTableBuilder& StateFn(const char* name, Getter getter) {
        FieldInfo info;
        info.name = name;
        info.editor = false;
        info.dump = [getter](const void* object) {
            return Json(getter(*static_cast<const C*>(object)));
        };
        table.fields.push_back(std::move(info));
        return *this;
    }

    // Rules of the editor field declared last. Each is checked only once the value has the right
    // kind, so a value gets one error, and the error states the bound.
    // A number from `min` to `max`, both included.
    template <class N>
    FieldTableBuilder& Range(N min, N max) {
        static_assert(std::is_arithmetic_v<N>);
        LastEditorField(lastIsNumber, "Range");
        const std::string bounds = Json(min).dump() + " to " + Json(max).dump();
        return Rule([low = static_cast<double>(min), high = static_cast<double>(max), bounds](
                        const Json& v, CheckContext& c, const std::string& p) {
            const double value = v.get<double>();
            if (value < low || value > high)
                c.Error(p, "expected a number from " + bounds + ", found " + v.dump());
        });
    }
    // A list of `min` to `max` entries.
    FieldTableBuilder& Count(size_t min, size_t max) {
        LastEditorField(lastIsList, "Count");
        return Rule([min, max](const Json& v, CheckContext& c, const std::string& p) {
            if (v.size() < min || v.size() > max)
                c.Error(p, "expected a list of " + std::to_string(min) + " to " +
                               std::to_string(max) + " entries, found " + std::to_string(v.size()));
        });
    }
    // Written wherever its component is declared; the default would break play.
    FieldTableBuilder& Required() {
        LastEditorField(true, "Required").required = true;
        return *this;
    }
    // Any further check of the value.
    FieldTableBuilder& Rule(FieldCheck rule) {
        FieldInfo& field = LastEditorField(true, "Rule");
        field.check = [ofKind = std::move(field.check), rule = std::move(rule)](
                          const Json& v, CheckContext& c, const std::string& p) {
            const size_t before = c.ErrorCount();
            ofKind(v, c, p);
            if (c.ErrorCount() == before) rule(v, c, p);
        };
        return *this;
    }

private:
    // A rule given to the wrong field is a mistake in the field table, found at registration.
    FieldInfo& LastEditorField(bool fits, const char* rule) {
        if (table.fields.empty() || !table.fields.back().editor || !fits)
            throw std::logic_error(
                std::string(rule) + " does not fit the field declared before it" +
                (table.fields.empty() ? "" : " ('" + table.fields.back().name + "')"));
        return table.fields.back();
    }

    template <class F>
    void Add(const char* name, bool editor, F C::*member) {
        lastIsNumber = std::is_arithmetic_v<F> && !std::is_same_v<F, bool>;
        lastIsList = field_detail::kIsList<F>;
        FieldInfo info;
        info.name = name;
        info.editor = editor;
        info.check = [](const Json& v, CheckContext& c, const std::string& p) {
            FieldTraits<F>::Check(v, c, p);
        };
        info.apply = [member](void* object, const Json& v, ApplyContext& context) {
            FieldTraits<F>::Apply(v, static_cast<C*>(object)->*member, context);
        };
        info.dump = [member](const void* object) {
            return FieldTraits<F>::Dump(static_cast<const C*>(object)->*member);
        };
        info.templates = &field_detail::Templates<F>;
        table.fields.push_back(std::move(info));
    }

    FieldTable& table;
    bool lastIsNumber = false;
    bool lastIsList = false;
};

template <class S>
const FieldTable& StructFieldTable() {
    static const FieldTable table = [] {
        FieldTable t;
        FieldTableBuilder<S> builder(t);
        S::Reflect(builder);
        return t;
    }();
    return table;
}

// The value a whole-scene rule reads from a component's field, as the field's type F: a value
// kind, an enum, a template name or a list or struct of these (a reference to an object of the
// file has no object to resolve to here).
template <class F>
F ReadField(const SceneCheck& scene, const SceneComponent& at, std::string_view field) {
    F value{};
    ApplyContext context("", scene.library, {}, false);
    FieldTraits<F>::Apply(scene.Value(at, field), value, context);
    return value;
}
