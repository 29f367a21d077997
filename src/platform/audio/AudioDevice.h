#pragma once
// Where sounds go: a back-end that plays clips on voices. Audio::Device() is the one in use.

#include <string>

class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Empty when the device is ready, otherwise why it is not.
    virtual std::string Open() = 0;
    // Starts `clip` from its beginning at `volume` 0..1, once or looping. Returns the voice, a
    // number above 0 that the device never reuses, or 0 when nothing could start.
    virtual int Play(const std::string& clip, float volume, bool loop) = 0;
    virtual void SetVolume(int voice, float volume) = 0;
    // A voice that already ended, or 0, is ignored.
    virtual void Stop(int voice) = 0;
    virtual bool IsPlaying(int voice) const = 0;
    // Stops every voice and releases the device; it may be opened again.
    virtual void Shutdown() = 0;
    // "sdl", "null": for the log and for tests.
    virtual const char* Name() const = 0;
};
