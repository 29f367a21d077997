#include "platform/audio/Audio.h"

#include <string>
#include <utility>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/core/Log.h"
#include "platform/core/RunState.h"

namespace {
// The device of the run; the run's end lets go of the sound hardware.
struct AudioState final : FrameService {
    std::unique_ptr<AudioDevice> device = std::make_unique<NullAudioDevice>();
    uint64_t serial = 1;

    ~AudioState() override { device->Shutdown(); }
};

AudioState& State() { return RunState<AudioState>(); }
}  // namespace

AudioDevice& Audio::Device() { return *State().device; }

AudioDevice& Audio::Start(std::unique_ptr<AudioDevice> device) {
    // The old device lets go of the sound hardware before the new one asks for it.
    Shutdown();
    if (!device) return Device();
    const std::string failure = device->Open();
    if (!failure.empty()) {
        Log::Write("Audio is off: " + failure);
        device = nullptr;
    }
    SetDevice(std::move(device));
    return Device();
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
    AudioState& state = State();
    state.device->Shutdown();
    state.device = device ? std::move(device) : std::make_unique<NullAudioDevice>();
    ++state.serial;
}

void Audio::Shutdown() { SetDevice(nullptr); }

uint64_t Audio::DeviceSerial() { return State().serial; }
