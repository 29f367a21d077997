// Bytes as a play script (--script FILE, see app/Script.h), parsed as the game parses it. A
// script with errors must name the file and a line of it in each one and is not played, as in
// the game; any other is played into the real main scene for kFrames frames, however long its
// waits and holds are, and must leave the game playable. A script holding the comment line
// "# dev" plays with the developer tools built too, as with --dev, so its keys reach them.
// Screenshots and state dumps are written only inside the fuzzer's scratch folder, whatever
// file the script names.

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "FuzzGame.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Engine.h"
#include "platform/store/MemorySettingsStore.h"

namespace {

constexpr const char* kFile = "fuzz.script";
constexpr int kFrames = 100;
constexpr double kFrameSeconds = 1.0 / 20.0;

size_t LineCount(std::string_view text) { return std::count(text.begin(), text.end(), '\n') + 1; }

// "fuzz.script:LINE: problem" with LINE one of the script's lines.
bool NamesFileAndLine(std::string_view error, size_t lines) {
    const std::string_view prefix = kFile;
    if (!error.starts_with(prefix) || error.size() <= prefix.size() || error[prefix.size()] != ':')
        return false;
    error.remove_prefix(prefix.size() + 1);
    size_t line = 0;
    const auto [end, problem] = std::from_chars(error.data(), error.data() + error.size(), line);
    const std::string_view rest(end, error.data() + error.size() - end);
    return problem == std::errc{} && line >= 1 && line <= lines && rest.starts_with(": ") &&
           rest.size() > 2;
}

bool HasDevLine(std::string_view text) {
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find('\n', start), text.size());
        if (text.substr(start, end - start) == "# dev") return true;
        start = end + 1;
    }
    return false;
}

// The script's file name kept as one name inside `folder`, so nothing lands elsewhere.
std::string Confined(const std::filesystem::path& folder, std::string file) {
    std::replace(file.begin(), file.end(), '/', '_');
    return (folder / ("out-" + file)).string();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    GameLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Script script = ParseScript(text, kFile);
    for (const std::string& error : script.errors)
        Require(NamesFileAndLine(error, LineCount(text)),
                "a script error names the file and one of its lines");
    for (size_t i = 1; i < script.commands.size(); ++i)
        Require(script.commands[i - 1].line < script.commands[i].line,
                "commands keep the order of their lines");
    if (!script.errors.empty()) return 0;

    const std::filesystem::path& folder = FreshScratchFolder();
    for (ScriptCommand& command : script.commands)
        if (command.kind == ScriptCommand::Kind::Screenshot ||
            command.kind == ScriptCommand::Kind::Dump)
            command.argument = Confined(folder, command.argument);
    std::unique_ptr<Engine> engine = StartHeadlessEngine(
        std::make_unique<MemorySettingsStore>(),
        [&script](Engine& running, ScriptedInputBackend& input) {
            running.AddService(std::make_unique<ScriptPlayer>(std::move(script), running, input));
        });
    Require(BuildMainScene(*engine, *GameLibrary().FindScene("Main")),
            "the real main scene builds");
    if (HasDevLine(text)) BuildScene(*GameLibrary().FindScene("DevTools"));
    StepFrames(*engine, kFrames, kFrameSeconds);
    CheckPlayable();
    return 0;
}
