/*
 * Runs the `store` subcommands on a settings store: listing, reading, writing and deleting keys.
 * Results go to `out` and messages to `err`; the exit code is 0 for success, 1 when a key is
 * missing or a change did not stick, and 2 for bad usage or a bad value. Set infers a value's type
 * from how it is written unless an option forces one, and FloatText prints floats so that the same
 * inference gives a float again. Both changing commands check the store afterwards, because a
 * write reports no failure itself.
 */
#include "app/StoreCommand.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string_view>
#include <system_error>

#include "platform/store/SettingsStore.h"

namespace {

constexpr const char* kUsage =
    "usage: barbershop store list | get KEY | set [--int|--float|--string] KEY VALUE | delete KEY";

enum class Kind { Int, Float, String };

int Usage(std::ostream& err) {
    err << kUsage << '\n';
    return 2;
}

// The shape of VALUE as written: [sign] digits [. digits] [e [sign] digits], with a digit
// somewhere before the exponent.
Kind KindAsWritten(std::string_view text) {
    size_t i = 0;
    // Moves `i` past a run of digits and returns how many there were, so callers can tell an empty
    // run from a real one.
    auto digits = [&] {
        const size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    size_t mantissaDigits = digits();
    bool isFloat = false;
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissaDigits += digits();
        isFloat = true;
    }
    // Digits on either side of the point will do, but a lone sign or point is a string.
    if (mantissaDigits == 0) return Kind::String;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return Kind::String;
        isFloat = true;
    }
    // Anything left over, such as the "px" of "12px" or a trailing blank, makes the whole text a
    // string.
    if (i != text.size()) return Kind::String;
    return isFloat ? Kind::Float : Kind::Int;
}

// from_chars takes no leading plus.
std::string_view WithoutPlus(std::string_view text) {
    return !text.empty() && text[0] == '+' ? text.substr(1) : text;
}

// Fills `value` or returns the message for the user.
std::optional<std::string> ParseValue(Kind kind, const std::string& text,
                                      SettingsStore::Value& value) {
    // A string is kept as typed, so `--string` can store "12" as text.
    if (kind == Kind::String) {
        value = text;
        return std::nullopt;
    }
    const Kind written = KindAsWritten(text);
    const std::string_view digits = WithoutPlus(text);
    if (kind == Kind::Int) {
        // A forced int must be written as one: "2.0" is refused, not rounded.
        if (written != Kind::Int) return text + " is not an integer";
        int64_t number = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), number);
        // Parsing in 64 bits lets 3000000000 be read and then refused by the range test; numbers
        // too long even for that come back as an error from from_chars. An unforced whole number
        // of that size is refused as well and does not turn into a float.
        if (error != std::errc() || number < std::numeric_limits<int>::min() ||
            number > std::numeric_limits<int>::max()) {
            return text + " is outside the range of a 32-bit int";
        }
        value = number;
        return std::nullopt;
    }
    // An int form is accepted here, so `--float` with "2" stores 2.0.
    if (written == Kind::String) return text + " is not a number";
    double number = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // Two checks are needed: from_chars reports what a double cannot hold, such as 1e400, while
    // 1e39 fits a double but not a float.
    if (error != std::errc() || std::fabs(number) > std::numeric_limits<float>::max())
        return text + " is outside the range of a float";
    // Stored exactly as the game's SetFloat would store it, so what `get` prints sets it back.
    value = static_cast<double>(static_cast<float>(number));
    return std::nullopt;
}

// The shortest text that reads back as the same number. A value the game wrote from a float
// prints as that float ("0.1", not "0.10000000149011612"), and a float always shows a point or
// an exponent, so `store set` given the printed text keeps the type.
std::string FloatText(double value) {
    char text[64];
    std::to_chars_result written;
    const auto asFloat = static_cast<float>(value);
    // Prints as a float only if narrowing loses nothing. A double that needs its extra digits
    // takes the other branch and keeps them all.
    if (std::isfinite(value) && std::fabs(value) <= std::numeric_limits<float>::max() &&
        static_cast<double>(asFloat) == value) {
        written = std::to_chars(text, text + sizeof text, asFloat);
    } else {
        written = std::to_chars(text, text + sizeof text, value);
    }
    std::string result(text, written.ptr);
    // The shortest form of 2 is "2", which `store set` would read as an int, so it becomes "2.0".
    // A form like "1e+20" is already a float, and infinities and NaN get no suffix.
    if (std::isfinite(value) && result.find_first_of(".e") == std::string::npos) result += ".0";
    return result;
}

std::string ValueText(const SettingsStore::Value& value) {
    if (const auto* number = std::get_if<int64_t>(&value)) return std::to_string(*number);
    if (const auto* number = std::get_if<double>(&value)) return FloatText(*number);
    return std::get<std::string>(value);
}

const char* TypeName(const SettingsStore::Value& value) {
    if (std::holds_alternative<int64_t>(value)) return "int";
    if (std::holds_alternative<double>(value)) return "float";
    return "string";
}

// One entry per line whatever the text holds.
std::string Escaped(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        switch (c) {
            // The backslash is doubled so that a real newline, shown as \n, differs from a stored
            // backslash followed by an n.
            case '\\':
                result += "\\\\";
                break;
            case '\t':
                result += "\\t";
                break;
            case '\n':
                result += "\\n";
                break;
            case '\r':
                result += "\\r";
                break;
            default:
                result += c;
        }
    }
    return result;
}

int Set(const std::vector<std::string>& args, SettingsStore& store, std::ostream& err) {
    size_t next = 1;
    std::optional<Kind> forced;
    // Only the argument right after "set" can be an option, so a negative VALUE such as -5 is
    // never taken for one, while a KEY starting with "--" is.
    if (next < args.size() && args[next].rfind("--", 0) == 0) {
        const std::string& option = args[next++];
        if (option == "--int")
            forced = Kind::Int;
        else if (option == "--float")
            forced = Kind::Float;
        else if (option == "--string")
            forced = Kind::String;
        else
            return Usage(err);
    }
    // `next` is at most args.size() here, because args[0] is "set" and an option is only stepped
    // over when present, so the unsigned subtraction cannot wrap.
    if (args.size() - next != 2) return Usage(err);
    const std::string& key = args[next];
    const std::string& text = args[next + 1];
    SettingsStore::Value value;
    if (auto problem = ParseValue(forced.value_or(KindAsWritten(text)), text, value)) {
        err << "store: " << *problem << '\n';
        return 2;
    }
    store.Write(key, value);
    // A store that cannot write keeps the value for this run only, where a command's run ends now.
    if (store.Unsaved() || store.Read(key) != value) {
        err << "store: " << key << " could not be saved\n";
        return 1;
    }
    return 0;
}

}  // namespace

int RunStoreCommand(const std::vector<std::string>& args, SettingsStore& store, std::ostream& out,
                    std::ostream& err) {
    if (args.empty()) return Usage(err);
    const std::string& command = args[0];
    // The argument count is part of each match, so a known command with too many or too few
    // arguments falls through to the usage message.
    if (command == "list" && args.size() == 1) {
        for (const SettingsStore::Entry& entry : store.List()) {
            out << Escaped(entry.key) << '\t' << TypeName(entry.value) << '\t'
                << Escaped(ValueText(entry.value)) << '\n';
        }
        return 0;
    }
    if (command == "get" && args.size() == 2) {
        const std::optional<SettingsStore::Value> value = store.Read(args[1]);
        if (!value) {
            err << "store: no key " << args[1] << '\n';
            return 1;
        }
        // Printed without the escapes of `list`, so a script gets the text itself. An empty string
        // prints an empty line and exits with 0, which sets it apart from a missing key.
        out << ValueText(*value) << '\n';
        return 0;
    }
    if (command == "set") return Set(args, store, err);
    if (command == "delete" && args.size() == 2) {
        // Checked first because after the deletion an absent key would look like success.
        if (!store.HasKey(args[1])) {
            err << "store: no key " << args[1] << '\n';
            return 1;
        }
        store.DeleteKey(args[1]);
        if (store.Unsaved() || store.HasKey(args[1])) {
            err << "store: " << args[1] << " could not be deleted\n";
            return 1;
        }
        return 0;
    }
    return Usage(err);
}

// Judges by the first word alone, so a "set" with wrong arguments also counts as changing, though
// RunStoreCommand would refuse it before writing.
bool StoreCommandChanges(const std::vector<std::string>& args) {
    return !args.empty() && (args[0] == "set" || args[0] == "delete");
}
