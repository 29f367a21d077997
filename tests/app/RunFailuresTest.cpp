// A run that is asked for something it cannot do says so and exits non-zero: bad values on the
// command line are usage errors (2) before anything runs, files the run could not write make it
// end with 1. Played by the built binary, as a person or a script would start it.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/LimitedRun.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

struct FailureCase {
    const char* name;
    std::vector<std::string> args;  // "{dir}" stands for the test's folder
    int status;
    const char* message;  // a part of the output; "{dir}" as in args
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

std::string InFolder(std::string text, const std::string& dir) {
    for (size_t at = text.find("{dir}"); at != std::string::npos;
         at = text.find("{dir}", at + dir.size()))
        text.replace(at, 5, dir);
    return text;
}

class RunFailure : public ::testing::TestWithParam<FailureCase> {
protected:
    void SetUp() override {
        std::ofstream(dir / "plain") << "a file, not a folder";
        std::ofstream(dir / "dump.txt") << InFolder("dump {dir}/plain/mid.json\n", dir.path);
        std::ofstream(dir / "shot.txt") << InFolder("screenshot {dir}/plain/shot.png\n", dir.path);
    }

    TempDir dir;
    // Even a run that wrongly falls back to the user's data folder stays in the test's folder.
    ScopedEnv dataHome{"XDG_DATA_HOME", dir / "xdg"};
    // A run with a window draws off-screen.
    ScopedEnv video{"SDL_VIDEODRIVER", "offscreen"};
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    // Mesa's software driver, which a sanitized binary loads for its window, leaks a few bytes at
    // exit; LeakSanitizer would turn every windowed run into a failed one, whatever it wrote.
    ScopedEnv leaks{"ASAN_OPTIONS", "detect_leaks=0"};
};

TEST_P(RunFailure, ExitsWithItsStatusAndSaysWhy) {
    std::vector<std::string> args;
    for (const std::string& arg : GetParam().args) args.push_back(InFolder(arg, dir.path));
    const ProcessResult run = RunBinaryLimited(args);
    EXPECT_EQ(run.status, GetParam().status) << run.output;
    EXPECT_NE(run.output.find(InFolder(GetParam().message, dir.path)), std::string::npos)
        << run.output;
    EXPECT_FALSE(std::filesystem::exists(dir / "xdg")) << "the default data folder was used";
}

const std::vector<std::string> kShortRun = {"--headless", "--seconds", "0.1", "--fixed-dt", "0.02"};

std::vector<std::string> ShortRun(std::vector<std::string> more) {
    std::vector<std::string> args = kShortRun;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

const char* const kFixedDt = "--fixed-dt needs a frame duration from 0.0001 to 1 second, not '";

INSTANTIATE_TEST_SUITE_P(
    UsageErrors, RunFailure,
    ::testing::Values(
        FailureCase{"EmptyDataDir", ShortRun({"--data-dir", ""}), 2,
                    "--data-dir needs a path, not an empty one"},
        FailureCase{"EmptyStoreDataDir",
                    {"store", "set", "Money", "5", "--data-dir", ""},
                    2,
                    "--data-dir needs a path"},
        FailureCase{"EmptyAssets", ShortRun({"--data-dir", "{dir}/d", "--assets", ""}), 2,
                    "--assets needs a path"},
        FailureCase{"EmptyLog", ShortRun({"--data-dir", "{dir}/d", "--log", ""}), 2,
                    "--log needs a path"},
        FailureCase{"EmptyDumpState", ShortRun({"--data-dir", "{dir}/d", "--dump-state", ""}), 2,
                    "--dump-state needs a path"},
        FailureCase{"EmptyTrace", ShortRun({"--data-dir", "{dir}/d", "--trace", ""}), 2,
                    "--trace needs a path"},
        FailureCase{"EmptyScript", ShortRun({"--data-dir", "{dir}/d", "--script", ""}), 2,
                    "--script needs a path"},
        FailureCase{
            "VanishingFixedDt",
            {"--headless", "--seconds", "0.1", "--fixed-dt", "1e-300", "--data-dir", "{dir}/d"},
            2,
            "--fixed-dt needs a frame duration from 0.0001 to 1 second, not '1e-300'"},
        FailureCase{"TooShortFixedDt",
                    {"--headless", "--fixed-dt", "0.00009", "--data-dir", "{dir}/d"},
                    2,
                    kFixedDt},
        FailureCase{
            "ZeroFixedDt", {"--headless", "--fixed-dt", "0", "--data-dir", "{dir}/d"}, 2, kFixedDt},
        FailureCase{"TooLongFixedDt",
                    {"--headless", "--fixed-dt", "1.5", "--data-dir", "{dir}/d"},
                    2,
                    kFixedDt}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    FilesNotWritten, RunFailure,
    ::testing::Values(
        FailureCase{"DumpState",
                    ShortRun({"--data-dir", "{dir}/d", "--dump-state", "{dir}/plain/state.json"}),
                    1,
                    "cannot write the state dump to {dir}/plain/state.json (creating a temporary "
                    "file beside it: Not a "
                    "directory)"},
        FailureCase{"ScriptDump", ShortRun({"--data-dir", "{dir}/d", "--script", "{dir}/dump.txt"}),
                    1, "cannot write the state dump to {dir}/plain/mid.json ("},
        FailureCase{"ScriptScreenshot",
                    {"--seconds", "0.1", "--fixed-dt", "0.02", "--data-dir", "{dir}/d", "--script",
                     "{dir}/shot.txt"},
                    1,
                    "script: the picture {dir}/plain/shot.png could not be written (creating a "
                    "temporary file "
                    "beside it: Not a directory)"}),
    [](const auto& info) { return std::string(info.param.name); });

// The same runs with files they can write end well, so the failures above are the files' doing.
TEST(RunWrites, TheSameRunsWithWritableFilesSucceed) {
    TempDir dir;
    const ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    const ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");  // as in the fixture above
    std::ofstream(dir / "both.txt")
        << "dump " << (dir / "mid.json") << "\nscreenshot " << (dir / "shot.png") << "\n";
    const ProcessResult run =
        RunBinaryLimited({"--seconds", "0.1", "--fixed-dt", "0.02", "--data-dir", dir / "d",
                          "--script", dir / "both.txt", "--dump-state", dir / "state.json"});
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* file : {"mid.json", "shot.png", "state.json"})
        EXPECT_GT(std::filesystem::file_size(dir / file), 0u) << file;
}

}  // namespace
