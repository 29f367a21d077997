// The change observer of the settings stores: what the trace sees of saved data.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/SqliteSettingsStore.h"
#include "support/TempDir.h"

namespace {

// "write Money int 5", "delete Money", "delete-all".
std::string Describe(const SettingsStore::Change& change) {
    switch (change.kind) {
        case SettingsStore::Change::Kind::Write: {
            // A Write must carry a value: it is dereferenced here without a check.
            const SettingsStore::Value& value = *change.value;
            std::string text = "write " + std::string(change.key);
            if (const auto* i = std::get_if<int64_t>(&value))
                return text + " int " + std::to_string(*i);
            if (const auto* f = std::get_if<double>(&value))
                return text + " float " + std::to_string(*f);
            // Integer and double are ruled out by now, so a string is what remains; std::get would
            // throw on anything else.
            return text + " string " + std::get<std::string>(value);
        }
        case SettingsStore::Change::Kind::Delete:
            // A deletion should carry no value. If one does, the extra words make the comparison
            // with the expected "delete Main_x" fail.
            return "delete " + std::string(change.key) + (change.value ? " with a value" : "");
        case SettingsStore::Change::Kind::DeleteAll:
            // The key is appended so that a delete-all naming a key shows up: the expected text is
            // the bare "delete-all", which needs an empty key.
            return "delete-all" + std::string(change.key) + (change.value ? " with a value" : "");
    }
    // Reached only if kind holds none of the three enumerators above.
    return "?";
}

struct StoreKind {
    const char* name;
    // Gets the whole TempDir, not just its path, so that a case can first put files in the folder,
    // as SqliteFallback does.
    std::function<std::unique_ptr<SettingsStore>(const TempDir& dir)> open;
};

void PrintTo(const StoreKind& c, std::ostream* out) { *out << c.name; }

class StoreChanges : public ::testing::TestWithParam<StoreKind> {
protected:
    void SetUp() override {
        Log::AddSink(log);
        SettingsStore::SetChangeObserver(
            [this](const SettingsStore::Change& change) { told.push_back(Describe(change)); });
    }
    void TearDown() override {
        // The observer captures this fixture and must be cleared before the fixture goes away.
        SettingsStore::SetChangeObserver(nullptr);
        Log::RemoveSink(log);
    }

    TempDir dir;
    std::shared_ptr<MemoryLogSink> log = std::make_shared<MemoryLogSink>();
    std::vector<std::string> told;
};

TEST_P(StoreChanges, EveryCommittedChangeIsToldOnceInOrder) {
    std::unique_ptr<SettingsStore> store = GetParam().open(dir);
    store->SetInt("Money", 5);
    // 0.5 is exact in binary, so widening it to double changes nothing, and std::to_string prints
    // six decimals: "0.500000".
    store->SetFloat("Main_x", 0.5f);
    // The same key again with another type: this must be told as a plain write, without a deletion
    // before it.
    store->SetString("Money", "five");
    store->DeleteKey("Main_x");
    store->DeleteAll();
    EXPECT_EQ(told,
              (std::vector<std::string>{"write Money int 5", "write Main_x float 0.500000",
                                        "write Money string five", "delete Main_x", "delete-all"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, StoreChanges,
    ::testing::Values(
        StoreKind{"Memory", [](const TempDir&) { return std::make_unique<MemorySettingsStore>(); }},
        StoreKind{"Sqlite", [](const TempDir& dir) { return SqliteSettingsStore::Open(dir.path); }},
        // A folder that cannot be made: the store keeps the run's settings in memory.
        StoreKind{"SqliteFallback",
                  [](const TempDir& dir) {
                      // A regular file cannot hold a subfolder, so "file/data" cannot be created.
                      // The temporary stream is closed at the end of this statement, before the
                      // store is opened.
                      std::ofstream(dir / "file") << "x";
                      return SqliteSettingsStore::Open(dir / "file/data");
                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// Another connection holding the write lock makes every write fail, for root as for anyone.
// A change that cannot be written is told when it is saved, with the first write that works.
TEST(StoreChangesSqlite, AWriteThatFailsIsToldOnceItIsSaved) {
    TempDir dir;
    auto log = std::make_shared<MemoryLogSink>();
    Log::AddSink(log);
    std::vector<std::string> told;
    SettingsStore::SetChangeObserver(
        [&told](const SettingsStore::Change& change) { told.push_back(Describe(change)); });
    {
        SqliteSettingsStore store(dir.path);
        store.SetInt("Money", 1);
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(store.DatabasePath().c_str(), &other), SQLITE_OK);
        // BEGIN IMMEDIATE takes the write lock at once, without changing anything itself.
        ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
        store.SetInt("Money", 2);
        store.DeleteKey("Money");
        // Emptying the store makes the two unsaved changes to Money before it pointless, so of the
        // three failed changes only this one is told later.
        store.DeleteAll();
        // Releases the lock, so the next SetInt is the first write that can succeed.
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        store.SetInt("Money", 3);
    }
    SettingsStore::SetChangeObserver(nullptr);
    Log::RemoveSink(log);
    // The last SetInt brings two entries: first the delete-all that had been waiting, then its own
    // write. "write Money int 2" and "delete Money" never appear.
    EXPECT_EQ(told,
              (std::vector<std::string>{"write Money int 1", "delete-all", "write Money int 3"}));
}

}  // namespace
