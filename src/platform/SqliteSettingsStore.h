#pragma once
// The settings store kept between runs: one SQLite database, <data dir>/settings.db, where every
// write is committed at once. Saved data that cannot be read is moved aside and the game starts
// from defaults; when the database cannot be used at all, the run keeps its settings in memory.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/SettingsStore.h"

class MemorySettingsStore;
struct sqlite3;
struct sqlite3_stmt;

class SqliteSettingsStore final : public SettingsStore {
public:
    // The store for `dataDir`: the database, or the in-memory fallback (see IsFallback()).
    static std::unique_ptr<SettingsStore> Open(const std::string& dataDir);

    // Creates `dataDir` if missing. Never throws for a bad folder or database: a database that
    // is damaged, not a database, unreadable or a folder is moved to
    // "settings.db.broken-YYYYMMDD-HHMMSS" (with its -wal, -shm and -journal files) and a fresh
    // one is made; if that is impossible nothing on disk is touched and the run uses memory.
    // Either way exactly one log line says what happened; a usable database logs nothing.
    explicit SqliteSettingsStore(const std::string& dataDir);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    // True when this run keeps its settings in memory because no database could be used.
    bool IsFallback() const { return db == nullptr; }
    const std::string& DatabasePath() const { return path; }

    // A read that fails returns absent; a write that fails keeps what is stored. Each kind of
    // failure is logged once, then again only after an operation of that kind has succeeded.
    std::optional<Value> Read(const std::string& key) const override;
    void Write(const std::string& key, const Value& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    std::vector<Entry> List() const override;

protected:
    // One SQLite transaction for the batch; without a database the fallback batches instead.
    void BeginBatch() override;
    bool CommitBatch() override;

private:
    struct Attempt;

    Attempt Connect();
    void Disconnect();
    std::optional<std::string> MoveAside(std::string& error) const;
    void FinishWrite(int result);
    void ReadFailed() const;

    std::string path;
    sqlite3* db = nullptr;
    sqlite3_stmt* readStatement = nullptr;
    sqlite3_stmt* upsertStatement = nullptr;
    sqlite3_stmt* deleteStatement = nullptr;
    sqlite3_stmt* deleteAllStatement = nullptr;
    sqlite3_stmt* listStatement = nullptr;
    std::unique_ptr<MemorySettingsStore> fallback;  // set exactly when db is null
    std::optional<Batch> fallbackBatch;
    bool inTransaction = false;
    bool writeFailing = false;
    mutable bool readFailing = false;
};
