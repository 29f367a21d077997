/*
 * Turns the text of a play script into a list of commands plus a list of errors. LoadScript reads
 * the whole file and hands it to ParseScript, which cuts it into lines, skips blanks and comments
 * and gives each remaining line to ParseLine. A bad line adds an error and parsing goes on, so one
 * pass reports every bad line. The helpers work on views into the text, and what a command keeps
 * is copied into its own strings, so the result outlives the text.
 */
#include "app/Script.h"

#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <utility>

#include "platform/core/FloatChars.h"
#include "platform/input/Input.h"

namespace {

// No newline here, since ParseScript has already split on it. The '\r' matters: it makes lines
// ending in CR LF parse like plain ones.
constexpr std::string_view kBlanks = " \t\r\v\f";

std::string_view Trim(std::string_view text) {
    const size_t first = text.find_first_not_of(kBlanks);
    // Text of blanks alone has no first character to keep; without this return the substr below
    // would start past the end and throw.
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

// The first word and the trimmed rest of `text` (already trimmed).
std::pair<std::string_view, std::string_view> SplitWord(std::string_view text) {
    const size_t blank = text.find_first_of(kBlanks);
    if (blank == std::string_view::npos) return {text, {}};
    return {text.substr(0, blank), Trim(text.substr(blank))};
}

// A whole word as a finite number; "1.5", "2", "1e-3", never "0x10", "nan" or "1.5s".
std::optional<double> Number(std::string_view word) {
    double value = 0;
    const auto [end, error] = DoubleFromChars(word.data(), word.data() + word.size(), value);
    // Parsing must stop exactly at the word's end, which is what turns away "1.5s" after its valid
    // start. Infinities and NaN are refused too, because times and pixels are computed from the
    // result.
    if (word.empty() || error != std::errc() || end != word.data() + word.size() ||
        !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<double> Seconds(std::string_view word) {
    std::optional<double> value = Number(word);
    if (value && *value < 0) return std::nullopt;
    return value;
}

// ", not 'what was written'", or nothing when nothing was.
std::string NotThat(std::string_view text) {
    return text.empty() ? std::string() : ", not '" + std::string(text) + "'";
}

// The command of one non-comment line, or the reason it is not one.
struct LineResult {
    ScriptCommand command;
    std::string error;
};

// An empty `error` marks success. On failure the command may be half filled in, so callers must
// look at `error` before using it.
LineResult ParseLine(std::string_view text) {
    using Kind = ScriptCommand::Kind;
    LineResult result;
    ScriptCommand& c = result.command;
    const auto [name, rest] = SplitWord(text);
    if (name == "wait") {
        c.kind = Kind::Wait;
        // The whole rest goes in as one word, so "wait 1 2" fails at the blank instead of waiting
        // 1 second.
        const std::optional<double> seconds = Seconds(rest);
        if (!seconds)
            result.error = "wait needs one number of seconds (0 or more)" + NotThat(rest);
        else
            c.seconds = *seconds;
    } else if (name == "tap" || name == "screenshot" || name == "dump") {
        c.kind = name == "tap" ? Kind::Tap : name == "dump" ? Kind::Dump : Kind::Screenshot;
        c.argument = rest;
        if (rest.empty())
            result.error =
                std::string(name) + (name == "tap" ? " needs a scene path" : " needs a file name");
    } else if (name == "tap-screen") {
        c.kind = Kind::TapScreen;
        const auto [x, more] = SplitWord(rest);
        const auto [y, extra] = SplitWord(more);
        // Negative numbers pass here, unlike for seconds: a script may name a pixel outside the
        // screen.
        const std::optional<double> px = Number(x), py = Number(y);
        if (!px || !py || !extra.empty())
            result.error =
                "tap-screen needs two numbers X Y (pixels from the bottom left)" + NotThat(rest);
        else
            c.point = {static_cast<float>(*px), static_cast<float>(*py)};
    } else if (name == "hold") {
        c.kind = Kind::Hold;
        // Splits at the last blank because the path may hold blanks itself: "hold Main Camera 1.5"
        // gives the path "Main Camera" and 1.5 seconds. With a single word there is no blank, and
        // both parts stay empty so the error below is given.
        const size_t blank = rest.find_last_of(kBlanks);
        const std::string_view path =
            blank == std::string_view::npos ? std::string_view() : Trim(rest.substr(0, blank));
        const std::optional<double> seconds =
            blank == std::string_view::npos ? std::nullopt : Seconds(rest.substr(blank + 1));
        if (path.empty() || !seconds) {
            result.error =
                "hold needs a scene path and a number of seconds (0 or more)" + NotThat(rest);
        } else {
            c.argument = path;
            c.seconds = *seconds;
        }
    } else if (name == "key") {
        c.kind = Kind::Key;
        const auto [key, extra] = SplitWord(rest);
        c.key = KeyCodeFromName(key);
        // The count of words is checked before the name, so "key" alone and "key A B" get the
        // usage message and only a single unrecognised word is called unknown.
        if (rest.empty() || !extra.empty())
            result.error = "key needs one key name (A, Space, Escape, Alpha1, ...)" + NotThat(rest);
        else if (c.key == KeyCode::None)
            result.error = "unknown key '" + std::string(key) + "'";
    } else {
        result.error = "unknown command '" + std::string(name) + "'";
    }
    return result;
}

}  // namespace

Script ParseScript(std::string_view text, const std::string& file) {
    Script script;
    script.file = file;
    int number = 0;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = Trim(text.substr(0, end));
        // The last line may lack a newline; then nothing remains and the loop ends. Otherwise the
        // text resumes just after the newline.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Counted before the skip below, so blank and comment lines keep the numbers in errors and
        // commands in step with the file.
        ++number;
        // Only a '#' that starts the trimmed line makes a comment; further along it belongs to the
        // path or file name.
        if (line.empty() || line.front() == '#') continue;
        LineResult parsed = ParseLine(line);
        if (!parsed.error.empty()) {
            script.errors.push_back(file + ":" + std::to_string(number) + ": " + parsed.error);
            continue;
        }
        parsed.command.line = number;
        script.commands.push_back(std::move(parsed.command));
    }
    return script;
}

Script LoadScript(const std::string& file) {
    std::error_code ignored;
    std::ifstream in(file, std::ios::binary);
    // Opening a directory as a stream can succeed on some systems and would then read as an empty
    // script, so it is refused here. The error_code overload keeps a failed check from throwing.
    if (!in || std::filesystem::is_directory(file, ignored)) {
        Script script;
        script.file = file;
        script.errors.push_back("cannot read the script " + file);
        return script;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ParseScript(text, file);
}
