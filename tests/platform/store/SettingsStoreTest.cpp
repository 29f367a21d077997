/*
 * Checks that settings keep their value and type, and that the SQLite store never costs the player
 * a run when its file is damaged, locked or impossible to create. One parameterised suite puts the
 * memory and SQLite stores through the same reads, writes, deletions and listings. The other
 * suites work on real files in a temporary folder: they prepare a database, open a store on it,
 * then look at the store, the folder and the captured log together. Stores are often closed by
 * leaving a block, because what reached the disk is judged by opening the database again.
 */
#include "platform/store/SettingsStore.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <stdlib.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/store/MemorySettingsStore.h"
#include "platform/store/SqliteSettingsStore.h"

namespace fs = std::filesystem;

namespace {

using Value = SettingsStore::Value;

// A fresh folder per test, removed with everything in it afterwards.
class TempDir {
public:
    // mkdtemp replaces the six X's in the buffer it is given, so the pattern must be a writable
    // string; afterwards it holds the real folder name.
    TempDir() {
        std::string pattern = (fs::temp_directory_path() / "SettingsStoreTest-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path = pattern;
    }
    // The overload with an error code is used because a destructor must not throw; a failed
    // removal is ignored.
    ~TempDir() {
        std::error_code ignored;
        fs::remove_all(path, ignored);
    }
    // A copy would remove the same folder a second time, possibly while the first owner still uses
    // it.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    fs::path path;
};

// Switches logging on for its own lifetime and collects the lines, then puts the previous setting
// back. Tests rely on it both to find expected messages and to prove that nothing was logged.
class LogCapture {
public:
    // The old setting is read in the initialiser, before the body overwrites it.
    LogCapture() : wasEnabled(Log::Enabled()) {
        Log::SetEnabled(true);
        Log::AddSink(sink);
    }
    ~LogCapture() {
        Log::RemoveSink(sink);
        Log::SetEnabled(wasEnabled);
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<std::string>& Lines() const { return sink->lines; }

private:
    // Shared with Log while registered; the same pointer is needed again to remove the sink.
    std::shared_ptr<MemoryLogSink> sink = std::make_shared<MemoryLogSink>();
    bool wasEnabled;
};

// Binary mode keeps the bytes exact. A file that cannot be opened gives an empty string, not an
// error.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Replaces the whole content. The folder must already exist: a failed open leaves the stream in a
// failed state, and the check below then throws.
void WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

// The names in `dir` that start with "settings.db.broken-", sorted.
std::vector<std::string> BrokenFiles(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test that does not scan the rest of the name.
        if (name.rfind("settings.db.broken-", 0) == 0) names.push_back(name);
    }
    // Directory order is unspecified. Sorted, a moved database comes before its own "-wal" and
    // "-shm" files, since a prefix sorts first; callers use front() for that reason.
    std::sort(names.begin(), names.end());
    return names;
}

// A raw connection for the tests that need a second program on the same database.
class RawConnection {
public:
    explicit RawConnection(const fs::path& path) {
        if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) throw std::runtime_error("open failed");
    }
    ~RawConnection() { sqlite3_close(db); }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    // Runs one or more statements separated by semicolons and throws on the first that fails, so a
    // test cannot go on without the lock or table it asked for.
    void Exec(const char* sql) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            // The text is copied before SQLite's buffer is freed, and the message may be null.
            const std::string text = message ? message : "?";
            sqlite3_free(message);
            throw std::runtime_error(std::string(sql) + ": " + text);
        }
    }

private:
    sqlite3* db = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Behaviour both back-ends share.

struct Backend {
    const char* name;
    std::function<std::unique_ptr<SettingsStore>(const fs::path& dir)> make;
};

void PrintTo(const Backend& c, std::ostream* out) { *out << c.name; }

class SettingsStoreBackend : public ::testing::TestWithParam<Backend> {
protected:
    // The order of these members matters: the folder and the log capture exist before the store is
    // made, and the store is destroyed first, while its folder is still there.
    TempDir dir;
    LogCapture log;
    std::unique_ptr<SettingsStore> store = GetParam().make(dir.path);

    // Adds a check to each test of this suite: ordinary use must log nothing. front() is evaluated
    // only when the check fails, thus never on an empty list.
    void TearDown() override { EXPECT_TRUE(log.Lines().empty()) << log.Lines().front(); }
};

TEST_P(SettingsStoreBackend, ValuesReadBackWithTheirType) {
    // The edges of each type. 0.1f widened to double differs from 0.1, so both are listed to show
    // that no precision is lost. The string with a zero byte is given its length, 3 + 1 + 6 = 10,
    // because the constructor would otherwise stop at the zero.
    const std::vector<Value> values = {
        Value{int64_t{0}},
        Value{int64_t{-7}},
        Value{std::numeric_limits<int64_t>::max()},
        Value{std::numeric_limits<int64_t>::min()},
        Value{0.1},
        Value{double{0.1f}},
        Value{-1e300},
        Value{std::numeric_limits<double>::infinity()},
        Value{std::numeric_limits<double>::denorm_min()},
        Value{std::string()},
        Value{std::string("7")},  // text that looks like a number stays text
        Value{std::string("2.5")},
        Value{std::string("caf\xc3\xa9 \xf0\x9f\x92\x88")},
        Value{std::string("nul\0inside", 10)},
        Value{std::string(100000, 'x')},
    };
    for (size_t i = 0; i < values.size(); ++i) store->Write("Key" + std::to_string(i), values[i]);
    // Reading starts after all the writes, so a value that overwrote another key's would be
    // noticed.
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        const std::optional<Value> read = store->Read("Key" + std::to_string(i));
        ASSERT_TRUE(read.has_value());
        // Compares the type on its own, so that a failure tells a changed type from a changed
        // value.
        EXPECT_EQ(read->index(), values[i].index());
        EXPECT_EQ(*read, values[i]);
    }
    EXPECT_EQ(store->Read("Missing"), std::nullopt);
}

TEST_P(SettingsStoreBackend, RewritingReplacesValueAndType) {
    store->SetInt("Money", 80);
    store->SetString("Money", "lots");
    EXPECT_EQ(store->Read("Money"), Value{std::string("lots")});
    store->SetFloat("Money", 92.5f);
    // 92.5 is exact as a float, so it equals the double literal.
    EXPECT_EQ(store->Read("Money"), Value{92.5});
    // Three writes to one key must leave one entry.
    EXPECT_EQ(store->List().size(), 1u);
}

// One stored value and what the three typed getters must return for it. Where the stored type does
// not suit a getter, the expected result is that getter's fallback.
struct TypedReadCase {
    Value stored;
    int asInt;
    float asFloat;
    std::string asString;
};

TEST_P(SettingsStoreBackend, TypedReadsGiveTheFallbackForAnotherTypeOrRange) {
    // None of the stored values equals these fallbacks, so a fallback cannot be mistaken for a
    // real read.
    constexpr int kInt = -99;
    constexpr float kFloat = -9.5f;
    const std::string kString = "fallback";
    // Types are not converted: integer 7 is not a float, 2.0 is not an int, and "7" is neither. An
    // integer outside the range of int gives the fallback too; cutting 1 << 40 down to 32 bits
    // would have given 0.
    const std::vector<TypedReadCase> cases = {
        {Value{int64_t{7}}, 7, kFloat, kString},
        {Value{int64_t{INT_MAX}}, INT_MAX, kFloat, kString},
        {Value{int64_t{INT_MIN}}, INT_MIN, kFloat, kString},
        {Value{int64_t{INT_MAX} + 1}, kInt, kFloat, kString},
        {Value{int64_t{INT_MIN} - 1}, kInt, kFloat, kString},
        {Value{int64_t{1} << 40}, kInt, kFloat, kString},
        {Value{2.0}, kInt, 2.0f, kString},
        {Value{double{0.1f}}, kInt, 0.1f, kString},
        {Value{std::string("7")}, kInt, kFloat, "7"},
        {Value{std::string()}, kInt, kFloat, ""},
    };
    for (size_t i = 0; i < cases.size(); ++i)
        store->Write("Key" + std::to_string(i), cases[i].stored);
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const std::string key = "Key" + std::to_string(i);
        EXPECT_EQ(store->GetInt(key, kInt), cases[i].asInt);
        EXPECT_EQ(store->GetFloat(key, kFloat), cases[i].asFloat);
        EXPECT_EQ(store->GetString(key, kString), cases[i].asString);
        // The key exists even where a typed read gave the fallback, so a fallback does not mean
        // that the key is missing.
        EXPECT_TRUE(store->HasKey(key));
    }
    EXPECT_EQ(store->GetInt("Missing", kInt), kInt);
    EXPECT_FALSE(store->HasKey("Missing"));
}

TEST_P(SettingsStoreBackend, DeleteKeyRemovesOnlyThatKey) {
    store->SetInt("A", 1);
    store->SetInt("B", 2);
    store->DeleteKey("A");
    // Deleting an absent key must change nothing and, through TearDown, log nothing.
    store->DeleteKey("Missing");
    EXPECT_FALSE(store->HasKey("A"));
    EXPECT_EQ(store->GetInt("B", 0), 2);
    store->SetInt("A", 3);
    EXPECT_EQ(store->GetInt("A", 0), 3);
}

TEST_P(SettingsStoreBackend, DeleteAllEmptiesTheStoreWhichStaysUsable) {
    for (int i = 0; i < 10; ++i) store->SetInt("Key" + std::to_string(i), i);
    store->DeleteAll();
    EXPECT_TRUE(store->List().empty());
    EXPECT_FALSE(store->HasKey("Key3"));
    store->SetString("After", "yes");
    EXPECT_EQ(store->GetString("After", ""), "yes");
}

TEST_P(SettingsStoreBackend, ListIsOrderedByKeyBytes) {
    // Uppercase before lowercase, a prefix before its extensions, UTF-8 after ASCII.
    const std::vector<std::string> written = {"b",  "\xc3\xa9t\xc3\xa9", "a", "B", "ab", "", "Z9",
                                              "a b"};
    // Each value is the key's position in the written list, so "B" holds 3, which is checked below
    // to show that keys and values stay paired.
    for (size_t i = 0; i < written.size(); ++i) store->SetInt(written[i], static_cast<int>(i));
    // Written apart with an explicit length of 3, since a plain literal would end at the zero byte
    // and become "a".
    store->SetInt(std::string("a\0b", 3), 99);

    std::vector<std::string> keys;
    for (const SettingsStore::Entry& entry : store->List()) {
        keys.push_back(entry.key);
        if (entry.key == "B") {
            EXPECT_EQ(entry.value, Value{int64_t{3}});
        }
    }
    // The byte after "a" decides: 0x00 comes before the space 0x20, which comes before 'b' 0x62.
    // The accented key starts with 0xc3 and comes last only if bytes are compared as unsigned.
    const std::vector<std::string> expected = {
        "", "B", "Z9", "a", std::string("a\0b", 3), "a b", "ab", "b", "\xc3\xa9t\xc3\xa9"};
    EXPECT_EQ(keys, expected);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, SettingsStoreBackend,
    ::testing::Values(
        Backend{"Memory", [](const fs::path&) { return std::make_unique<MemorySettingsStore>(); }},
        Backend{"Sqlite",
                [](const fs::path& dir) { return std::make_unique<SqliteSettingsStore>(dir); }}),
    [](const ::testing::TestParamInfo<Backend>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// The database: persistence, damaged files, failed writes.

class SettingsStoreSqlite : public ::testing::Test {
protected:
    TempDir temp;
    // Not created here, so a store opened on it has to make the folder itself. The members build
    // on each other: temp must be declared before dir, and dir before db.
    fs::path dir = temp.path / "data";
    fs::path db = dir / "settings.db";
    LogCapture log;
};

TEST_F(SettingsStoreSqlite, EveryTypeAndDeletionSurvivesReopening) {
    {
        SqliteSettingsStore store(dir.string());
        EXPECT_FALSE(store.IsFallback());
        EXPECT_EQ(store.DatabasePath(), db.string());
        store.Write("Big", Value{std::numeric_limits<int64_t>::min()});
        store.SetInt("Money", 80);
        // The float is widened for storage and narrowed when read, which gives back exactly 4.1f.
        store.SetFloat("Speed", 4.1f);
        store.Write("Exact", Value{0.1});
        store.SetString("Name", "Gus\nthe barber");
        store.SetInt("Gone", 1);
        store.DeleteKey("Gone");
    }
    EXPECT_TRUE(fs::is_regular_file(db));
    SqliteSettingsStore store(dir.string());
    EXPECT_EQ(store.Read("Big"), Value{std::numeric_limits<int64_t>::min()});
    EXPECT_EQ(store.Read("Money"), Value{int64_t{80}});
    EXPECT_EQ(store.GetFloat("Speed", 0), 4.1f);
    EXPECT_EQ(store.Read("Exact"), Value{0.1});
    EXPECT_EQ(store.GetString("Name", ""), "Gus\nthe barber");
    EXPECT_FALSE(store.HasKey("Gone"));
    store.DeleteAll();
    // Opened while the previous store is still open, so the deletion must already be in the
    // database and not wait for the store to close.
    SqliteSettingsStore again(dir.string());
    EXPECT_TRUE(again.List().empty());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(SettingsStoreSqlite, OpenReturnsTheDatabaseStore) {
    std::unique_ptr<SettingsStore> store = SqliteSettingsStore::Open(dir.string());
    // The pointer is borrowed from the unique_ptr and dangles after the reset below.
    auto* sqlite = dynamic_cast<SqliteSettingsStore*>(store.get());
    ASSERT_NE(sqlite, nullptr);
    EXPECT_FALSE(sqlite->IsFallback());
    store->SetInt("Level", 2);
    // Closes the database, so the next line reads what was saved and not what the first store
    // remembers.
    store.reset();
    EXPECT_EQ(SqliteSettingsStore(dir.string()).GetInt("Level", 0), 2);
}

TEST_F(SettingsStoreSqlite, EmptyFileIsAFreshStore) {
    fs::create_directories(dir);
    // SQLite takes a file of zero bytes as a new database, so this must not count as damage:
    // nothing is moved aside or logged.
    WriteFile(db, "");
    {
        SqliteSettingsStore store(dir.string());
        EXPECT_FALSE(store.IsFallback());
        EXPECT_TRUE(store.List().empty());
        store.SetInt("Money", 5);
    }
    EXPECT_EQ(SqliteSettingsStore(dir.string()).GetInt("Money", 0), 5);
    EXPECT_TRUE(BrokenFiles(dir).empty());
    EXPECT_TRUE(log.Lines().empty());
}

// Makes a real database of many rows and returns its bytes once closed (the log folded in).
std::string MakeFullDatabase(const fs::path& dir) {
    {
        // 3000 rows of 200 characters are about 600 kB, which spreads them over many pages and
        // leaves row data in the middle of the file.
        SqliteSettingsStore store(dir.string());
        for (int i = 0; i < 3000; ++i)
            store.SetString("Key" + std::to_string(100000 + i), std::string(200, 'a' + i % 26));
    }
    // If the log were still there, the main file alone could lack the newest rows, and the bytes
    // returned would not be a complete database.
    if (fs::exists(dir / "settings.db-wal")) throw std::runtime_error("the log was not folded in");
    return ReadFile(dir / "settings.db");
}

void DamageMiddlePage(const fs::path& dir) {
    std::string bytes = MakeFullDatabase(dir);
    // The header holds the page size as two bytes, high byte first: 0x10 0x00 gives 4096. The
    // casts keep a byte of 0x80 or more from becoming negative before the shift.
    const size_t pageSize =
        (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    // With 4096-byte pages and a file of 160 pages this is page 80 counted from zero, at byte
    // 327680. The file header stays intact, so the damage lies in the content alone.
    const size_t middle = bytes.size() / pageSize / 2;
    for (size_t i = 0; i < 256; ++i) bytes[middle * pageSize + i] = static_cast<char>(0xa5 ^ i);
    WriteFile(dir / "settings.db", bytes);
}

void Truncate(const fs::path& dir) {
    const std::string bytes = MakeFullDatabase(dir);
    // The half that is kept includes the header, so the file still looks like a database at its
    // start but lacks pages that it refers to.
    WriteFile(dir / "settings.db", bytes.substr(0, bytes.size() / 2));
}

// A sound file whose header names a schema format no SQLite knows (bytes 44 to 47).
void ClaimUnknownSchemaFormat(const fs::path& dir) {
    std::string bytes = MakeFullDatabase(dir);
    for (size_t i = 44; i < 48; ++i) bytes[i] = static_cast<char>(0xff);
    WriteFile(dir / "settings.db", bytes);
}

void WriteGarbage(const fs::path& dir) {
    std::string garbage;
    // A fixed formula gives the same bytes on every run, beginning 0, 138, which is not how an
    // SQLite file starts.
    for (int i = 0; i < 5000; ++i) garbage += static_cast<char>((i * 7919) % 251);
    WriteFile(dir / "settings.db", garbage);
}

// Adds leftover log files, which must move along with the database and not stay beside the fresh
// one.
void WriteGarbageWithLogFiles(const fs::path& dir) {
    WriteGarbage(dir);
    WriteFile(dir / "settings.db-wal", "an old log");
    WriteFile(dir / "settings.db-shm", "an old index");
}

// The file inside lets the test see that the folder was moved with its content.
void PutFolderInPlace(const fs::path& dir) {
    fs::create_directories(dir / "settings.db");
    WriteFile(dir / "settings.db" / "inside.txt", "kept");
}

// A sound database with a table of the same name but other columns. It opens without error, so
// only a look at the table can show that it belongs to something else.
void MakeForeignDatabase(const fs::path& dir) {
    RawConnection other(dir / "settings.db");
    other.Exec(
        "CREATE TABLE settings(id INTEGER PRIMARY KEY, name TEXT);"
        "INSERT INTO settings VALUES(1, 'theirs');");
}

struct DamageCase {
    const char* name;
    // Called once the data folder exists and before any store is opened on the final state of the
    // file.
    void (*damage)(const fs::path& dir);
    const char* reason;  // part of the reason the log line gives
};

void PrintTo(const DamageCase& damage, std::ostream* out) { *out << damage.name; }

class SettingsStoreDamaged : public SettingsStoreSqlite,
                             public ::testing::WithParamInterface<DamageCase> {};

// What is on disk under `path` and its log files, file by file, so the test can see it moved
// unchanged. Only the presence of a -shm file counts: it is an index SQLite rebuilds whenever it
// opens the database.
std::map<std::string, std::string> Snapshot(const fs::path& path) {
    std::map<std::string, std::string> files;
    // Entries are keyed by suffix, not full name, so the maps before and after the move can be
    // compared directly.
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const fs::path file = path.string() + suffix;
        // The std::string makes this compare text; two char pointers would be compared by address.
        if (fs::is_regular_file(file))
            files[suffix] = suffix == std::string("-shm") ? "" : ReadFile(file);
        // For a folder the key is the suffix plus "/" and the file name, so PutFolderInPlace gives
        // one entry, "/inside.txt" with "kept". Just one level is read.
        if (fs::is_directory(file))
            for (const auto& entry : fs::directory_iterator(file))
                files[suffix + ("/" + entry.path().filename().string())] = ReadFile(entry.path());
    }
    return files;
}

// File names and sizes: the bytes are too many to print.
std::string Describe(const std::map<std::string, std::string>& files) {
    std::string text;
    for (const auto& [name, bytes] : files)
        text += "[" + name + ": " + std::to_string(bytes.size()) + " bytes]";
    return text;
}

TEST_P(SettingsStoreDamaged, IsMovedAsideLoggedOnceAndReplacedByAFreshStore) {
    fs::create_directories(dir);
    GetParam().damage(dir);
    // Must be taken before the store opens, since opening is what moves the file.
    const std::map<std::string, std::string> before = Snapshot(db);
    {
        SqliteSettingsStore store(dir.string());
        EXPECT_FALSE(store.IsFallback());
        EXPECT_TRUE(store.List().empty());
        store.SetInt("Money", 12);
    }

    const std::vector<std::string> broken = BrokenFiles(dir);
    ASSERT_FALSE(broken.empty());
    const fs::path aside = dir / broken.front();
    const std::map<std::string, std::string> after = Snapshot(aside);
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both maps, with hundreds of
    // kilobytes of content.
    EXPECT_TRUE(after == before) << Describe(before) << " became " << Describe(after);
    // Any other name would mean that a second set was put aside for a single damage.
    for (const std::string& name : broken)
        EXPECT_TRUE(name == aside.filename() || name == aside.filename().string() + "-wal" ||
                    name == aside.filename().string() + "-shm")
            << name;

    ASSERT_EQ(log.Lines().size(), 1u);
    const std::string& line = log.Lines()[0];
    EXPECT_EQ(line.rfind("Saved data could not be read (", 0), 0u) << line;
    EXPECT_NE(line.find(GetParam().reason), std::string::npos) << line;
    EXPECT_NE(line.find("it was moved to " + aside.string() + " and the game starts from defaults"),
              std::string::npos)
        << line;

    // The replacement must be a lasting database, not one in memory, and opening it again must add
    // no second log line.
    SqliteSettingsStore reopened(dir.string());
    EXPECT_EQ(reopened.GetInt("Money", 0), 12);
    EXPECT_EQ(log.Lines().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    SettingsStore, SettingsStoreDamaged,
    ::testing::Values(
        DamageCase{"Garbage", WriteGarbage, "file is not a database"},
        DamageCase{"GarbageWithLogFiles", WriteGarbageWithLogFiles, "file is not a database"},
        DamageCase{"DamagedPage", DamageMiddlePage, "damaged: Page "},
        DamageCase{"Truncated", Truncate, "malformed"},
        DamageCase{"UnknownSchemaFormat", ClaimUnknownSchemaFormat, "unsupported file format"},
        DamageCase{"Folder", PutFolderInPlace, "a folder is in its place"},
        DamageCase{"ForeignTable", MakeForeignDatabase, "another settings table"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return std::string(info.param.name); });

// Builds the name the store would give at that second, in local time as the store does, for
// example "settings.db.broken-20240131-090503".
std::string BrokenNameAt(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char text[64];
    std::strftime(text, sizeof text, "settings.db.broken-%Y%m%d-%H%M%S", &local);
    return text;
}

TEST_F(SettingsStoreSqlite, EarlierBrokenFilesAreNeverOverwritten) {
    fs::create_directories(dir);
    // Every name the next few seconds would give is taken, so a counter must tell them apart.
    const std::time_t now = std::time(nullptr);
    std::vector<std::string> placeholders;
    // Seven seconds are covered, from one before now to five after, because the store reads the
    // clock itself a little later.
    for (std::time_t t = now - 1; t <= now + 5; ++t) {
        placeholders.push_back(BrokenNameAt(t));
        WriteFile(dir / placeholders.back(), "placeholder " + placeholders.back());
    }
    // The store is closed at the end of each round, and the second round then overwrites the fresh
    // database it left. Both rounds find their timestamp taken and must still get different names.
    for (const char* garbage : {"first garbage", "second garbage"}) {
        WriteFile(db, garbage);
        SqliteSettingsStore store(dir.string());
        EXPECT_FALSE(store.IsFallback());
    }
    std::vector<std::string> contents;
    for (const std::string& name : BrokenFiles(dir)) contents.push_back(ReadFile(dir / name));
    for (const std::string& name : placeholders)
        EXPECT_EQ(ReadFile(dir / name), "placeholder " + name);
    // Seven placeholders and two moved files make nine, so nothing was lost or replaced.
    EXPECT_EQ(contents.size(), placeholders.size() + 2);
    EXPECT_EQ(std::count(contents.begin(), contents.end(), "first garbage"), 1);
    EXPECT_EQ(std::count(contents.begin(), contents.end(), "second garbage"), 1);
    EXPECT_EQ(log.Lines().size(), 2u);
}

TEST_F(SettingsStoreSqlite, DatabaseThatCannotBeMovedAsideIsLeftAloneAndTheRunUsesMemory) {
    // The operating system refuses the rename, for root too: the new name is longer than a path
    // may be, while the database's own name still fits.
    std::string longDir = dir.string();
    // Each pass adds a slash and at most 200 letters, short enough for one folder name. The last
    // pass is cut to fit: at length 4000 it adds 1 + 69 and lands on 4070 exactly.
    while (longDir.size() < 4070)
        longDir += "/" + std::string(std::min<size_t>(200, 4069 - longDir.size()), 'd');
    ASSERT_EQ(longDir.size(), 4070u);
    const fs::path longDb = longDir + "/settings.db";
    ASSERT_LT(longDb.string().size(), size_t{PATH_MAX});
    // With a PATH_MAX of 4096, "/settings.db" makes 4070 + 12 = 4082, which fits, and the 23
    // characters of the suffix make 4105, which does not.
    ASSERT_GE(longDb.string().size() + std::strlen(".broken-YYYYMMDD-HHMMSS"), size_t{PATH_MAX});
    fs::create_directories(longDir);
    WriteFile(longDb, "not a database");

    SqliteSettingsStore store(longDir);
    EXPECT_TRUE(store.IsFallback());
    store.SetInt("Money", 3);
    EXPECT_EQ(store.GetInt("Money", 0), 3);
    // The unreadable file must keep its bytes: a store that cannot move it may not overwrite it
    // either.
    EXPECT_EQ(ReadFile(longDb), "not a database");
    EXPECT_TRUE(BrokenFiles(longDir).empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("nor moved aside"), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("is left as it is"), std::string::npos) << log.Lines()[0];
}

TEST_F(SettingsStoreSqlite, DatabaseHeldByAnotherProgramIsLeftAloneAndTheRunUsesMemory) {
    {
        // Leaves a sound database on disk with a value that the second store must not be able to
        // see.
        SqliteSettingsStore store(dir.string());
        store.SetInt("Money", 80);
    }
    RawConnection other(db);
    // In exclusive locking mode the connection keeps its lock after COMMIT, so others cannot even
    // read for as long as this object lives.
    other.Exec("PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; COMMIT;");

    SqliteSettingsStore store(dir.string());
    EXPECT_TRUE(store.IsFallback());
    EXPECT_FALSE(store.HasKey("Money"));
    // A locked database is not a damaged one, so it must not be moved away from the program using
    // it.
    EXPECT_TRUE(BrokenFiles(dir).empty());
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("could not be opened (database is locked)"), std::string::npos)
        << log.Lines()[0];
}

TEST_F(SettingsStoreSqlite, FolderThatCannotBeMadeFallsBackToMemory) {
    fs::create_directories(temp.path);
    // A regular file where a parent folder is needed makes creating "file/data" fail.
    WriteFile(temp.path / "file", "a file, not a folder");
    SqliteSettingsStore store((temp.path / "file" / "data").string());
    EXPECT_TRUE(store.IsFallback());
    store.SetFloat("Speed", 2.5f);
    EXPECT_EQ(store.GetFloat("Speed", 0), 2.5f);
    EXPECT_EQ(ReadFile(temp.path / "file"), "a file, not a folder");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("could not be created"), std::string::npos) << log.Lines()[0];
}

// Another connection holding the write lock makes every write fail, for root as for anyone.
TEST_F(SettingsStoreSqlite,
       FailedWritesAreKeptForTheRunSavedWithTheNextWriteThatWorksAndLoggedOnce) {
    SqliteSettingsStore store(dir.string());
    store.SetInt("Money", 1);
    store.SetInt("Level", 7);
    RawConnection other(db);

    // Takes the write lock without changing anything, so the store's writes fail until the
    // rollback.
    other.Exec("BEGIN IMMEDIATE");
    store.SetInt("Money", 2);
    store.SetString("Money", "two");
    store.DeleteKey("Level");
    EXPECT_EQ(store.GetString("Money", ""), "two") << "reads see the run's changes";
    EXPECT_FALSE(store.HasKey("Level"));
    // Replaces the pending changes made so far: after this, what remains to be saved is an empty
    // store.
    store.DeleteAll();
    EXPECT_TRUE(store.List().empty());
    EXPECT_TRUE(store.Unsaved());
    other.Exec("ROLLBACK");

    // The first write that works also saves the pending deletion of everything, so the database
    // then holds Money = 4 and no Level.
    store.SetInt("Money", 4);
    EXPECT_FALSE(store.Unsaved());
    // A second spell of failures, to show that neither message is logged again.
    other.Exec("BEGIN IMMEDIATE");
    store.SetInt("Money", 5);
    store.SetInt("Money", 6);
    other.Exec("ROLLBACK");
    EXPECT_EQ(
        log.Lines(),
        (std::vector<std::string>{
            "Saved data could not be written to " + db.string() +
                " (database is locked); the game plays on with this run's values and saves them "
                "when writing works again",
            "Saved data is written to " + db.string() +
                " again, with everything this run kept meanwhile"}))
        << "each said once a run";

    SqliteSettingsStore reopened(dir.string());
    // It is 4 and not 6: no write followed the second rollback, so the later values exist only in
    // the first store, which is still open here.
    EXPECT_EQ(reopened.GetInt("Money", 0), 4);
    EXPECT_FALSE(reopened.HasKey("Level")) << "the deletions were saved with the write after them";
}

}  // namespace
