/*
 * Tests audio playback at two levels. The AudioSource tests run in the engine fixture on a
 * NullAudioDevice, whose table of playing voices shows what a component asked for while the
 * fixture advances game time. The fallback tests try to open an SDL device that cannot start and
 * expect the null device in its place. The last tests use the real SDL mixer on its headless
 * drivers, so they poll in real time, and one reads back the samples written to disk. Audio holds
 * the current device for all of them, so each fixture shuts it down afterwards.
 */
#include "platform/audio/Audio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/backends/sdl/SdlAudioDevice.h"
#include "platform/content/ComponentRegistry.h"
#include "support/EngineFixture.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

// Polls a real device in real time; the deadline only keeps a broken device from hanging.
template <class F>
bool WaitUntil(F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The condition is tested before the deadline, so one that already holds returns true without
    // sleeping.
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// Gives each test a running engine that knows the AudioSource component and a fresh null device to
// inspect.
class AudioSourceTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        ComponentRegistry::Instance().Add<AudioSource>();
        auto owned = std::make_unique<NullAudioDevice>();
        // The raw pointer is taken before the move, because Audio owns the device afterwards.
        device = owned.get();
        Audio::SetDevice(std::move(owned));
    }
    void TearDown() override {
        // The engine goes first, so that anything it still does with sounds while closing finds a
        // device in place.
        EngineFixture::TearDown();
        Audio::Shutdown();
    }

    // A source object named after its clip; `extra` adds JSON fields to the component.
    AudioSource* MakeSource(const std::string& clip,
                            const std::string& extra = R"("playOnAwake": false)") {
        // The counter gives each template its own name, such as Sound1 and Sound2, so a test can
        // make several sources with the same clip.
        const std::string name = "Sound" + std::to_string(++made);
        // MakeSource("coin") builds {"name": "coin", "components": [{"type": "AudioSource",
        // "clip": "coin", "playOnAwake": false}]}. An empty `extra` also leaves out the comma,
        // which keeps the JSON valid.
        AddTemplate(name, R"({"name": ")" + clip +
                              R"(", "components": [{"type": "AudioSource", "clip": ")" + clip +
                              R"(")" + (extra.empty() ? "" : ", " + extra) + "}]}");
        return Instantiate(*library.Find(name))->GetComponent<AudioSource>();
    }

    // Not owned. It must not be used once a test has installed another device.
    NullAudioDevice* device = nullptr;
    int made = 0;
};

struct ClipCase {
    const char* clip;
    bool loop;
};
void PrintTo(const ClipCase& c, std::ostream* os) {
    *os << c.clip << (c.loop ? " looping" : " once");
}

// AudioSourceTest already brings in the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in a second one.
class AudioSourceClips : public AudioSourceTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(AudioSourceClips, PlaysForItsLengthOrLoopsUntilStopped) {
    const ClipCase c = GetParam();
    AudioSource* source = MakeSource(c.clip);
    source->loop = c.loop;
    const double length = AudioClips::Length(c.clip);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(device->playing().empty()) << "playOnAwake false starts nothing";

    source->Play();
    ASSERT_EQ(device->playing().size(), 1u);
    // The null device reports the name that was asked for, so "pickup" stays "pickup" here
    // although the bank plays another sound for it.
    EXPECT_EQ(device->playing().begin()->second.clip, c.clip);
    EXPECT_EQ(device->playing().begin()->second.loop, c.loop);
    RunFor(length * 0.5);
    EXPECT_TRUE(source->isPlaying()) << "half way through";

    RunFor(length * 2.5);
    // By now 0.5 + 2.5 = 3 lengths have passed, so a one-shot has ended and only a looping source
    // still plays. That is why the expected value is the loop flag itself.
    EXPECT_EQ(source->isPlaying(), c.loop) << "three lengths after the start";

    // For a one-shot this stops a source that has already finished, which must be harmless.
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(device->playing().empty());
}

// The source's own loop flag decides, not the bank's: "engine" is a loop in the bank but also runs
// here as a one-shot, and "coin" is the reverse.
INSTANTIATE_TEST_SUITE_P(Audio, AudioSourceClips,
                         ::testing::Values(ClipCase{"coin", false}, ClipCase{"pickup", false},
                                           ClipCase{"engine", true}, ClipCase{"engine", false},
                                           ClipCase{"coin", true}, ClipCase{"glassbreak", false}),
                         [](const ::testing::TestParamInfo<ClipCase>& info) {
                             // The suffix is needed because the same clip appears both looping and
                             // once, and test names must be unique.
                             return std::string(info.param.clip) +
                                    (info.param.loop ? "Looping" : "Once");
                         });

TEST_F(AudioSourceTest, PlayingAgainRestartsFromTheBeginningWithOneVoice) {
    AudioSource* source = MakeSource("coin");
    const double length = AudioClips::Length("coin");
    source->Play();
    const int first = device->playing().begin()->first;
    RunFor(length * 0.6);
    source->Play();
    ASSERT_EQ(device->playing().size(), 1u) << "never a second voice";
    // A new voice number shows that the clip was started afresh and the old voice was not simply
    // left running.
    EXPECT_NE(device->playing().begin()->first, first);
    RunFor(length * 0.6);
    EXPECT_TRUE(source->isPlaying()) << "1.2 lengths after the first start, 0.6 after the restart";
}

TEST_F(AudioSourceTest, VolumeAndMuteReachThePlayingVoiceWithoutStoppingIt) {
    AudioSource* source =
        MakeSource("engine", R"("playOnAwake": false, "loop": true, "volume": 0.5)");
    source->Play();
    ASSERT_EQ(device->playing().size(), 1u);
    const int voice = device->playing().begin()->first;
    EXPECT_FLOAT_EQ(device->playing().at(voice).volume, 0.5f);

    struct Step {
        float volume;
        bool mute;
        float heard;
    };
    // The expected volume is clamped to the range 0 to 1, so 3 is heard as 1 and -1 as 0, while
    // mute gives 0 whatever the volume.
    for (Step step : {Step{0, false, 0}, Step{1, false, 1}, Step{1, true, 0}, Step{3, false, 1},
                      Step{-1, false, 0}}) {
        source->volume = step.volume;
        source->mute = step.mute;
        // The fields are set directly, and the voice is examined after one frame has carried them
        // to the device.
        Frames(1);
        // Looks for the original voice number, so stopping and restarting the sound at the new
        // volume would not pass.
        ASSERT_EQ(device->playing().count(voice), 1u)
            << "volume " << step.volume << " mute " << step.mute;
        EXPECT_FLOAT_EQ(device->playing().at(voice).volume, step.heard)
            << "volume " << step.volume << " mute " << step.mute;
        EXPECT_TRUE(source->isPlaying());
    }
}

TEST_F(AudioSourceTest, PlayOnAwakeFollowsTheObjectsActivation) {
    // Passing `extra` replaces the default argument, so the JSON does not mention playOnAwake and
    // the component's own default applies.
    AudioSource* source = MakeSource("engine", R"("loop": true)");
    EXPECT_TRUE(source->isPlaying()) << "playOnAwake is on unless the content says otherwise";
    EXPECT_EQ(device->playing().size(), 1u);

    source->gameObject()->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(device->playing().empty());

    source->gameObject()->SetActive(true);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(device->playing().size(), 1u);
    // One start came from creation and one from reactivation; deactivating in between must not
    // have resumed the first voice.
    EXPECT_EQ(device->playCount(), 2);
}

TEST_F(AudioSourceTest, AVoiceOfAnEarlierDeviceIsLeftAlone) {
    AudioSource* before = MakeSource("engine", R"("playOnAwake": false, "loop": true)");
    before->Play();

    auto owned = std::make_unique<NullAudioDevice>();
    NullAudioDevice* next = owned.get();
    Audio::SetDevice(std::move(owned));
    EXPECT_FALSE(before->isPlaying()) << "the device it played on is gone";

    AudioSource* after = MakeSource("coin");
    after->Play();
    ASSERT_EQ(next->playing().size(), 1u);
    // This is the number the first device gave its first voice too. Without the clash, the checks
    // below could pass even if the old source did reach into the new device.
    ASSERT_EQ(next->playing().begin()->first, 1) << "the new device numbers voices from 1 again";
    before->Stop();
    // A source that still trusted its old number would silence the coin on the next frame; the
    // volume check at the end would then see 0 and not 1.
    before->volume = 0;
    Frames(1);
    EXPECT_EQ(next->playing().size(), 1u)
        << "stopping the old voice must not stop the new device's voice 1";
    EXPECT_FLOAT_EQ(next->playing().begin()->second.volume, 1.0f);
}

struct FallbackCase {
    const char* name;
    const char* driver;
    const char* diskFile;  // for the disk driver
};
void PrintTo(const FallbackCase& c, std::ostream* os) { *os << c.name; }

class AudioDeviceFallback : public AudioSourceTest,
                            public ::testing::WithParamInterface<FallbackCase> {};

TEST_P(AudioDeviceFallback, AFailedOpenLogsOnceAndGoesOnSilent) {
    const FallbackCase c = GetParam();
    // Both variables must be set before Start, since SDL reads them while it opens the device.
    ScopedEnv driver("SDL_AUDIODRIVER", c.driver);
    ScopedEnv file("SDL_DISKAUDIOFILE", c.diskFile);
    // Drops what the fixture's setup may have logged, so the count below covers only the failed
    // start and what follows.
    log->Clear();

    AudioDevice& started = Audio::Start(std::make_unique<SdlAudioDevice>());
    EXPECT_STREQ(started.Name(), "null");
    EXPECT_EQ(&started, &Audio::Device());
    ASSERT_EQ(log->lines.size(), 1u);
    // rfind with position 0 can only match at the very beginning, so this is a test for the
    // prefix.
    EXPECT_EQ(log->lines[0].rfind("Audio is off: ", 0), 0u) << log->lines[0];
    EXPECT_GT(log->lines[0].size(), std::string("Audio is off: ").size()) << "the reason is given";

    AudioSource* source = MakeSource("coin");
    source->Play();
    EXPECT_TRUE(source->isPlaying()) << "the game plays on, silently";
    EXPECT_EQ(log->lines.size(), 1u);
}

// The two cases fail at different points: the first names a driver that SDL does not have, the
// second a real driver whose output file lies in a directory that does not exist.
INSTANTIATE_TEST_SUITE_P(Audio, AudioDeviceFallback,
                         ::testing::Values(FallbackCase{"UnknownDriver", "no-such-driver", ""},
                                           FallbackCase{"OutputCannotOpen", "disk",
                                                        "/nonexistent-barbershop-dir/out.raw"}),
                         [](const ::testing::TestParamInfo<FallbackCase>& info) {
                             return std::string(info.param.name);
                         });

// The real mixer, on SDL's headless drivers.
class AudioSdlDevice : public ::testing::Test {
protected:
    // Runs even when an ASSERT leaves the test early, so no SDL device stays open for the next
    // test.
    void TearDown() override { Audio::Shutdown(); }
};

TEST_F(AudioSdlDevice, VoicesPlayOnTheMixerUntilTheyEndOrStop) {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    AudioDevice& device = Audio::Start(std::make_unique<SdlAudioDevice>());
    ASSERT_STREQ(device.Name(), "sdl");

    const int loop = device.Play("engine", 0.5f, true);
    const int once = device.Play("pickup", 1.0f, false);
    ASSERT_GT(loop, 0);
    ASSERT_GT(once, 0);
    EXPECT_NE(loop, once);
    EXPECT_TRUE(device.IsPlaying(loop));
    EXPECT_TRUE(WaitUntil([&] { return !device.IsPlaying(once); })) << "a one-shot ends by itself";
    EXPECT_TRUE(device.IsPlaying(loop));

    device.Stop(loop);
    EXPECT_FALSE(device.IsPlaying(loop));
    const int next = device.Play("coin", 1.0f, false);
    EXPECT_TRUE(device.IsPlaying(next));
    // The loop's number is stopped a second time, now that its mixer channel is free for the coin
    // to use. The device must tell voices apart by number and not by channel.
    device.Stop(loop);
    EXPECT_TRUE(device.IsPlaying(next))
        << "a stale voice number does not stop the channel's new voice";
}

TEST_F(AudioSdlDevice, DiskDriverReceivesTheClipsSamples) {
    TempDir dir;
    const std::string output = dir / "mix.raw";
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", output);
    AudioDevice& device = Audio::Start(std::make_unique<SdlAudioDevice>());
    ASSERT_STREQ(device.Name(), "sdl");

    const int voice = device.Play("coin", 1.0f, false);
    ASSERT_GT(voice, 0);
    ASSERT_TRUE(WaitUntil([&] { return !device.IsPlaying(voice); }));
    // Closes the device before the file is read, so the output is complete.
    Audio::Shutdown();

    // The mixer's output is native float, as the device was opened.
    std::ifstream in(output, std::ios::binary);
    // The extra parentheses round the first argument keep this from being parsed as a function
    // declaration.
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GE(bytes.size(), sizeof(float));
    float peak = 0;
    // The bound leaves out an incomplete float at the end of the file.
    for (size_t i = 0; i + sizeof(float) <= bytes.size(); i += sizeof(float)) {
        float sample;
        // Copying the bytes avoids reading a float through a char pointer, which would break the
        // alignment and aliasing rules.
        std::memcpy(&sample, bytes.data() + i, sizeof sample);
        peak = std::max(peak, std::abs(sample));
    }
    // The declared peak as a fraction of full scale, for example -6 dB as about 0.501. At volume 1
    // and with nothing else playing, the mixer should pass it on unchanged.
    const double coinPeak =
        std::pow(10.0, AudioClips::All()[AudioClips::SoundOf("coin")].peakDb / 20);
    EXPECT_NEAR(peak, coinPeak, 0.01) << bytes.size() << " bytes written";
}

}  // namespace
