/*
 * Reads stored values back as plain types and carries committed changes to one observer shared by
 * all stores. Committed passes a change straight on, or queues it while a batch is open. When the
 * outermost Batch ends, the queue is replayed in order if the commit held and dropped if not.
 */
#include "platform/store/SettingsStore.h"

#include <limits>

namespace {
std::function<void(const SettingsStore::Change&)>& ChangeObserver() {
    static std::function<void(const SettingsStore::Change&)> observer;
    return observer;
}
}  // namespace

int SettingsStore::GetInt(const std::string& key, int fallback) const {
    auto value = Read(key);
    if (!value) return fallback;
    const auto* number = std::get_if<int64_t>(&*value);
    if (!number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max()) {
        return fallback;
    }
    return static_cast<int>(*number);
}

float SettingsStore::GetFloat(const std::string& key, float fallback) const {
    auto value = Read(key);
    if (!value) return fallback;
    // Nothing is converted: a stored integer 5 gives the fallback, not 5.0.
    const auto* number = std::get_if<double>(&*value);
    return number ? static_cast<float>(*number) : fallback;
}

std::string SettingsStore::GetString(const std::string& key, const std::string& fallback) const {
    auto value = Read(key);
    if (!value) return fallback;
    const auto* text = std::get_if<std::string>(&*value);
    return text ? *text : fallback;
}

void SettingsStore::SetChangeObserver(std::function<void(const Change&)> observer) {
    ChangeObserver() = std::move(observer);
}

void SettingsStore::Tell(const Change& change) {
    if (ChangeObserver()) ChangeObserver()(change);
}

void SettingsStore::Committed(const Change& change) {
    if (batchDepth == 0) {
        Tell(change);
        return;
    }
    // The change only borrows its key and value, so the queue keeps copies that last until the
    // commit.
    pending.push_back({change.kind, std::string(change.key),
                       change.value ? std::optional<Value>(*change.value) : std::nullopt});
}

SettingsStore::Batch::Batch(SettingsStore& batched) : store(batched) {
    // The depth rises before BeginBatch runs, so changes a store reports from inside it are queued
    // too.
    if (store.batchDepth++ == 0) store.BeginBatch();
}

SettingsStore::Batch::~Batch() {
    if (--store.batchDepth > 0) return;
    const bool kept = store.CommitBatch();
    std::vector<PendingChange> told;
    // Emptied before anyone is told, so an observer that starts a batch of its own finds no old
    // changes queued.
    told.swap(store.pending);
    if (!kept) return;
    for (const PendingChange& change : told)
        Tell({change.kind, change.key, change.value ? &*change.value : nullptr});
}
