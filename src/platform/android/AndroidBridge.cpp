/*
 * Resolves Java-style calls against emulated classes held in a per-run registry. A class handle
 * takes its type from FindClass, which installs the emulation on first use; an object handle takes
 * it from its instance. Each untyped access then goes through the same steps: the on/off switch,
 * the check for an empty handle, and the lookup. Methods are found by name plus a signature built
 * from the argument values, and failed lookups surface as exceptions worded like Java's.
 */
#include "platform/android/AndroidBridge.h"

#include <algorithm>
#include <utility>

#include "platform/android/AndroidEmulation.h"
#include "platform/android/DeviceInfo.h"
#include "platform/core/RunState.h"

namespace {
// The bridge of the run: a new run finds it on, with a fresh emulation.
struct BridgeState final : FrameService {
    bool enabled = true;
    bool installed = false;
    std::unordered_map<std::string, std::shared_ptr<const EmulatedJavaClass>> classes;
};

BridgeState& State() { return RunState<BridgeState>(); }

// The emulation is installed on first use rather than at static initialisation, where it would
// register into a state still being built.
BridgeState& Ready() {
    BridgeState& state = State();
    if (!state.installed) {
        // Set before the call, so that coming back here during installation does not start a
        // second one.
        state.installed = true;
        AndroidEmulation::Install();
    }
    return state;
}

// The parenthesis that opens the signature separates the two parts: "vibrate" and "(J)" give
// "vibrate(J)".
std::string Key(const std::string& method, std::string_view signature) {
    return method + std::string(signature);
}
}  // namespace

std::string JavaTypeOf(const JavaValue& value) {
    struct Visitor {
        // An empty value carries no class, so as an argument it matches only a parameter
        // registered as Object.
        std::string operator()(std::monostate) const { return "Ljava/lang/Object;"; }
        std::string operator()(bool) const { return "Z"; }
        std::string operator()(int32_t) const { return "I"; }
        std::string operator()(int64_t) const { return "J"; }
        std::string operator()(float) const { return "F"; }
        std::string operator()(double) const { return "D"; }
        std::string operator()(const std::string&) const { return "Ljava/lang/String;"; }
        std::string operator()(const std::vector<int64_t>&) const { return "[J"; }
        std::string operator()(const std::vector<int32_t>&) const { return "[I"; }
        std::string operator()(const std::shared_ptr<JavaInstance>& object) const {
            if (!object || !object->type) return "Ljava/lang/Object;";
            std::string name = object->type->name();
            // Signatures use slashes where class names use dots: "android.os.VibrationEffect"
            // becomes "Landroid/os/VibrationEffect;".
            std::replace(name.begin(), name.end(), '.', '/');
            return "L" + name + ";";
        }
    };
    return std::visit(Visitor{}, value);
}

// Types are joined without separators: a long and an int array give "(J[I)", and no arguments give
// "()".
std::string JavaSignatureOf(const JavaArgs& args) {
    std::string signature = "(";
    for (const JavaValue& arg : args) signature += JavaTypeOf(arg);
    return signature + ")";
}

EmulatedJavaClass::EmulatedJavaClass(std::string name, int sinceApiLevel)
    : className(std::move(name)), since(sinceApiLevel) {}

void EmulatedJavaClass::AddStaticField(const std::string& field, StaticField read) {
    staticFields[field] = std::move(read);
}

void EmulatedJavaClass::AddStaticMethod(const std::string& method, std::string_view signature,
                                        Method call, int sinceApiLevel) {
    // The same name and signature replaces the earlier entry, while another signature adds an
    // overload beside it.
    staticMethods[Key(method, signature)] = Entry{std::move(call), sinceApiLevel};
}

void EmulatedJavaClass::AddMethod(const std::string& method, std::string_view signature,
                                  Method call, int sinceApiLevel) {
    methods[Key(method, signature)] = Entry{std::move(call), sinceApiLevel};
}

const EmulatedJavaClass::StaticField* EmulatedJavaClass::FindStaticField(
    const std::string& field) const {
    auto it = staticFields.find(field);
    // Points into the map, so it is usable only while the class lives and the entry stays; a
    // handle's shared type keeps the class alive.
    return it == staticFields.end() ? nullptr : &it->second;
}

const EmulatedJavaClass::Method* EmulatedJavaClass::Find(
    const std::unordered_map<std::string, Entry>& table, const std::string& method,
    std::string_view signature) {
    auto it = table.find(Key(method, signature));
    // The level is compared at each lookup: an entry with since 26 is absent at level 25 and found
    // at 26.
    if (it == table.end() || DeviceInfo::apiLevel() < it->second.since) return nullptr;
    return &it->second.call;
}

const EmulatedJavaClass::Method* EmulatedJavaClass::FindStaticMethod(
    const std::string& method, std::string_view signature) const {
    return Find(staticMethods, method, signature);
}

const EmulatedJavaClass::Method* EmulatedJavaClass::FindMethod(const std::string& method,
                                                               std::string_view signature) const {
    return Find(methods, method, signature);
}

bool AndroidBridge::Enabled() { return State().enabled; }
void AndroidBridge::SetEnabled(bool on) { State().enabled = on; }

void AndroidBridge::Register(std::shared_ptr<EmulatedJavaClass> type) {
    const std::string name = type->name();
    // Goes through State() and not Ready(), so registering does not itself trigger the
    // installation. Handles that hold a replaced class keep it through their shared pointer.
    State().classes[name] = std::move(type);
}

std::shared_ptr<const EmulatedJavaClass> AndroidBridge::FindClass(std::string_view name) {
    BridgeState& state = Ready();
    auto it = state.classes.find(std::string(name));
    if (it == state.classes.end() || DeviceInfo::apiLevel() < it->second->sinceApiLevel())
        return nullptr;
    return it->second;
}

void AndroidBridge::Reset() {
    BridgeState& state = State();
    state.enabled = true;
    state.classes.clear();
    // Marked as installed because the next line does it directly; otherwise the next FindClass
    // would install again over classes registered since.
    state.installed = true;
    AndroidEmulation::Install();
    AndroidEmulation::SetVibrationObserver(nullptr);
}

AndroidJavaObject::AndroidJavaObject(std::shared_ptr<JavaInstance> instance)
    : object(std::move(instance)) {
    // An empty pointer leaves the type null too, which makes this an empty handle.
    if (object) type = object->type;
}

std::string AndroidJavaObject::ClassName() const { return type ? type->name() : std::string(); }

void AndroidJavaObject::RequireHandle(const std::string& member) const {
    // Only the type is tested, so a class handle without an object passes.
    if (!type)
        throw MissingObjectError("missing object: " + member + " used on an empty Java handle");
}

JavaValue AndroidJavaObject::GetValue(const std::string& field) const {
    // The switch comes before the handle check, since class handles made with the bridge off are
    // empty and must answer empty instead of throwing.
    if (!AndroidBridge::Enabled()) return {};
    RequireHandle(field);
    // A class handle has no instance fields and falls through to the missing-field error.
    if (object) {
        auto it = object->fields.find(field);
        if (it != object->fields.end()) return it->second;
    }
    throw AndroidJavaException("java.lang.NoSuchFieldError: " + type->name() + "." + field);
}

JavaValue AndroidJavaObject::GetStaticValue(const std::string& field) const {
    if (!AndroidBridge::Enabled()) return {};
    RequireHandle(field);
    // The reader runs on every access, so the value is computed at that moment rather than stored.
    if (const auto* read = type->FindStaticField(field)) return (*read)();
    throw AndroidJavaException("java.lang.NoSuchFieldError: " + type->name() + "." + field +
                               " (static)");
}

JavaValue AndroidJavaObject::CallValue(const std::string& method, const JavaArgs& args) const {
    if (!AndroidBridge::Enabled()) return {};
    RequireHandle(method);
    // Nothing is widened: an int argument gives "(I)" and misses a method registered as "(J)".
    const std::string signature = JavaSignatureOf(args);
    const auto* call = type->FindMethod(method, signature);
    if (!call)
        throw AndroidJavaException("java.lang.NoSuchMethodError: " + type->name() + "." + method +
                                   signature);
    // Checked after the lookup, so an unknown method is reported as missing even when called on a
    // class handle.
    if (!object) {
        throw AndroidJavaException("java.lang.NoSuchMethodError: " + type->name() + "." + method +
                                   signature + " needs an instance, called on the class");
    }
    // The method gets the object itself and may change its fields, although the handle is const.
    return (*call)(object.get(), args);
}

JavaValue AndroidJavaObject::CallStaticValue(const std::string& method,
                                             const JavaArgs& args) const {
    if (!AndroidBridge::Enabled()) return {};
    RequireHandle(method);
    const std::string signature = JavaSignatureOf(args);
    const auto* call = type->FindStaticMethod(method, signature);
    if (!call) {
        throw AndroidJavaException("java.lang.NoSuchMethodError: " + type->name() + "." + method +
                                   signature + " (static)");
    }
    return (*call)(nullptr, args);
}

AndroidJavaClass::AndroidJavaClass(std::string_view name) {
    // With the bridge off no lookup is made, and the handle stays empty even if the bridge is
    // switched on later.
    if (AndroidBridge::Enabled()) type = AndroidBridge::FindClass(name);
}

void JavaConversion::ThrowWrongType(const std::string& member, const JavaValue& value,
                                    const char* wanted) {
    // A long field "count" read as int gives "count gives J, read as I".
    throw AndroidJavaException("java.lang.ClassCastException: " + member + " gives " +
                               JavaTypeOf(value) + ", read as " + wanted);
}
