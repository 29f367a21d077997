// Files the game writes whole are replaced only by a complete new file: a write that fails
// (a missing or unusable folder, a file-size limit) leaves the old file as it was and no
// temporary file behind, and says why.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/AtomicFile.h"
#include "support/Files.h"
#include "support/LimitedRun.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
using Names = std::vector<std::string>;

// Ten thousand old bytes give way to seven, so a write that overwrote the file in place without
// shortening it would leave a tail of x that the comparison shows.
TEST(AtomicFile, ReplacesTheWholeFileWithTextOrBytes) {
    TempDir dir;
    const std::string level = dir / "level.json";
    std::ofstream(level) << std::string(10000, 'x');
    // The explicit length keeps the zero byte and what follows it: made from the literal alone,
    // the string would end after PNG, at 4 bytes instead of 7.
    const std::string png("\x89PNG\0\r\n", 7);
    EXPECT_EQ(AtomicFile::Write(level, png), std::nullopt);
    EXPECT_EQ(ReadBytes(level), png) << "nothing of the longer old contents is left";
    EXPECT_EQ(AtomicFile::Write(dir / "new.txt", "fresh\n"), std::nullopt);
    EXPECT_EQ(ReadBytes(dir / "new.txt"), "fresh\n");
    EXPECT_EQ(NamesIn(dir.path), (Names{"level.json", "new.txt"}));
    // Readable as a plain write would leave it, not by its owner alone.
    const mode_t mask = umask(0);
    // The mask can only be read by setting it, so the call above clears it for a moment and this
    // one puts it back. With a mask of 022 the expected mode is 0666 & ~022 = 0644.
    umask(mask);
    EXPECT_EQ(fs::status(dir / "new.txt").permissions(), static_cast<fs::perms>(0666 & ~mask));
}

struct FailedWrite {
    const char* name;
    const char* target;  // inside the test's folder unless absolute
    // The system's text for the error, searched for inside the message, which may say more around
    // it.
    const char* reason;
};

// googletest finds this by argument lookup and prints the row's name instead of its raw bytes.
void PrintTo(const FailedWrite& c, std::ostream* out) { *out << c.name; }

class AtomicFileFailure : public ::testing::TestWithParam<FailedWrite> {};

TEST_P(AtomicFileFailure, LeavesEverythingAsItWasAndSaysWhy) {
    TempDir dir;
    std::ofstream(dir / "plain") << "old plain";
    fs::create_directory(dir / "folder");
    std::ofstream(dir / "folder/inside") << "old inside";
    // An absolute row is used as it stands. The others are joined to the folder, so plain/out.png
    // aims below the regular file made above.
    const std::string target =
        GetParam().target[0] == '/' ? GetParam().target : dir / GetParam().target;

    const std::optional<std::string> problem = AtomicFile::Write(target, "new contents");
    // An assertion that stops the test, because the next line dereferences the optional.
    ASSERT_TRUE(problem.has_value()) << "reported as written";
    EXPECT_NE(problem->find(GetParam().reason), std::string::npos) << *problem;
    EXPECT_EQ(ReadBytes(dir / "plain"), "old plain");
    EXPECT_EQ(ReadBytes(dir / "folder/inside"), "old inside");
    // Comparing complete listings catches a temporary file left in either folder as well as an
    // entry that has gone.
    EXPECT_EQ(NamesIn(dir.path), (Names{"folder", "plain"}));
    EXPECT_EQ(NamesIn(dir / "folder"), Names{"inside"});
}

// /proc/version exists, yet its row expects the text for a missing file: /proc lets nobody create
// a new name in it, not even root, and answers such an attempt with that error.
INSTANTIATE_TEST_SUITE_P(
    Table, AtomicFileFailure,
    ::testing::Values(
        FailedWrite{"UnderARegularFile", "plain/out.png", "Not a directory"},
        FailedWrite{"InAMissingFolder", "missing/out.png", "No such file or directory"},
        FailedWrite{"OverAFolder", "folder", "Is a directory"},
        FailedWrite{"InAFolderNoFileCanBeMadeIn", "/proc/version", "No such file or directory"}),
    [](const auto& info) { return std::string(info.param.name); });

// As under `ulimit -f` with SIGXFSZ ignored, as the game runs: the write stops partway.
TEST(AtomicFile, AFileSizeLimitFailsTheWriteLikeAFullDisk) {
    TempDir dir;
    const std::string file = dir / "shot.png";
    std::ofstream(file) << "old picture";
    // The limit and the ignored signal belong to a process, so they are set in a child and the
    // test runner keeps its own.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ would kill the child at the limit. Ignored, it lets the write return
        // the error "File too large".
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        const std::optional<std::string> problem = AtomicFile::Write(file, std::string(65536, 'p'));
        // _exit keeps the child from returning into the test runner, removing the shared folder or
        // flushing output buffers copied from the parent.
        _exit(!problem ? 1 : problem->find("File too large") == std::string::npos ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only for a child that exited; one killed by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the write was reported done, 2: for another reason";
    EXPECT_EQ(ReadBytes(file), "old picture");
    EXPECT_EQ(NamesIn(dir.path), Names{"shot.png"});
}

// A level whose FenceWall rebuilds four walls, several times its own size in JSON.
constexpr const char* kFencedLevel = R"({"name": "LevelFence", "children": [
    {"name": "Shop", "components": [{"type": "FenceWall", "PathParent": "Shop/Corners", "IsClose": true}],
     "children": [{"name": "Corners", "children": [
        {"name": "P0", "position": [0, 0, 0]}, {"name": "P1", "position": [10, 0, 0]},
        {"name": "P2", "position": [10, 0, 6]}, {"name": "P3", "position": [0, 0, 6]}]}]}
]}
)";

TEST(FenceWallsWrite, PastAFileSizeLimitTheLevelStaysWholeAndTheCommandFails) {
    TempDir dir;
    const std::string level = dir / "LevelFence.json";
    std::ofstream(level) << kFencedLevel;
    // The old level would fit with 200 bytes to spare, but the rebuilt one does not.
    const rlim_t limit = std::string(kFencedLevel).size() + 200;

    const ProcessResult limited =
        RunBinaryLimited({"fence-walls", level}, {.fileSizeBytes = limit});
    EXPECT_EQ(limited.status, 1) << limited.output;
    EXPECT_NE(limited.output.find(
                  level + ": cannot be written (writing: File too large); it is left as it was"),
              std::string::npos)
        << limited.output;
    EXPECT_EQ(ReadBytes(level), kFencedLevel);
    EXPECT_EQ(NamesIn(dir.path), Names{"LevelFence.json"});

    // The same command on the same untouched file, now without a limit, succeeds, so the failure
    // above came from the limit alone.
    const ProcessResult free = RunBinaryLimited({"fence-walls", level});
    ASSERT_EQ(free.status, 0) << free.output;
    const std::string rebuilt = ReadBytes(level);
    EXPECT_GT(rebuilt.size(), limit)
        << "the limit must cut the new file short for this test to mean anything";
    // With exceptions turned off, parse marks broken JSON as discarded, so a truncated file fails
    // the expectation instead of throwing.
    EXPECT_FALSE(nlohmann::json::parse(rebuilt, nullptr, false).is_discarded());
}

}  // namespace
