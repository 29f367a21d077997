#pragma once
// A data folder's settings database as the next run of the game finds it, read with SQLite
// alone so that reading changes nothing (no table made, nothing moved aside).

#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

struct Stored {
    std::string integrity;                  // SQLite's verdict, "ok" when sound
    std::map<std::string, long long> ints;  // every integer key
    std::string everything;                 // every key and value, as one text to compare runs

    std::optional<long long> Int(const std::string& key) const {
        auto found = ints.find(key);
        return found == ints.end() ? std::nullopt : std::optional<long long>(found->second);
    }
};

inline Stored ReadStore(const std::string& dataDir) {
    Stored stored;
    const std::string path = dataDir + "/settings.db";
    // Killed before it first opened the store: nothing is stored, which is sound.
    if (!std::filesystem::exists(path)) {
        stored.integrity = "ok";
        return stored;
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        stored.integrity = std::string("cannot open: ") + sqlite3_errmsg(db);
        sqlite3_close(db);
        return stored;
    }
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW)
        stored.integrity += reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    sqlite3_finalize(statement);
    sqlite3_prepare_v2(db, "SELECT key, typeof(value), value FROM settings ORDER BY key", -1,
                       &statement, nullptr);
    while (sqlite3_step(statement) == SQLITE_ROW) {
        const std::string key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        const std::string type = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
        const unsigned char* text = sqlite3_column_text(statement, 2);
        if (type == "integer") stored.ints[key] = sqlite3_column_int64(statement, 2);
        stored.everything += key + "=" + (text ? reinterpret_cast<const char*>(text) : "") + "\n";
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return stored;
}
