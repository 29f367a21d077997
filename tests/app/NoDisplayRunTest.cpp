// A window run on a machine without a display plays off-screen, where nobody sees it: it says so,
// keeps its last frame as a picture, and when the command line does not end it, ends by itself
// instead of playing unseen until killed. A run told to draw off-screen (as the tests are) is
// left quiet.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/Files.h"
#include "support/LimitedRun.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

struct UnseenCase {
    const char* name;
    const char* videoDriver;  // SDL_VIDEODRIVER; null: unset
    std::vector<std::string> args;
    bool announced;  // the run says it is unseen and saves its last frame
};

void PrintTo(const UnseenCase& c, std::ostream* out) { *out << c.name; }

// The variables that say where a window could be shown, unset for one test and put back after.
class WithoutDisplay {
public:
    WithoutDisplay() {
        for (Saved& saved : variables) {
            if (const char* value = std::getenv(saved.name)) saved.value = value;
            unsetenv(saved.name);
        }
    }
    ~WithoutDisplay() {
        for (const Saved& saved : variables)
            if (saved.value) setenv(saved.name, saved.value->c_str(), 1);
    }
    WithoutDisplay(const WithoutDisplay&) = delete;
    WithoutDisplay& operator=(const WithoutDisplay&) = delete;

private:
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    Saved variables[3] = {{"DISPLAY", {}}, {"WAYLAND_DISPLAY", {}}, {"SDL_VIDEODRIVER", {}}};
};

class UnseenRun : public ::testing::TestWithParam<UnseenCase> {
protected:
    WithoutDisplay noDisplay;
    TempDir data;
    ScopedEnv audio{"SDL_AUDIODRIVER", "dummy"};
    // Mesa's software driver leaks a few bytes at exit, which LeakSanitizer would turn into a
    // failed window run of the sanitized binary.
    ScopedEnv leaks{"ASAN_OPTIONS", "detect_leaks=0"};
};

TEST_P(UnseenRun, SaysSoKeepsItsLastFrameAndEnds) {
    std::optional<ScopedEnv> driver;
    if (GetParam().videoDriver) driver.emplace("SDL_VIDEODRIVER", GetParam().videoDriver);
    std::vector<std::string> args = GetParam().args;
    args.insert(args.end(), {"--data-dir", data.path});
    const std::string picture = data / "offscreen.png";

    const ProcessResult run = RunBinaryLimited(args);

    ASSERT_EQ(run.status, 0) << run.output;
    const bool announced = GetParam().announced;
    EXPECT_EQ(run.output.find("no display") != std::string::npos, announced) << run.output;
    EXPECT_EQ(run.output.find(picture) != std::string::npos, announced) << run.output;
    EXPECT_EQ(std::filesystem::exists(picture), announced);
    if (announced) {
        EXPECT_EQ(ReadBytes(picture).substr(0, 8), "\x89PNG\r\n\x1a\n");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, UnseenRun,
    ::testing::Values(UnseenCase{"WithNothingToEndIt", nullptr, {}, true},
                      UnseenCase{"WithItsOwnEnd", nullptr, {"--seconds", "0.2"}, true},
                      UnseenCase{"ToldToDrawOffscreen", "offscreen", {"--seconds", "0.2"}, false}),
    [](const ::testing::TestParamInfo<UnseenCase>& info) { return std::string(info.param.name); });

}  // namespace
