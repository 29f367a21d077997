#include "platform/store/SqliteSettingsStore.h"

#include <sqlite3.h>

#include <array>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <type_traits>
#include <utility>

#include "platform/core/Log.h"
#include "platform/store/MemorySettingsStore.h"

namespace fs = std::filesystem;

namespace {

// Long enough to ride out another process (the `store` command) committing, short enough that a
// frame never stalls noticeably when the database is held for longer.
constexpr int kBusyTimeoutMs = 50;

// A database moves aside together with these, or a stale log would be replayed into its successor.
constexpr std::array<const char*, 4> kFileSuffixes = {"", "-wal", "-shm", "-journal"};

// Kept open across calls; bindings point into the caller's strings, so they are dropped before
// the call returns.
class StatementUse {
public:
    explicit StatementUse(sqlite3_stmt* statement) : statement(statement) {}
    ~StatementUse() {
        sqlite3_reset(statement);
        sqlite3_clear_bindings(statement);
    }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;

private:
    sqlite3_stmt* statement;
};

// A file with no pages yet: one this connection is about to make.
bool IsEmpty(sqlite3* db) {
    sqlite3_stmt* count = nullptr;
    const bool empty =
        sqlite3_prepare_v2(db, "PRAGMA page_count", -1, &count, nullptr) == SQLITE_OK &&
        sqlite3_step(count) == SQLITE_ROW && sqlite3_column_int64(count, 0) == 0;
    sqlite3_finalize(count);
    return empty;
}

void BindText(sqlite3_stmt* statement, int index, const std::string& text) {
    sqlite3_bind_text64(statement, index, text.data(), text.size(), SQLITE_STATIC, SQLITE_UTF8);
}

void BindValue(sqlite3_stmt* statement, int index, const SettingsStore::Value& value) {
    std::visit(
        [&](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, int64_t>) {
                sqlite3_bind_int64(statement, index, v);
            } else if constexpr (std::is_same_v<T, double>) {
                sqlite3_bind_double(statement, index, v);
            } else {
                BindText(statement, index, v);
            }
        },
        value);
}

// A value of another storage class (NULL, BLOB) was not written by the game and reads as absent.
std::optional<SettingsStore::Value> ColumnValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
        case SQLITE_INTEGER:
            return SettingsStore::Value{
                static_cast<int64_t>(sqlite3_column_int64(statement, column))};
        case SQLITE_FLOAT:
            return SettingsStore::Value{sqlite3_column_double(statement, column)};
        case SQLITE_TEXT: {
            const auto* text =
                reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
            const int size = sqlite3_column_bytes(statement, column);
            return SettingsStore::Value{std::string(text ? text : "", static_cast<size_t>(size))};
        }
        default:
            return std::nullopt;
    }
}

// Errors that say the file itself cannot be read as our database, as opposed to errors of the
// moment (locked, disk full, out of memory) after which the file may well be fine.
bool MeansBroken(int extendedCode) {
    switch (extendedCode & 0xff) {
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
        case SQLITE_CANTOPEN:
            return true;
        default:
            return extendedCode == SQLITE_IOERR_READ || extendedCode == SQLITE_IOERR_SHORT_READ;
    }
}

bool Exists(const std::string& path) {
    std::error_code ignored;
    return fs::exists(fs::symlink_status(path, ignored));
}

std::string LocalTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

// A file name as the path of a "file:" URI, where '?', '#' and '%' have meanings of their own.
std::string UriPath(const std::string& path) {
    std::string escaped;
    for (const char c : path) {
        if (c == '?' || c == '#' || c == '%') {
            char code[4];
            std::snprintf(code, sizeof code, "%%%02X", static_cast<unsigned char>(c));
            escaped += code;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Log lines are single lines whatever SQLite's message holds.
std::string OneLine(std::string text) {
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

struct SqliteSettingsStore::Attempt {
    // Broken: the file is not our database. ReadOnly: it may not be written.
    enum class Outcome { Ok, Broken, ReadOnly, Unusable };
    Outcome outcome = Outcome::Ok;
    std::string reason;
};

std::unique_ptr<SettingsStore> SqliteSettingsStore::Open(const std::string& dataDir) {
    return std::make_unique<SqliteSettingsStore>(dataDir);
}

SqliteSettingsStore::SqliteSettingsStore(const std::string& dataDir)
    : path((fs::path(dataDir) / "settings.db").string()) {
    const std::string inMemory = "the game keeps its settings in memory for this run";
    std::error_code error;
    if (dataDir.empty()) {
        error = std::make_error_code(std::errc::invalid_argument);
    } else {
        fs::create_directories(dataDir, error);
    }
    if (error) {
        Log::Write("Saved data folder \"" + dataDir + "\" could not be created (" +
                   error.message() + "); " + inMemory);
        fallback = std::make_unique<MemorySettingsStore>();
        return;
    }

    const std::string logFiles[] = {path + "-wal", path + "-shm"};
    const bool logFileExisted[] = {Exists(logFiles[0]), Exists(logFiles[1])};
    const Attempt first = Connect(Access::ReadWrite);
    if (first.outcome == Attempt::Outcome::Ok) return;
    // A file or folder the game may not write: the saved progress is still read, and this run's
    // changes live beside it.
    if (first.outcome == Attempt::Outcome::ReadOnly &&
        Connect(Access::ReadOnly).outcome == Attempt::Outcome::Ok) {
        Log::Write("Saved data " + path + " can only be read (" + first.reason +
                   "); the game plays on with it, and this run's changes are not saved");
        writeFailureLogged = true;
        return;
    }
    fallback = std::make_unique<MemorySettingsStore>();
    if (first.outcome != Attempt::Outcome::Broken || !Exists(path)) {
        Log::Write("Saved data " + path + " could not be opened (" + first.reason +
                   "); it is left as it is and " + inMemory);
        return;
    }
    // A file whose header claims WAL mode makes SQLite create empty log files even when it then
    // finds the file broken; the saved data is kept as it was found.
    for (int i = 0; i < 2; ++i) {
        std::error_code ignored;
        if (!logFileExisted[i]) fs::remove(logFiles[i], ignored);
    }
    std::string moveError;
    const std::optional<std::string> aside = MoveAside(moveError);
    if (!aside) {
        Log::Write("Saved data could not be read (" + first.reason + ") nor moved aside (" +
                   moveError + "); " + path + " is left as it is and " + inMemory);
        return;
    }
    const Attempt fresh = Connect(Access::ReadWrite);
    if (fresh.outcome == Attempt::Outcome::Ok) {
        fallback.reset();
        Log::Write("Saved data could not be read (" + first.reason + "); it was moved to " +
                   *aside + " and the game starts from defaults");
        return;
    }
    Log::Write("Saved data could not be read (" + first.reason + "); it was moved to " + *aside +
               ", but a new database could not be made (" + fresh.reason + "), so " + inMemory);
}

SqliteSettingsStore::~SqliteSettingsStore() {
    // A last try for what the run could not save, in case the disk has room again.
    if (db && Unsaved()) Batch last(*this);
    Disconnect();
}

SqliteSettingsStore::Attempt SqliteSettingsStore::Connect(Access access) {
    const bool readOnly = access == Access::ReadOnly;
    sqlite3* handle = nullptr;
    // Read only, the file is opened as unchanging: SQLite could not otherwise read a WAL database
    // in a folder where it may not make the shared-memory file, and the data folder's lock keeps
    // other games from writing it meanwhile.
    const int opened =
        readOnly
            ? sqlite3_open_v2(("file:" + UriPath(path) + "?immutable=1").c_str(), &handle,
                              SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
            : sqlite3_open_v2(path.c_str(), &handle,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                              nullptr);
    db = handle;
    auto fail = [&](const std::string& reason, Attempt::Outcome outcome) {
        Disconnect();
        return Attempt{outcome, OneLine(reason)};
    };
    auto failWithMessage = [&](int code, const std::string& message) {
        std::error_code ignored;
        const bool isFolder = fs::is_directory(path, ignored);
        const Attempt::Outcome outcome = MeansBroken(code) ? Attempt::Outcome::Broken
                                         : (code & 0xff) == SQLITE_READONLY
                                             ? Attempt::Outcome::ReadOnly
                                             : Attempt::Outcome::Unusable;
        return fail(isFolder ? message + ": a folder is in its place" : message, outcome);
    };
    auto failWithCode = [&](int code) {
        return failWithMessage(code, db ? sqlite3_errmsg(db) : sqlite3_errstr(code));
    };
    if (opened != SQLITE_OK) return failWithCode(db ? sqlite3_extended_errcode(db) : opened);

    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
    // Until the file is known to be sound, closing must not fold its log into it.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Opening is lazy: the first statement is the first to read the file.
    sqlite3_stmt* check = nullptr;
    std::string verdict;
    int checkFailure = SQLITE_OK;
    if (sqlite3_prepare_v2(db, "PRAGMA quick_check(1)", -1, &check, nullptr) == SQLITE_OK &&
        sqlite3_step(check) == SQLITE_ROW) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(check, 0));
        verdict = text ? text : "";
    } else {
        checkFailure = sqlite3_extended_errcode(db);
    }
    const std::string checkMessage = sqlite3_errmsg(db);
    sqlite3_finalize(check);
    // The first read of the file: a plain error here (such as "unsupported file format") is about
    // what the file holds, not about the moment.
    if ((checkFailure & 0xff) == SQLITE_ERROR) return fail(checkMessage, Attempt::Outcome::Broken);
    if (checkFailure != SQLITE_OK) return failWithMessage(checkFailure, checkMessage);
    const std::string header = "*** in database main ***\n";
    if (verdict.rfind(header, 0) == 0) verdict.erase(0, header.size());
    if (verdict != "ok") return fail("damaged: " + verdict, Attempt::Outcome::Broken);

    // A new file takes the write-ahead log before its table is made, so making the table is one
    // append to the log. Switching an empty file needs no syncs: a crash meanwhile loses nothing,
    // and a start waits on each sync.
    constexpr const char* kJournal = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL";
    if (!readOnly && IsEmpty(db) &&
        (sqlite3_exec(db, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr) != SQLITE_OK ||
         sqlite3_exec(db, kJournal, nullptr, nullptr, nullptr) != SQLITE_OK))
        return failWithCode(sqlite3_extended_errcode(db));

    // The layout is checked before anything is written, so a database that is not ours is moved
    // aside exactly as it was found.
    const char* table =
        "CREATE TABLE IF NOT EXISTS settings(key TEXT PRIMARY KEY NOT NULL, value ANY) STRICT, "
        "WITHOUT ROWID";
    if (!readOnly && sqlite3_exec(db, table, nullptr, nullptr, nullptr) != SQLITE_OK)
        return failWithCode(sqlite3_extended_errcode(db));
    const std::pair<sqlite3_stmt**, const char*> statements[] = {
        {&readStatement, "SELECT value FROM settings WHERE key = ?1"},
        {&upsertStatement,
         "INSERT INTO settings(key, value) VALUES(?1, ?2) "
         "ON CONFLICT(key) DO UPDATE SET value = excluded.value"},
        {&deleteStatement, "DELETE FROM settings WHERE key = ?1"},
        {&deleteAllStatement, "DELETE FROM settings"},
        {&listStatement, "SELECT key, value FROM settings ORDER BY key"},
    };
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) ==
            SQLITE_OK) {
            continue;
        }
        const int code = sqlite3_extended_errcode(db);
        // The file is a sound database, but its settings table is not the one we write.
        if (code == SQLITE_ERROR)
            return fail(std::string("another settings table: ") + sqlite3_errmsg(db),
                        readOnly ? Attempt::Outcome::Unusable : Attempt::Outcome::Broken);
        return failWithCode(code);
    }
    if (readOnly) return Attempt{};
    if (sqlite3_exec(db, kJournal, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return failWithCode(sqlite3_extended_errcode(db));
    }
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    return Attempt{};
}

void SqliteSettingsStore::Disconnect() {
    for (sqlite3_stmt** statement : {&readStatement, &upsertStatement, &deleteStatement,
                                     &deleteAllStatement, &listStatement}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close(db);
    db = nullptr;
}

std::optional<std::string> SqliteSettingsStore::MoveAside(std::string& error) const {
    const std::string base = path + ".broken-" + LocalTimestamp();
    auto taken = [](const std::string& name) {
        for (const char* suffix : kFileSuffixes)
            if (Exists(name + suffix)) return true;
        return false;
    };
    std::string target = base;
    for (int counter = 2; taken(target); ++counter) {
        if (counter > 999) {
            error = "every name like " + base + " is taken";
            return std::nullopt;
        }
        target = base + "-" + std::to_string(counter);
    }

    std::vector<const char*> moved;
    for (const char* suffix : kFileSuffixes) {
        const std::string from = path + suffix;
        const bool isDatabase = *suffix == '\0';
        if (!isDatabase && !Exists(from)) continue;
        std::error_code renameError;
        fs::rename(from, target + suffix, renameError);
        if (!renameError) {
            moved.push_back(suffix);
            continue;
        }
        // Half a move would pair the new database with the old one's log: undo it.
        for (const char* done : moved) {
            std::error_code ignored;
            fs::rename(target + done, path + done, ignored);
        }
        error = from + ": " + renameError.message();
        return std::nullopt;
    }
    return target;
}

std::optional<SettingsStore::Value> SqliteSettingsStore::Read(const std::string& key) const {
    if (fallback) return fallback->Read(key);
    if (auto kept = unsaved.find(key); kept != unsaved.end()) return kept->second;
    if (unsavedAll) return std::nullopt;
    StatementUse use(readStatement);
    BindText(readStatement, 1, key);
    const int result = sqlite3_step(readStatement);
    if (result == SQLITE_ROW || result == SQLITE_DONE) {
        readFailing = false;
        if (result == SQLITE_DONE) return std::nullopt;
        return ColumnValue(readStatement, 0);
    }
    ReadFailed();
    return std::nullopt;
}

void SqliteSettingsStore::Write(const std::string& key, const Value& value) {
    if (fallback) return fallback->Write(key, value);
    Apply({key, value});
}

void SqliteSettingsStore::DeleteKey(const std::string& key) {
    if (fallback) return fallback->DeleteKey(key);
    Apply({key, std::nullopt});
}

void SqliteSettingsStore::DeleteAll() {
    if (fallback) return fallback->DeleteAll();
    Apply({{}, std::nullopt, true});
}

std::vector<SettingsStore::Entry> SqliteSettingsStore::List() const {
    if (fallback) return fallback->List();
    std::map<std::string, Value> entries;
    if (!unsavedAll) {
        StatementUse use(listStatement);
        int result;
        while ((result = sqlite3_step(listStatement)) == SQLITE_ROW) {
            std::optional<Value> value = ColumnValue(listStatement, 1);
            if (!value) continue;
            const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(listStatement, 0));
            const int size = sqlite3_column_bytes(listStatement, 0);
            entries.emplace(std::string(key ? key : "", static_cast<size_t>(size)),
                            std::move(*value));
        }
        if (result != SQLITE_DONE) {
            ReadFailed();
            return {};
        }
        readFailing = false;
    }
    for (const auto& [key, value] : unsaved) {
        if (value)
            entries.insert_or_assign(key, *value);
        else
            entries.erase(key);
    }
    std::vector<Entry> listed;
    listed.reserve(entries.size());
    for (auto& [key, value] : entries) listed.push_back({key, std::move(value)});
    return listed;
}

void SqliteSettingsStore::Apply(const Pending& change) {
    if (batchOpen) {
        batchChanges.push_back(change);
        // While changes wait, they shadow the database for reads, so this one must join them.
        if (Unsaved()) Keep(change);
        if (batchFailed) return;
        if (!Execute(change)) {
            WriteFailed();
            batchFailed = true;
            for (const Pending& earlier : batchChanges) Keep(earlier);
            return;
        }
        Report(change);
        return;
    }
    if (!Unsaved()) {
        if (Execute(change)) {
            Report(change);
            return;
        }
        WriteFailed();
        Keep(change);
        return;
    }
    // Earlier changes wait for the disk: this one goes with them, all or nothing, so the file
    // never holds a later change without an earlier one.
    Keep(change);
    Batch retry(*this);
}

bool SqliteSettingsStore::Execute(const Pending& change) {
    sqlite3_stmt* statement = change.all     ? deleteAllStatement
                              : change.value ? upsertStatement
                                             : deleteStatement;
    StatementUse use(statement);
    if (!change.all) BindText(statement, 1, change.key);
    if (change.value) BindValue(statement, 2, *change.value);
    return sqlite3_step(statement) == SQLITE_DONE;
}

void SqliteSettingsStore::Keep(const Pending& change) {
    if (change.all) {
        unsaved.clear();
        unsavedAll = true;
        return;
    }
    unsaved.insert_or_assign(change.key, change.value);
}

void SqliteSettingsStore::Report(const Pending& change) {
    const Change::Kind kind = change.all     ? Change::Kind::DeleteAll
                              : change.value ? Change::Kind::Write
                                             : Change::Kind::Delete;
    Committed({kind, change.key, change.value ? &*change.value : nullptr});
}

bool SqliteSettingsStore::WriteKept() {
    std::vector<Pending> kept;
    if (unsavedAll) kept.push_back({{}, std::nullopt, true});
    for (const auto& [key, value] : unsaved) kept.push_back({key, value});
    for (const Pending& change : kept)
        if (!Execute(change)) return false;
    for (const Pending& change : kept) Report(change);
    return true;
}

void SqliteSettingsStore::BeginBatch() {
    if (fallback) {
        fallbackBatch.emplace(*fallback);
        return;
    }
    batchOpen = true;
    batchFailed = false;
    batchChanges.clear();
    // IMMEDIATE takes the write lock now, so no write of the batch waits for another program.
    inTransaction = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!inTransaction || !WriteKept()) {
        WriteFailed();
        batchFailed = true;
    }
}

bool SqliteSettingsStore::CommitBatch() {
    if (fallback) {
        fallbackBatch.reset();
        return true;
    }
    batchOpen = false;
    std::vector<Pending> changes;
    changes.swap(batchChanges);
    // A failed write may have rolled the whole transaction back already (disk full, I/O error).
    bool committed = inTransaction && !batchFailed && !sqlite3_get_autocommit(db);
    if (committed && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        WriteFailed();
        committed = false;
    }
    if (inTransaction && !sqlite3_get_autocommit(db))
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    inTransaction = false;
    batchFailed = false;
    if (!committed) {
        for (const Pending& change : changes) Keep(change);
        return false;
    }
    if (Unsaved() && writeFailureLogged && !writeRecoveryLogged) {
        Log::Write("Saved data is written to " + path +
                   " again, with everything this run kept meanwhile");
        writeRecoveryLogged = true;
    }
    unsaved.clear();
    unsavedAll = false;
    return true;
}

void SqliteSettingsStore::WriteFailed() {
    if (!writeFailureLogged)
        Log::Write(
            "Saved data could not be written to " + path + " (" + OneLine(sqlite3_errmsg(db)) +
            "); the game plays on with this run's values and saves them when writing works again");
    writeFailureLogged = true;
}

void SqliteSettingsStore::ReadFailed() const {
    if (!readFailing)
        Log::Write("Saved data could not be read from " + path + " (" +
                   OneLine(sqlite3_errmsg(db)) +
                   "); the game uses defaults for what it cannot read");
    readFailing = true;
}
