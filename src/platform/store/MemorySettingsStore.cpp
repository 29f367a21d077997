/*
 * Serves settings from an ordered map. Each change is applied to the map first and then reported
 * through Committed, so the map already holds the new state at that point.
 */
#include "platform/store/MemorySettingsStore.h"

std::optional<SettingsStore::Value> MemorySettingsStore::Read(const std::string& key) const {
    auto found = values.find(key);
    if (found == values.end()) return std::nullopt;
    return found->second;
}

void MemorySettingsStore::Write(const std::string& key, const Value& value) {
    values.insert_or_assign(key, value);
    // Points at the caller's value, not at the copy in the map.
    Committed({Change::Kind::Write, key, &value});
}

void MemorySettingsStore::DeleteKey(const std::string& key) {
    // A missing key erases nothing, but the deletion is still reported.
    values.erase(key);
    Committed({Change::Kind::Delete, key, nullptr});
}

void MemorySettingsStore::DeleteAll() {
    values.clear();
    Committed({Change::Kind::DeleteAll, {}, nullptr});
}

std::vector<SettingsStore::Entry> MemorySettingsStore::List() const {
    std::vector<Entry> entries;
    entries.reserve(values.size());
    for (const auto& [key, value] : values) entries.push_back({key, value});
    return entries;
}
