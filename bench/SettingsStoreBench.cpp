// The settings store on its database: one upsert of an int, one read. Goals: a write's median
// within 20 us, a read's within 5 us. Single operations are timed (medians: a write's mean
// carries the rare checkpoint, two fsyncs every 1000 commits), alternating with their limit: the
// same SQLite statement, prepared once, on a database of the same table and settings.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <array>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

// The game's store in a folder of its own.
class TempStore {
public:
    TempStore() : folder("store"), store(std::make_unique<SqliteSettingsStore>(folder.path())) {
        if (store->IsFallback()) throw std::runtime_error("no database in " + folder.path());
    }

    SqliteSettingsStore& operator*() { return *store; }
    SqliteSettingsStore* operator->() { return store.get(); }

private:
    BenchFolder folder;
    std::unique_ptr<SqliteSettingsStore> store;
};

// SQLite alone, as the store uses it: the table, WAL with normal syncing, the two statements.
class RawStore {
public:
    RawStore() : folder("raw-store") {
        if (sqlite3_open((folder.path() + "/settings.db").c_str(), &db) != SQLITE_OK ||
            sqlite3_exec(db,
                         "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL; CREATE TABLE "
                         "settings(key TEXT PRIMARY KEY "
                         "NOT NULL, value ANY) STRICT, WITHOUT ROWID",
                         nullptr, nullptr, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(db,
                               "INSERT INTO settings(key, value) VALUES(?1, ?2) ON CONFLICT(key) "
                               "DO UPDATE SET value = "
                               "excluded.value",
                               -1, SQLITE_PREPARE_PERSISTENT, &upsert, nullptr) != SQLITE_OK ||
            sqlite3_prepare_v3(db, "SELECT value FROM settings WHERE key = ?1", -1,
                               SQLITE_PREPARE_PERSISTENT, &read, nullptr) != SQLITE_OK)
            throw std::runtime_error("raw SQLite store: " + std::string(sqlite3_errmsg(db)));
    }
    ~RawStore() {
        sqlite3_finalize(upsert);
        sqlite3_finalize(read);
        sqlite3_close(db);
    }
    RawStore(const RawStore&) = delete;
    RawStore& operator=(const RawStore&) = delete;

    void SetInt(const std::string& key, int value) {
        sqlite3_bind_text64(upsert, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        sqlite3_bind_int64(upsert, 2, value);
        sqlite3_step(upsert);
        sqlite3_reset(upsert);
    }
    int GetInt(const std::string& key) {
        sqlite3_bind_text64(read, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        const int value = sqlite3_step(read) == SQLITE_ROW ? sqlite3_column_int(read, 0) : -1;
        sqlite3_reset(read);
        return value;
    }

private:
    BenchFolder folder;
    sqlite3* db = nullptr;
    sqlite3_stmt* upsert = nullptr;
    sqlite3_stmt* read = nullptr;
};

// The game writes a handful of keys over and over (money, level, switches).
const std::array<std::string, 4> kKeys = {"Money", "Level", "SoundOn", "Obj_Level1_Chair2"};

template <class F>
double MicrosOf(F&& operation) {
    return SecondsOf(operation) * 1e6;
}

void SettingsStoreWriteInt(benchmark::State& state) {
    TempStore store;
    RawStore raw;
    std::vector<double> micros, limits;
    int value = 0;
    for (auto _ : state) {
        const std::string& key = kKeys[value % kKeys.size()];
        micros.push_back(MicrosOf([&] { store->SetInt(key, value); }));
        limits.push_back(MicrosOf([&] { raw.SetInt(key, value); }));
        ++value;
    }
    state.counters["p50_us"] = Percentile(micros, 0.5);
    state.counters["p99_us"] = Percentile(micros, 0.99);
    state.counters["limit_p50_us"] = Percentile(limits, 0.5);
}
BENCHMARK(SettingsStoreWriteInt)->Unit(benchmark::kMicrosecond);

void SettingsStoreReadInt(benchmark::State& state) {
    TempStore store;
    RawStore raw;
    for (size_t i = 0; i < kKeys.size(); ++i) {
        store->SetInt(kKeys[i], static_cast<int>(i));
        raw.SetInt(kKeys[i], static_cast<int>(i));
    }
    std::vector<double> micros, limits;
    size_t next = 0;
    for (auto _ : state) {
        const std::string& key = kKeys[next++ % kKeys.size()];
        micros.push_back(MicrosOf([&] { benchmark::DoNotOptimize(store->GetInt(key, -1)); }));
        limits.push_back(MicrosOf([&] { benchmark::DoNotOptimize(raw.GetInt(key)); }));
    }
    state.counters["p50_us"] = Percentile(micros, 0.5);
    state.counters["limit_p50_us"] = Percentile(limits, 0.5);
}
BENCHMARK(SettingsStoreReadInt)->Unit(benchmark::kMicrosecond);

}  // namespace
