#pragma once
// A settings store that lives only as long as the run: the back-end of unit tests and the
// fallback when no database can be used. Nothing it holds reaches the disk.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/store/SettingsStore.h"

class MemorySettingsStore final : public SettingsStore {
public:
    std::optional<Value> Read(const std::string& key) const override;
    void Write(const std::string& key, const Value& value) override;
    void DeleteKey(const std::string& key) override;
    void DeleteAll() override;
    std::vector<Entry> List() const override;

private:
    // std::string orders bytes as unsigned, as SQLite's BINARY collation does, so List() agrees
    // with the database back-end.
    std::map<std::string, Value> values;
};
