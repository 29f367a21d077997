#pragma once
// The engine's Android bridge: handles on Java classes and objects by name, static and instance
// fields, and instance and static method calls, with the argument and return kinds the game
// passes. On the desktop the classes behind it are emulations (AndroidEmulation.h) registered
// here; switched off, as off Android, every call does nothing and answers empty or zero.
//
// Calls resolve like JNI: by name and by the Java types of the arguments, so an int passed where
// the method takes a long finds no method, as it would on a device.

#include <cstdint>
#include <functional>
#include <memory>
#include <ranges>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <variant>
#include <vector>

struct JavaInstance;
class EmulatedJavaClass;

// A Java value crossing the bridge: nothing (void, or a null object when it stands for an
// object), boolean, int, long, float, double, String, long[], int[] or an object.
using JavaValue =
    std::variant<std::monostate, bool, int32_t, int64_t, float, double, std::string,
                 std::vector<int64_t>, std::vector<int32_t>, std::shared_ptr<JavaInstance>>;
using JavaArgs = std::vector<JavaValue>;

// A Java exception raised on the other side (no such method or field, a bad argument).
class AndroidJavaException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A call or field read on an empty handle while the bridge is on: the missing-object failure
// that game code may catch.
class MissingObjectError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The JNI type of a value ("J", "[I", "Ljava/lang/String;", "Landroid/os/VibrationEffect;").
std::string JavaTypeOf(const JavaValue& value);
// The argument part of a method signature: "(J)", "([J[II)".
std::string JavaSignatureOf(const JavaArgs& args);

// An emulated Java object: its class and its fields.
struct JavaInstance {
    std::shared_ptr<const EmulatedJavaClass> type;
    std::unordered_map<std::string, JavaValue> fields;
};

// An emulated Java class. Methods are keyed by name and argument signature, as overloads are on
// a device. A class or method "added in API level N" is absent while DeviceInfo's level is below.
class EmulatedJavaClass {
public:
    // `self` is empty for a static method; the arguments match the registered signature.
    using Method = std::function<JavaValue(JavaInstance* self, const JavaArgs& args)>;
    using StaticField = std::function<JavaValue()>;

    explicit EmulatedJavaClass(std::string name, int sinceApiLevel = 0);

    const std::string& name() const { return className; }
    int sinceApiLevel() const { return since; }

    void AddStaticField(const std::string& field, StaticField read);
    // `signature` is the argument part, e.g. "(JI)".
    void AddStaticMethod(const std::string& method, std::string_view signature, Method call,
                         int sinceApiLevel = 0);
    void AddMethod(const std::string& method, std::string_view signature, Method call,
                   int sinceApiLevel = 0);

    // Null when there is none, or none at the present API level.
    const StaticField* FindStaticField(const std::string& field) const;
    const Method* FindStaticMethod(const std::string& method, std::string_view signature) const;
    const Method* FindMethod(const std::string& method, std::string_view signature) const;

private:
    struct Entry {
        Method call;
        int since;
    };
    static const Method* Find(const std::unordered_map<std::string, Entry>& table,
                              const std::string& method, std::string_view signature);

    std::string className;
    int since;
    std::unordered_map<std::string, StaticField> staticFields;
    std::unordered_map<std::string, Entry> staticMethods;  // "name(signature)"
    std::unordered_map<std::string, Entry> methods;
};

// The registry of classes the bridge can reach, and its on/off switch: state of the run
// (RunState), so every run starts switched on with a fresh emulation.
class AndroidBridge {
public:
    // The engine's player class, whose static "currentActivity" is the running activity.
    static constexpr const char* kPlayerClass = "com.barbershop.platform.GamePlayer";

    // On by default, with the desktop emulation installed.
    static bool Enabled();
    static void SetEnabled(bool on);

    // Adds a class, or replaces the one of the same name.
    static void Register(std::shared_ptr<EmulatedJavaClass> type);
    // Null when the class is unknown or not present at the device's API level.
    static std::shared_ptr<const EmulatedJavaClass> FindClass(std::string_view name);

    // Back to the desktop emulation, switched on, without observers (tests outside a run).
    static void Reset();
};

// A handle on a Java object (or, as AndroidJavaClass, on a class). An empty handle tests false.
class AndroidJavaObject {
public:
    AndroidJavaObject() = default;
    explicit AndroidJavaObject(std::shared_ptr<JavaInstance> instance);

    explicit operator bool() const { return type != nullptr; }
    // The Java class name; empty for an empty handle.
    std::string ClassName() const;
    // The object itself; empty for a class handle.
    const std::shared_ptr<JavaInstance>& instance() const { return object; }

    // T is void (calls only), bool, int, long (int64_t), float, double, std::string,
    // std::vector<int64_t>, std::vector<int32_t> or AndroidJavaObject. With the bridge off each
    // answers T{} and does nothing. A value of another Java type than T raises
    // AndroidJavaException; so does a call or field that does not exist.
    template <class T>
    T Get(const std::string& field) const;
    template <class T>
    T GetStatic(const std::string& field) const;
    template <class T = void, class... A>
    T Call(const std::string& method, const A&... args) const;
    template <class T = void, class... A>
    T CallStatic(const std::string& method, const A&... args) const;

    // The untyped forms the templates go through.
    JavaValue GetValue(const std::string& field) const;
    JavaValue GetStaticValue(const std::string& field) const;
    JavaValue CallValue(const std::string& method, const JavaArgs& args) const;
    JavaValue CallStaticValue(const std::string& method, const JavaArgs& args) const;

protected:
    std::shared_ptr<const EmulatedJavaClass> type;
    std::shared_ptr<JavaInstance> object;

private:
    void RequireHandle(const std::string& member) const;
};

// A handle on a Java class by its name ("android.os.VibrationEffect"); empty when the class is
// not there or the bridge is off.
class AndroidJavaClass : public AndroidJavaObject {
public:
    AndroidJavaClass() = default;
    explicit AndroidJavaClass(std::string_view name);
};

// How C++ values become Java values and back, for the handle templates.
class JavaConversion {
public:
    template <class A>
    static JavaValue ToJava(const A& value);
    template <class T>
    static T FromJava(JavaValue value, const std::string& member);
    // What a call answers with the bridge off.
    template <class T>
    static T Off();

private:
    template <class T>
    static constexpr bool kUnsupported = false;
    template <class R, class E>
    static constexpr bool RangeOf() {
        if constexpr (std::ranges::contiguous_range<R>) {
            return std::is_same_v<std::ranges::range_value_t<R>, E>;
        } else {
            return false;
        }
    }

    [[noreturn]] static void ThrowWrongType(const std::string& member, const JavaValue& value,
                                            const char* wanted);
};

template <class A>
JavaValue JavaConversion::ToJava(const A& value) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) {
        return JavaValue(std::in_place_type<bool>, value);
    } else if constexpr (std::is_same_v<D, int>) {
        return JavaValue(std::in_place_type<int32_t>, value);
    } else if constexpr (std::is_same_v<D, long> || std::is_same_v<D, long long>) {
        return JavaValue(std::in_place_type<int64_t>, static_cast<int64_t>(value));
    } else if constexpr (std::is_same_v<D, float> || std::is_same_v<D, double>) {
        return JavaValue(std::in_place_type<D>, value);
    } else if constexpr (std::is_convertible_v<const A&, std::string_view>) {
        return JavaValue(std::in_place_type<std::string>, std::string_view(value));
    } else if constexpr (std::is_base_of_v<AndroidJavaObject, D>) {
        return JavaValue(std::in_place_type<std::shared_ptr<JavaInstance>>, value.instance());
    } else if constexpr (RangeOf<D, long>() || RangeOf<D, long long>()) {
        return JavaValue(std::in_place_type<std::vector<int64_t>>, std::ranges::begin(value),
                         std::ranges::end(value));
    } else if constexpr (RangeOf<D, int>()) {
        return JavaValue(std::in_place_type<std::vector<int32_t>>, std::ranges::begin(value),
                         std::ranges::end(value));
    } else {
        static_assert(kUnsupported<D>,
                      "a Java argument is a bool, int, long, float, double, string, "
                      "array of long or int, or a Java object handle");
    }
}

template <class T>
T JavaConversion::FromJava(JavaValue value, const std::string& member) {
    if constexpr (std::is_void_v<T>) {
        return;
    } else if constexpr (std::is_same_v<T, AndroidJavaObject>) {
        if (std::holds_alternative<std::monostate>(value)) return {};
        if (auto* instance = std::get_if<std::shared_ptr<JavaInstance>>(&value)) {
            return *instance ? AndroidJavaObject(std::move(*instance)) : AndroidJavaObject();
        }
        ThrowWrongType(member, value, "an object");
    } else {
        using Stored =
            std::conditional_t<std::is_same_v<T, long> || std::is_same_v<T, long long>, int64_t,
                               std::conditional_t<std::is_same_v<T, int>, int32_t, T>>;
        if (auto* stored = std::get_if<Stored>(&value)) return static_cast<T>(std::move(*stored));
        ThrowWrongType(member, value, JavaTypeOf(JavaValue(std::in_place_type<Stored>)).c_str());
    }
}

template <class T>
T JavaConversion::Off() {
    if constexpr (std::is_void_v<T>) {
        return;
    } else {
        return T{};
    }
}

template <class T>
T AndroidJavaObject::Get(const std::string& field) const {
    if (!AndroidBridge::Enabled()) return JavaConversion::Off<T>();
    return JavaConversion::FromJava<T>(GetValue(field), field);
}

template <class T>
T AndroidJavaObject::GetStatic(const std::string& field) const {
    if (!AndroidBridge::Enabled()) return JavaConversion::Off<T>();
    return JavaConversion::FromJava<T>(GetStaticValue(field), field);
}

template <class T, class... A>
T AndroidJavaObject::Call(const std::string& method, const A&... args) const {
    if (!AndroidBridge::Enabled()) return JavaConversion::Off<T>();
    return JavaConversion::FromJava<T>(CallValue(method, {JavaConversion::ToJava(args)...}),
                                       method);
}

template <class T, class... A>
T AndroidJavaObject::CallStatic(const std::string& method, const A&... args) const {
    if (!AndroidBridge::Enabled()) return JavaConversion::Off<T>();
    return JavaConversion::FromJava<T>(CallStaticValue(method, {JavaConversion::ToJava(args)...}),
                                       method);
}
