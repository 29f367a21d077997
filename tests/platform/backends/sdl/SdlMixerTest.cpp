// SDL2_mixer is loaded when the sound device opens: a headless run never loads it (nor the sound
// libraries it brings), a window run does, for its sound.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/Files.h"
#include "support/RunBinary.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

struct LoadCase {
    const char* name;
    const char* arguments;
    bool loadsMixer;
};

void PrintTo(const LoadCase& c, std::ostream* out) { *out << c.name; }

class SdlMixerLoading : public ::testing::TestWithParam<LoadCase> {};

TEST_P(SdlMixerLoading, OnlyARunWithSoundLoadsTheMixer) {
    const TempDir data, loads;
    const ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    const ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
    // Mesa's software driver leaks a few bytes at exit, which LeakSanitizer would turn into a
    // failed window run of the sanitized binary.
    const ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");
    // The dynamic loader writes every library it loads to a file per process.
    const ScopedEnv loader("LD_DEBUG", "files");
    const ScopedEnv loaderOutput("LD_DEBUG_OUTPUT", loads / "ld");
    const ProcessResult run =
        RunBinary(std::string(GetParam().arguments) + " --seconds 0.05 --data-dir " + data.path);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output.find("Audio is off"), std::string::npos) << run.output;
    std::string loaded;
    for (const auto& file : std::filesystem::directory_iterator(loads.path))
        loaded += ReadBytes(file.path().string());
    EXPECT_NE(loaded.find("file=libSDL2-2.0"), std::string::npos) << "the loader's record is there";
    EXPECT_EQ(loaded.find("file=libSDL2_mixer") != std::string::npos, GetParam().loadsMixer);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SdlMixerLoading,
    ::testing::Values(LoadCase{"Headless", "--headless --fixed-dt 0.01", false},
                      LoadCase{"Window", "", true}),
    [](const ::testing::TestParamInfo<LoadCase>& info) { return std::string(info.param.name); });

}  // namespace
