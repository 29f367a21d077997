// The game killed at each single write it makes while a level opens: its first frame on a fresh
// folder, and a level change with the next level's first frame. strace delivers the SIGKILL
// inside the chosen write call, so the kill lands at every point of the store's commits and
// between them. After each kill the folder must be sound and the game, resumed on it, must still
// be playable to the next level: saved data that is consistent but leaves nothing to play (a
// step marked done with none of its stations shown) fails here.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/store/SqliteSettingsStore.h"
#include "support/Sanitizers.h"
#include "support/SavedData.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// The write calls of the game: SQLite's pages and log, its syncs, and every other file and stream.
const std::vector<std::string> kWriteCalls = {"pwrite64", "fdatasync", "write"};

struct Opening {
    const char* name;
    std::map<std::string, int> stored;  // the folder before the run
    std::string arguments;              // the run that opens the level
};

std::ostream& operator<<(std::ostream& out, const Opening& opening) { return out << opening.name; }

// Level01 played to its gate, which still wants 1: the bot holds it and the level changes.
std::map<std::string, int> Level01AtItsGate() {
    std::map<std::string, int> keys{{"LevelNum", 1},
                                    {"TotalMoney", 50},
                                    {"Level01FirstStep", 1},
                                    {"Level01Gate", 1},
                                    {"Level01GateCurrentNeedMoney", 1}};
    for (const char* open : {"Station01", "Station02", "Station03", "WaitArea01", "WaitArea02",
                             "WaitArea03", "WaitArea04"})
        keys[std::string("Level01") + open] = 1;
    for (const char* bought : {"UnLock01", "UnLock02"}) keys[std::string("Level01") + bought] = 0;
    return keys;
}

const Opening kOpenings[] = {
    {"FirstFrameOfAFreshGame", {}, "--headless --fixed-dt 0.02 --seconds 0.3"},
    {"LevelChange", Level01AtItsGate(), "--headless --autoplay --fixed-dt 0.02 --seconds 1.5"},
};

std::string Quote(const std::string& text) { return "'" + text + "'"; }

// How the shell's command ended: its exit code, or 128 + the signal that ended it.
int Shell(const std::string& command) {
    const int raw = std::system((command + " >/dev/null 2>&1").c_str());
    if (WIFSIGNALED(raw)) return 128 + WTERMSIG(raw);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

std::string Game(const std::string& arguments, const std::string& dataDir) {
    return Quote(BARBERSHOP_BINARY) + " " + arguments + " --data-dir " + Quote(dataDir);
}

void Prepare(const Opening& opening, const TempDir& data) {
    fs::remove_all(data.path);
    fs::create_directories(data.path);
    if (opening.stored.empty()) return;
    SqliteSettingsStore store(data.path);
    for (const auto& [key, value] : opening.stored) store.SetInt(key, value);
}

// Calls of each kind that one whole run makes, over all its threads: an upper bound for the
// call numbers worth killing at.
std::map<std::string, int> CountWrites(const Opening& opening, const TempDir& data) {
    Prepare(opening, data);
    const std::string calls = data / "calls.txt";
    std::string set;
    for (const std::string& call : kWriteCalls) set += (set.empty() ? "" : ",") + call;
    const int status = Shell("strace -f -qq -o " + Quote(calls) + " -e trace=" + set + " " +
                             Game(opening.arguments, data / "run"));
    EXPECT_EQ(status, 0) << "the run itself fails";
    std::map<std::string, int> counts;
    std::ifstream in(calls);
    std::string pid, call;
    for (std::string line; std::getline(in, line);) {
        std::istringstream words(line);
        words >> pid >> call;
        for (const std::string& kind : kWriteCalls)
            if (call.rfind(kind + "(", 0) == 0) ++counts[kind];
    }
    return counts;
}

class KilledAtEveryWrite : public ::testing::TestWithParam<Opening> {};

TEST_P(KilledAtEveryWrite, LeavesAFolderTheResumedGamePlaysToTheNextLevel) {
#if defined(BARBERSHOP_ASAN)
    // LeakSanitizer cannot work in a process that strace traces, so the sanitized binary fails
    // every traced run; the plain build kills the same game at every write.
    GTEST_SKIP() << "the sanitized binary does not run under strace";
#endif
    ASSERT_EQ(Shell("strace -V"), 0) << "strace is needed (scripts/setup installs it)";
    const Opening& opening = GetParam();
    TempDir scratch;
    const std::map<std::string, int> counts = CountWrites(opening, scratch);
    ASSERT_GT(counts.count("pwrite64"), 0u) << "the run saved nothing";

    int kills = 0;
    std::set<std::string> resumed;  // folders already played on, by their whole content
    TempDir data;
    for (const auto& [call, count] : counts) {
        for (int number = 1; number <= count; ++number) {
            SCOPED_TRACE("killed at " + call + " call " + std::to_string(number));
            Prepare(opening, data);
            const int status =
                Shell("strace -f -qq -o /dev/null -e trace=" + call + " -e inject=" + call +
                      ":signal=SIGKILL:when=" + std::to_string(number) + " " +
                      Game(opening.arguments, data.path));
            // Calls of other threads count apart, so a late number may never come on the main one.
            if (status == 0) continue;
            ASSERT_EQ(status, 128 + SIGKILL);
            ++kills;
            const Stored stored = ReadStore(data.path);
            ASSERT_EQ(stored.integrity, "ok");
            if (!resumed.insert(stored.everything).second) continue;
            const long long level = stored.Int("LevelNum").value_or(1);
            ASSERT_EQ(Shell(Game("--headless --autoplay --fixed-dt 0.02 --seconds 400", data.path)),
                      0);
            EXPECT_GT(ReadStore(data.path).Int("LevelNum").value_or(1), level)
                << "the resumed game never got past level " << level << " from:\n"
                << stored.everything;
        }
    }
    int writes = 0;
    for (const auto& [call, count] : counts) writes += count;
    std::printf("%s: %d write calls, %d kills, %zu different folders resumed and played on\n",
                opening.name, writes, kills, resumed.size());
    RecordProperty("kills", kills);
    EXPECT_GT(kills, 10);
}

INSTANTIATE_TEST_SUITE_P(Openings, KilledAtEveryWrite, ::testing::ValuesIn(kOpenings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
