#pragma once
// The persistent key -> value map the game keeps between runs (money, level, switches, which
// objects of a level are revealed). Values keep the type they were written with.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

class SettingsStore {
public:
    using Value = std::variant<int64_t, double, std::string>;
    struct Entry {
        std::string key;
        Value value;
    };
    // A change that has been committed, as the observer is told it.
    struct Change {
        enum class Kind { Write, Delete, DeleteAll };
        Kind kind = Kind::Write;
        std::string_view key;          // empty for DeleteAll
        const Value* value = nullptr;  // the value written; null for the deletes
    };

    virtual ~SettingsStore() = default;

    // Reads fall back to `fallback` when the key is absent or holds another type (an integer
    // outside the 32-bit range also reads as absent).
    int GetInt(const std::string& key, int fallback) const;
    float GetFloat(const std::string& key, float fallback) const;
    std::string GetString(const std::string& key, const std::string& fallback) const;

    void SetInt(const std::string& key, int value) { Write(key, Value{int64_t{value}}); }
    void SetFloat(const std::string& key, float value) { Write(key, Value{double{value}}); }
    void SetString(const std::string& key, const std::string& value) { Write(key, Value{value}); }

    bool HasKey(const std::string& key) const { return Read(key).has_value(); }
    // True while some of this run's changes have not reached the disk (it is full, read-only, or
    // no saved data could be opened): play goes on with them, but a restart would lose them.
    virtual bool Unsaved() const { return false; }

    virtual std::optional<Value> Read(const std::string& key) const = 0;
    // Committed at once. A failed write leaves what was stored untouched and is logged once.
    virtual void Write(const std::string& key, const Value& value) = 0;
    virtual void DeleteKey(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    // Every entry, ordered by key.
    virtual std::vector<Entry> List() const = 0;

    // Told every change that any store commits, right after it is committed (a failed write
    // tells nothing); empty for none. One observer at a time (the trace).
    static void SetChangeObserver(std::function<void(const Change&)> observer);

    // The changes made while a batch lives are committed together when the outermost batch of
    // the store ends, so a crash in between leaves the store as it was before the batch; reads
    // inside the batch see them. The observer hears of them, in order, after that commit, and
    // not at all when it fails. Batches nest. A store that cannot group changes commits each
    // at once, as without a batch.
    class Batch {
    public:
        explicit Batch(SettingsStore& store);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        SettingsStore& store;
    };

protected:
    // Concrete stores call this once per committed change; inside a batch it waits for the
    // batch's commit.
    void Committed(const Change& change);
    // The outermost batch begins and ends. False from CommitBatch: nothing of the batch was kept.
    virtual void BeginBatch() {}
    virtual bool CommitBatch() { return true; }

private:
    struct PendingChange {
        Change::Kind kind;
        std::string key;
        std::optional<Value> value;
    };
    static void Tell(const Change& change);

    int batchDepth = 0;
    std::vector<PendingChange> pending;
};
