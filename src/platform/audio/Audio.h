#pragma once
// The audio device the game plays through, picked by the app at start (SDL2_mixer with a window,
// the null device headless and in tests). Until one is started it is the null device. The device
// belongs to the run (RunState): the engine's end shuts it down.

#include <cstdint>
#include <memory>

class AudioDevice;

class Audio {
public:
    static AudioDevice& Device();
    // Opens `device` and makes it the device. One that cannot open writes the single log
    // line "Audio is off: <reason>" and the null device is used: the game goes on silent.
    static AudioDevice& Start(std::unique_ptr<AudioDevice> device);
    // Puts an opened device in use; the previous one is shut down. Null gives the null device.
    static void SetDevice(std::unique_ptr<AudioDevice> device);
    // Shuts the device down and goes back to the null device (end of a run, end of a test).
    static void Shutdown();
    // Changes with every device put in use, so a source can tell its voice belongs to an
    // earlier device.
    static uint64_t DeviceSerial();
};
