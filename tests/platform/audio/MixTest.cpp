// The mix through the real SDL device on SDL's disk driver: a minute of the shop's sound, the
// music throughout, every event alone, then bursts of ten at once over the station loops, then
// the gate held up to its fanfare. The disk driver's file is the clock: an event's samples can
// only start after what was written when it was played.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/Audio.h"
#include "platform/audio/AudioClips.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/PeakLimiter.h"
#include "platform/backends/sdl/SdlAudioDevice.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

namespace {

constexpr size_t kRate = AudioClips::kSampleRate;
constexpr size_t kChannels = 2;
// How late after the file's length a sound played now can start: the mixer's next buffer, the
// one it may already have mixed, the file's write buffer and the limiter's lookahead.
constexpr size_t kLatency = 4096;

struct Cue {
    std::vector<std::string> clips;
    double at;        // seconds into the schedule
    double hold = 0;  // a loop plays this long, then stops
};

// What became of a cue: frames in the file when it was played (just before and just after) and
// when it was stopped.
struct Played {
    size_t before = 0, after = 0, stopped = 0;
    std::vector<int> voices;
};

size_t ClipFrames(const std::string& clip) {
    return static_cast<size_t>(std::lround(AudioClips::Length(clip) * kRate));
}

// The clip's energy as the mixer puts it out: 16-bit samples as floats, on both channels.
double ClipEnergy(const std::string& clip) {
    double energy = 0;
    for (int16_t sample : AudioClips::Synthesise(AudioClips::SoundOf(clip)))
        energy += kChannels * std::pow(sample / 32768.0, 2);
    return energy;
}

std::vector<Cue> Schedule() {
    std::vector<Cue> cues;
    std::vector<std::string> oneShots;
    double at = 1;
    for (const AudioClips::Clip& clip : AudioClips::All()) {
        if (clip.name == "music") continue;
        if (clip.loops) {
            cues.push_back({{clip.name}, at, 4});
            at += 4.8;
        } else {
            cues.push_back({{clip.name}, at});
            oneShots.push_back(clip.name);
            at += clip.length + 0.6;
        }
    }
    cues.push_back({{"scissors"}, at, 15});
    cues.push_back({{"water"}, at + 0.1, 15});
    for (int burst = 0; burst < 5; ++burst) {
        Cue ten{{}, at + 0.5 + 3 * burst};
        for (size_t i = 0; i < 10; ++i)
            ten.clips.push_back(oneShots[(burst * 10 + i) % oneShots.size()]);
        cues.push_back(ten);
    }
    at += 16;
    for (int step = 0; step < 8; ++step)
        cues.push_back({{"gate_tick_" + std::to_string(step)}, at + 0.25 * step});
    cues.push_back({{"fanfare"}, at + 2.1});
    return cues;
}

class MixThroughTheDiskDriver : public ::testing::Test {
protected:
    void TearDown() override { Audio::Shutdown(); }

    size_t Written() const {
        std::error_code missing;
        const auto bytes = std::filesystem::file_size(output, missing);
        return missing ? 0 : static_cast<size_t>(bytes) / (sizeof(float) * kChannels);
    }

    // Waits until the file holds `frame` frames; false when the driver stopped writing.
    bool WaitFor(size_t frame) const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (Written() < frame) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return true;
    }

    std::vector<float> ReadOutput() const {
        std::ifstream in(output, std::ios::binary);
        std::vector<float> samples(Written() * kChannels);
        in.read(reinterpret_cast<char*>(samples.data()),
                static_cast<std::streamsize>(samples.size() * sizeof(float)));
        return samples;
    }

    TempDir dir;
    std::string output = dir / "mix.raw";
};

// The first frame from `from` on where the output is the music's start.
size_t MusicStart(const std::vector<float>& out, const std::vector<float>& music, size_t from) {
    for (size_t frame = from; frame + 256 < out.size() / kChannels; ++frame) {
        bool matches = true;
        for (size_t i = 0; i < 256 && matches; ++i)
            matches = std::abs(out[(frame + i) * kChannels] - music[i]) < 1e-6f;
        if (matches) return frame;
    }
    return out.size();
}

TEST_F(MixThroughTheDiskDriver, AMinuteOfTheShopNeverClipsAndEveryEventIsHeard) {
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", output);
    // The driver waits this many milliseconds a buffer instead of the buffer's own length, so
    // the minute takes a few seconds.
    ScopedEnv delay("SDL_DISKAUDIODELAY", "1");
    AudioDevice& device = Audio::Start(std::make_unique<SdlAudioDevice>());
    ASSERT_STREQ(device.Name(), "sdl");

    const size_t zero = Written();
    ASSERT_GT(device.Play("music", 1, true), 0);
    const std::vector<Cue> cues = Schedule();
    // The timeline: each cue's start and each held loop's stop, in time order.
    struct Moment {
        double at;
        size_t cue;
        bool stop;
    };
    std::vector<Moment> moments;
    for (size_t i = 0; i < cues.size(); ++i) {
        moments.push_back({cues[i].at, i, false});
        if (cues[i].hold > 0) moments.push_back({cues[i].at + cues[i].hold, i, true});
    }
    std::stable_sort(moments.begin(), moments.end(),
                     [](const Moment& a, const Moment& b) { return a.at < b.at; });
    std::vector<Played> played(cues.size());
    for (const Moment& moment : moments) {
        ASSERT_TRUE(WaitFor(zero + static_cast<size_t>(moment.at * kRate)));
        const Cue& cue = cues[moment.cue];
        Played& p = played[moment.cue];
        if (moment.stop) {
            for (int voice : p.voices) device.Stop(voice);
            p.stopped = Written();
            continue;
        }
        p.before = Written();
        for (const std::string& clip : cue.clips) {
            p.voices.push_back(device.Play(clip, 1, cue.hold > 0));
            ASSERT_GT(p.voices.back(), 0) << clip;
        }
        p.after = Written();
    }
    ASSERT_TRUE(WaitFor(zero + 60 * kRate));
    Audio::Shutdown();
    const std::vector<float> out = ReadOutput();

    float loudest = 0;
    for (float sample : out) loudest = std::max(loudest, std::abs(sample));
    RecordProperty("peak_dbfs", std::to_string(20 * std::log10(loudest)));
    EXPECT_LE(loudest, PeakLimiter::kCeiling) << "the limiter's ceiling holds";
    EXPECT_LT(loudest, 1.0f) << "never at full scale";

    // Take the music away, and what is left is the events alone.
    std::vector<float> music;
    for (int16_t sample : AudioClips::Synthesise(AudioClips::SoundOf("music")))
        music.push_back(sample / 32768.0f);
    const size_t musicStart = MusicStart(out, music, zero);
    ASSERT_LT(musicStart, zero + 4 * kLatency) << "the music is in the output";
    auto eventsAlone = [&](size_t frame, size_t channel) {
        return out[frame * kChannels + channel] - music[(frame - musicStart) % music.size()];
    };
    auto eventEnergy = [&](size_t from, size_t to) {
        double energy = 0;
        for (size_t frame = std::max(from, musicStart);
             frame < std::min(to, out.size() / kChannels); ++frame) {
            for (size_t c = 0; c < kChannels; ++c) energy += std::pow(eventsAlone(frame, c), 2);
        }
        return energy;
    };
    auto largestStep = [&](size_t from, size_t to) {
        float largest = 0;
        for (size_t frame = std::max(from, musicStart + 1);
             frame < std::min(to, out.size() / kChannels); ++frame) {
            largest =
                std::max(largest, std::abs(eventsAlone(frame, 0) - eventsAlone(frame - 1, 0)));
        }
        return largest;
    };

    size_t quietFrom = musicStart;  // where the events before have ended
    for (size_t i = 0; i < cues.size(); ++i) {
        const Cue& cue = cues[i];
        const Played& p = played[i];
        size_t longest = 0;
        double expected = 0;
        for (const std::string& clip : cue.clips) {
            longest = std::max(longest, ClipFrames(clip));
            expected += ClipEnergy(clip);
        }
        const std::string name = cue.clips.size() == 1 ? cue.clips[0] : "a burst of ten";
        const bool loop = cue.hold > 0;
        const size_t end = loop ? p.stopped + kLatency : p.after + kLatency + longest;
        const double heard = eventEnergy(p.before, end);
        if (loop) {
            const double perFrame = expected / static_cast<double>(ClipFrames(cue.clips[0]));
            EXPECT_GT(heard, 0.5 * perFrame * static_cast<double>(p.stopped - p.after))
                << name << " loops while it is held";
            EXPECT_LE(largestStep(p.stopped, p.stopped + kLatency),
                      1.1f * largestStep(p.after, p.stopped))
                << name << " stops without a click";
        } else if (cue.clips.size() == 1 && quietFrom <= p.before) {
            EXPECT_NEAR(heard / expected, 1, 0.05) << name << " plays whole, in its time";
        } else {
            EXPECT_GT(heard, 0.1 * expected) << name << " at " << cue.at << " s";
        }
        if (quietFrom <= p.before) {
            EXPECT_LT(eventEnergy(quietFrom, p.before), 1e-6 * expected)
                << "nothing but the music before " << name;
        }
        quietFrom = std::max(quietFrom, end);
    }
}

}  // namespace
