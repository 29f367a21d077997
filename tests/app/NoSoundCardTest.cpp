// On a machine without a sound card a window run that asks ALSA for sound tells the player in one
// line that the sound is off, instead of the dozen lines ALSA writes while it looks for a card;
// the log keeps its own line with SDL's reason.

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "support/Files.h"
#include "support/RunBinary.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

bool HasSoundCard() {
    const std::string cards = ReadBytes("/proc/asound/cards");
    return !cards.empty() && cards.find("no soundcards") == std::string::npos;
}

int LinesWith(const std::string& text, const std::string& part) {
    std::istringstream lines(text);
    int count = 0;
    for (std::string line; std::getline(lines, line);)
        if (line.find(part) != std::string::npos) ++count;
    return count;
}

TEST(NoSoundCard, OneLineSaysTheSoundIsOffAndAlsaStaysQuiet) {
    if (HasSoundCard()) GTEST_SKIP() << "this machine has a sound card";
    const TempDir data;
    const ScopedEnv video("SDL_VIDEODRIVER", "offscreen");
    const ScopedEnv audio("SDL_AUDIODRIVER", "alsa");
    // Mesa's software driver leaks a few bytes at exit, which LeakSanitizer would turn into a
    // failed window run of the sanitized binary.
    const ScopedEnv leaks("ASAN_OPTIONS", "detect_leaks=0");

    const ProcessResult run = RunBinary("--seconds 0.1 --data-dir " + data.path);

    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "ALSA lib"), 0) << run.output;
    EXPECT_EQ(LinesWith(run.output, "sound off: no audio device"), 1) << run.output;
    EXPECT_EQ(LinesWith(run.output, "Audio is off: "), 1) << run.output;
}

}  // namespace
