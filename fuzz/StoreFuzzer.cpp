// Bytes as the saved data the game finds at start, then the real main scene plays a few seconds.
// One entry or command a line:
//   i KEY NUMBER   an integer (64-bit, as the store can hold it)
//   f KEY NUMBER   a float
//   s KEY TEXT     a string: the rest of the line
//   pay N          after the start, a payment of N (0 or more) credited to the account
//   next           after the start, the level gate is paid and the next level loads
// Other lines are ignored. Whatever is stored, the game must start at a level of 1 or more with
// that level in play, show the account it holds, and never hold a negative account.

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzGame.h"
#include "economy/GameManager.h"
#include "levels/LevelManager.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Engine.h"
#include "platform/store/MemorySettingsStore.h"

namespace {

struct Command {
    enum class Kind { Pay, Next } kind;
    int amount = 0;
};

struct Input {
    std::unique_ptr<MemorySettingsStore> store = std::make_unique<MemorySettingsStore>();
    std::vector<Command> commands;
};

template <class N>
bool ParseNumber(std::string_view text, N& out) {
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), out);
    return problem == std::errc{} && end == text.data() + text.size();
}

Input ParseInput(std::string_view bytes) {
    Input input;
    size_t commands = 0;
    while (!bytes.empty()) {
        const size_t newline = bytes.find('\n');
        const std::string_view line = bytes.substr(0, newline);
        bytes = newline == std::string_view::npos ? std::string_view{} : bytes.substr(newline + 1);
        if (line == "next") {
            if (++commands <= 8) input.commands.push_back({Command::Kind::Next, 0});
            continue;
        }
        if (line.starts_with("pay ")) {
            int amount = 0;
            if (ParseNumber(line.substr(4), amount) && amount >= 0 && ++commands <= 8)
                input.commands.push_back({Command::Kind::Pay, amount});
            continue;
        }
        if (line.size() < 3 || line[1] != ' ') continue;
        const std::string_view rest = line.substr(2);
        const size_t space = rest.find(' ');
        if (space == std::string_view::npos || space == 0) continue;
        const std::string key(rest.substr(0, space));
        const std::string_view value = rest.substr(space + 1);
        if (line[0] == 'i') {
            int64_t number = 0;
            if (ParseNumber(value, number)) input.store->Write(key, SettingsStore::Value{number});
        } else if (line[0] == 'f') {
            double number = 0;
            if (ParseNumber(value, number)) input.store->Write(key, SettingsStore::Value{number});
        } else if (line[0] == 's') {
            input.store->Write(key, SettingsStore::Value{std::string(value)});
        }
    }
    return input;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    GameLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Input input = ParseInput(std::string_view(reinterpret_cast<const char*>(data), size));
    std::unique_ptr<Engine> engine = StartHeadlessEngine(std::move(input.store));
    Require(BuildMainScene(*engine, *GameLibrary().FindScene("Main")),
            "the real main scene builds");
    StepFrames(*engine, 10, 1.0 / 20.0);
    CheckPlayable();
    for (const Command& command : input.commands) {
        if (command.kind == Command::Kind::Pay) {
            GameManager::Instance()->UpdateMoney(command.amount);
        } else {
            LevelManager::Instance()->NextLevel();
        }
        StepFrames(*engine, 5, 1.0 / 20.0);
        CheckPlayable();
    }
    StepFrames(*engine, 30, 1.0 / 20.0);
    CheckPlayable();
    return 0;
}
