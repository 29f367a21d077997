#pragma once
// The settings store kept between runs: one SQLite database, <data dir>/settings.db, where every
// write is committed at once. Saved data that cannot be read is moved aside and the game starts
// from defaults; when the database cannot be used at all, the run keeps its settings in memory.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"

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
    // one is made; if that is impossible nothing on disk is touched and the run uses memory. A
    // database the game may only read is read, and the run's changes are kept beside it.
    // Either way exactly one log line says what happened; a usable database logs nothing.
    explicit SqliteSettingsStore(const std::string& dataDir);
    ~SqliteSettingsStore() override;
    SqliteSettingsStore(const SqliteSettingsStore&) = delete;
    SqliteSettingsStore& operator=(const SqliteSettingsStore&) = delete;

    // True when this run keeps its settings in memory because no database could be used.
    bool IsFallback() const { return db == nullptr; }
    const std::string& DatabasePath() const { return path; }

    // A read that fails returns absent. A change that cannot be written is kept for the run, so
    // reads see every change this run made whether or not it reached the disk, and every later
    // change tries to save all that waits together with itself, in one transaction, so the file
    // only ever holds a whole state the run went through. The first failed write and the first
    // success after it are logged, once a run each; a failed read is logged once until a read
    // works again.
    std::optional<Value> Read(const std::string& key) const override;
    void Write(const std::string& key, const Value& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    std::vector<Entry> List() const override;
    bool Unsaved() const override { return fallback || unsavedAll || !unsaved.empty(); }

protected:
    // One SQLite transaction for the batch; without a database the fallback batches instead.
    void BeginBatch() override;
    bool CommitBatch() override;

private:
    struct Attempt;

    // One change, as a batch and the changes kept for the run hold it: nullopt value deletes.
    struct Pending {
        std::string key;
        std::optional<Value> value;
        bool all = false;  // deletes every key
    };

    enum class Access { ReadWrite, ReadOnly };
    Attempt Connect(Access access);
    void Disconnect();
    std::optional<std::string> MoveAside(std::string& error) const;
    // Runs the change against the database; false when it could not be written.
    bool Execute(const Pending& change);
    void Apply(const Pending& change);
    void Keep(const Pending& change);
    // Tells the change as committed (inside a batch: once the batch is).
    void Report(const Pending& change);
    // Writes what the run keeps into the open transaction.
    bool WriteKept();
    void WriteFailed();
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
    // The run's changes that are not on disk yet, the newest per key; with unsavedAll, every key
    // not listed here reads as absent.
    std::map<std::string, std::optional<Value>> unsaved;
    bool unsavedAll = false;
    // The changes of the open batch, kept for the run if the batch cannot be committed.
    std::vector<Pending> batchChanges;
    bool batchOpen = false;
    bool inTransaction = false;
    bool batchFailed = false;
    bool writeFailureLogged = false;
    bool writeRecoveryLogged = false;
    mutable bool readFailing = false;
};
