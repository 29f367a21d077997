// What the shop sounds like through a minute of real play: every event the player causes or
// waits for plays its sound through the run's audio device, the music loops under the effects,
// and with the sound switched off nothing is heard.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "customers/CustomerController.h"
#include "economy/GameManager.h"
#include "economy/NextLevel.h"
#include "framework/NameCode.h"
#include "levels/LevelManager.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/ui/RectTransform.h"
#include "stations/Barber_Pos.h"
#include "support/ShopFixture.h"

namespace {

// Keeps every voice ever asked for, in order, and which were stopped.
class RecordingAudioDevice final : public AudioDevice {
public:
    // One request as it was made. `volume` is the starting level and is not updated by later
    // calls.
    struct Played {
        std::string clip;
        float volume;
        bool loop;
        int voice;
    };
    std::vector<Played> played;
    std::set<int> stopped;

    std::string Open() override { return {}; }
    int Play(const std::string& clip, float volume, bool loop) override {
        // The size is read before the entry is added, so voices run 1, 2, 3 and so on. Entries are
        // never removed, which keeps each number unique.
        played.push_back({clip, volume, loop, static_cast<int>(played.size()) + 1});
        return played.back().voice;
    }
    // Later changes of volume are dropped, so the tests judge a sound by the level it started at.
    void SetVolume(int, float) override {}
    void Stop(int voice) override { stopped.insert(voice); }
    // Clips have no length here: a voice counts as playing until it is stopped, one-shots
    // included.
    bool IsPlaying(int voice) const override { return !stopped.contains(voice); }
    void Shutdown() override {}
    const char* Name() const override { return "recording"; }
};

class SoundEvents : public ShopFixture {
protected:
    // The first step of the shop with a second slot and the gate shown, the sound as `sound`
    // (1 on, 0 off).
    void StartShop(int sound) {
        // Written and closed before Start, so the game finds the unlocked steps and the sound
        // switch already set.
        auto store = SqliteSettingsStore::Open(data.path);
        for (const char* key : {"Level01WaitArea02", "Level01Gate"}) store->SetInt(key, 1);
        store->SetInt(NameCode::PreSound, sound);
        store.reset();
        Start();
        Frames(2);
        // The music begins during Start, on the device the run opened itself, so its voices have
        // to be copied from there before that device is replaced.
        const auto* started = dynamic_cast<const NullAudioDevice*>(&Audio::Device());
        ASSERT_NE(started, nullptr) << "a headless run plays on the null device";
        for (const auto& [voice, playing] : started->playing())
            if (playing.clip == NameCode::SoundMusic) music.push_back(playing);
        auto device = std::make_unique<RecordingAudioDevice>();
        // The plain pointer is taken before ownership moves to Audio, and it is good only while
        // Audio keeps this device.
        recording = device.get();
        Audio::SetDevice(std::move(device));
    }

    void TapOnCanvas(const std::string& path) {
        Tap(Object(path)->GetComponent<RectTransform>()->ScreenRect().center());
    }
    // The account changes only by differences, so the gap is passed on: with 40 in it, a wanted
    // 150 adds 110.
    void SetMoney(int amount) {
        GameManager& game = *GameManager::Instance();
        game.UpdateMoney(amount - game.Money());
    }
    // The first free station whose fit to `kind` equals `matching`; false therefore asks for a
    // chair of the wrong kind. Null when there is none.
    Barber_Pos* OpenStation(bool matching, BarberKind kind) {
        for (Barber_Pos* station : engine().scene.FindObjectsOfType<Barber_Pos>())
            if (!station->IsBusy() && station->isMatching(kind) == matching) return station;
        return nullptr;
    }
    CustomerController* Waiting() {
        for (CustomerController* customer : Customers())
            if (customer->CanBeServed()) return customer;
        return nullptr;
    }

    // About a minute of play that makes every event of the shop happen once at least.
    void PlayAMinute() {
        // The first tap opens the panel and the second closes it, leaving the shop uncovered for
        // the taps that follow. These are the two clicks the test counts.
        TapOnCanvas("Canvas/SettingBtn");
        TapOnCanvas("Canvas/SettingBtn");
        // The pad opens a women's chair beside the men's.
        SetMoney(150);
        TapWorld(Object("Level01/UnLock01")->transform()->position() + glm::vec3(0, 0.2f, 0));

        ASSERT_TRUE(RunUntil([&] { return Waiting() != nullptr; }, 12));
        CustomerController* served = Waiting();
        TapCustomer(*served);
        // Both chairs are picked before either is tapped, so the result of the first tap cannot
        // influence the choice.
        Barber_Pos* wrong = OpenStation(false, served->m_BarberKind);
        Barber_Pos* right = OpenStation(true, served->m_BarberKind);
        ASSERT_TRUE(wrong && right) << "two kinds of chair are open";
        // The wrong chair comes first: the customer has to stay selected after the refusal for the
        // next tap to seat it.
        TapStation(*wrong);
        TapStation(*right);
        ASSERT_EQ(served->customerState, CustomerController::CustomerState::BarBering);
        // Copied as text now, because the level changes before the test reads it. It stays empty
        // for a station without a service sound.
        serviceSound = right->m_ServiceSound ? right->m_ServiceSound->clip : "";
        ASSERT_TRUE(RunUntil([&] { return !served->OwesPayment(); }, 20)) << "served and paid";
        RunFor(1);  // the money lands

        // The others are left to wait until one gives up.
        ASSERT_TRUE(RunUntil(
            [&] {
                return std::ranges::any_of(Customers(), [](const CustomerController* customer) {
                    return customer->customerState == CustomerController::CustomerState::Leave;
                });
            },
            30));

        // Money enough for the gate, then one unbroken hold of 4 s, so that all its ticks belong
        // to a single run.
        SetMoney(1000);
        HoldWorld(Object("Level01/Gate")->transform()->position() + glm::vec3(0, 1.5f, 0), 4);
    }

    int Count(const std::string& clip) const {
        return static_cast<int>(
            std::ranges::count(recording->played, clip, &RecordingAudioDevice::Played::clip));
    }
    // The clips of the ticks are a common prefix followed by a number. Cutting the prefix off
    // leaves the step, so a rest of "3" gives 3, in the order played.
    std::vector<int> GateTickSteps() const {
        std::vector<int> steps;
        for (const auto& play : recording->played)
            if (play.clip.starts_with(NameCode::SoundGateTick))
                steps.push_back(std::stoi(play.clip.substr(NameCode::SoundGateTick.size())));
        return steps;
    }

    // Copies of the music voices found on the first device; the recording never sees them start.
    std::vector<NullAudioDevice::Voice> music;
    RecordingAudioDevice* recording = nullptr;
    std::string serviceSound;
};

TEST_F(SoundEvents, EveryEventOfAMinuteOfPlayIsHeardAndTheMusicLoopsUnderIt) {
    StartShop(1);
    // Also ends the test if StartShop gave up early, since a failed assertion there leaves only
    // that function and `recording` would still be null.
    ASSERT_EQ(music.size(), 1u) << "the music starts with the shop";
    EXPECT_TRUE(music.front().loop);
    EXPECT_GT(music.front().volume, 0.0f);
    EXPECT_LT(music.front().volume, 0.5f) << "under the effects, which play at 1";

    PlayAMinute();
    ASSERT_EQ(LevelManager::Instance()->LevelNum(), 2) << "the gate was paid";

    // At least once, not an exact number, as how often most of these sound depends on how the play
    // goes.
    for (const std::string& clip :
         {NameCode::SoundButton, NameCode::SoundSelect, NameCode::SoundWrong, NameCode::SoundRight,
          NameCode::SoundPay, NameCode::SoundCoin, NameCode::SoundAngry, NameCode::SoundLeave,
          NameCode::SoundUnlock, NameCode::SoundFanfare})
        EXPECT_GE(Count(clip), 1) << clip << " was never played";
    EXPECT_EQ(Count(NameCode::SoundButton), 2) << "one click per tap on the settings button";

    // Which of the two it is depends on the kind of chair the customer wanted.
    EXPECT_TRUE(serviceSound == NameCode::SoundScissors || serviceSound == NameCode::SoundWater);
    const auto loop =
        std::ranges::find(recording->played, serviceSound, &RecordingAudioDevice::Played::clip);
    ASSERT_NE(loop, recording->played.end()) << "the service loop started";
    EXPECT_TRUE(loop->loop);
    // Looked up by voice, not by clip, so it is this very loop that must have been stopped.
    EXPECT_TRUE(recording->stopped.contains(loop->voice)) << "and stopped when the service ended";

    const std::vector<int> steps = GateTickSteps();
    ASSERT_GE(steps.size(), 5u) << "the gate ticks while it is held";
    // Equal neighbours pass the sorted check, so the comparison of first and last is needed to
    // rule out a pitch that never changes.
    EXPECT_TRUE(std::ranges::is_sorted(steps)) << "never falling during one hold";
    EXPECT_LT(steps.front(), steps.back()) << "rising the longer it is held";
    // Loops may start at any level; a one-shot must start at exactly 1.
    for (const auto& play : recording->played)
        EXPECT_TRUE(play.loop || play.volume == 1.0f) << play.clip << " at full level";
}

TEST_F(SoundEvents, WithTheSoundSwitchedOffNothingIsHeard) {
    StartShop(0);
    ASSERT_EQ(music.size(), 1u) << "started silent, to be heard once the sound is on";
    // The music voice exists but starts at zero, so switching the sound on needs only a change of
    // volume.
    EXPECT_EQ(music.front().volume, 0.0f);

    PlayAMinute();
    ASSERT_EQ(LevelManager::Instance()->LevelNum(), 2);
    // Muting works in two ways: loops still start, at volume 0, while one-shots are not requested
    // from the device at all.
    for (const auto& play : recording->played) {
        EXPECT_TRUE(play.loop) << play.clip << ": no one-shot starts";
        EXPECT_EQ(play.volume, 0.0f) << play.clip;
    }
}

}  // namespace
