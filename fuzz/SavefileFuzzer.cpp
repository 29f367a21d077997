// Bytes as the saved-data file the game finds at start: they become settings.db of an otherwise
// empty data folder, the real SQLite store opens that folder and the real main scene plays a few
// seconds on it. Whatever the file holds, the store must end up on a database (the file as it
// was, or a fresh one once it was moved aside), the game must be playable, and every change the
// game committed must be there when the store opens the folder again.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "FuzzGame.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Engine.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

using Value = SettingsStore::Value;

// What the store should hold, kept from its first listing and every change it committed since.
using Mirror = std::map<std::string, Value, std::less<>>;

void Apply(Mirror& mirror, const SettingsStore::Change& change) {
    switch (change.kind) {
        case SettingsStore::Change::Kind::Write:
            mirror.insert_or_assign(std::string(change.key), *change.value);
            break;
        case SettingsStore::Change::Kind::Delete:
            if (auto found = mirror.find(change.key); found != mirror.end()) mirror.erase(found);
            break;
        case SettingsStore::Change::Kind::DeleteAll:
            mirror.clear();
            break;
    }
}

bool SameValue(const Value& a, const Value& b) {
    const double* x = std::get_if<double>(&a);
    const double* y = std::get_if<double>(&b);
    if (x && y && std::isnan(*x) && std::isnan(*y)) return true;
    return a == b;
}

bool Holds(const SettingsStore& store, const Mirror& mirror) {
    const std::vector<SettingsStore::Entry> entries = store.List();
    if (entries.size() != mirror.size()) return false;
    for (const SettingsStore::Entry& entry : entries) {
        const auto expected = mirror.find(entry.key);
        if (expected == mirror.end() || !SameValue(expected->second, entry.value)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    GameLibrary();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string folder = FreshScratchFolder().string();
    std::ofstream(std::filesystem::path(folder) / "settings.db", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    auto store = std::make_unique<SqliteSettingsStore>(folder);
    Require(!store->IsFallback(),
            "saved data in a writable folder is read, or moved aside for a fresh database");
    Mirror mirror;
    for (SettingsStore::Entry& entry : store->List())
        mirror.emplace(std::move(entry.key), std::move(entry.value));
    SettingsStore::SetChangeObserver(
        [&mirror](const SettingsStore::Change& change) { Apply(mirror, change); });
    {
        std::unique_ptr<Engine> engine = StartHeadlessEngine(std::move(store));
        Require(BuildMainScene(*engine, *GameLibrary().FindScene("Main")),
                "the real main scene builds");
        StepFrames(*engine, 40, 1.0 / 20.0);
        CheckPlayable();
    }
    SettingsStore::SetChangeObserver(nullptr);

    const SqliteSettingsStore reopened(folder);
    Require(!reopened.IsFallback(), "the database the game leaves opens again");
    Require(Holds(reopened, mirror), "every change the game committed is there at the next start");
    return 0;
}
