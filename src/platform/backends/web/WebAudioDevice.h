#pragma once
// The sound device of the browser build, on the page's Web Audio: the game's clips become audio
// buffers one between each two frames from the page's first drawn frame on (a loop asked for
// before its clip is made waits for it; a one-shot is dropped), each voice is a buffer source with
// a gain of its own, and the mix passes through a master gain, a compressor set as a limiter at the
// desktop's ceiling and a last soft ceiling under full scale, so that it never clips, on its way to
// the speakers. The page's side (the context, the buffers, the voices by number, `output` the last
// node of the mix) lives in Module.webAudio while the device is open.
//
// The browser keeps the context suspended until the page is first tapped, clicked or typed on:
// a loop asked for before then waits and starts with that gesture, a one-shot is dropped (Play
// returns 0), since it belongs to a moment that has passed by the time it could be heard. The
// same holds while the page is hidden. From the gesture on, one-shots play, the gesture's own
// included, a few frames late while the context starts.

#include <cstddef>
#include <string>

#include "platform/audio/AudioDevice.h"

class WebAudioDevice final : public AudioDevice {
public:
    WebAudioDevice() = default;
    ~WebAudioDevice() override;
    WebAudioDevice(const WebAudioDevice&) = delete;
    WebAudioDevice& operator=(const WebAudioDevice&) = delete;

    // Makes the context; fails only where the browser has no Web Audio. The clips (0.15 to 0.3 s
    // in Chromium, on the page's one thread) are made after the first frame.
    std::string Open() override;
    int Play(const std::string& clip, float volume, bool loop) override;
    void SetVolume(int voice, float volume) override;
    void Stop(int voice) override;
    bool IsPlaying(int voice) const override;
    void Shutdown() override;
    const char* Name() const override { return "web"; }

    // For the page's visibilitychange: while it is hidden the game pauses, and its sound fades
    // out and the context is suspended; shown again, the sound comes back where it was. Either
    // does nothing while no device is open.
    static void PageHidden();
    static void PageShown();
    // The page's first frame is on the screen: the clips are made from now on.
    static void FirstFrameDrawn();

private:
    // As many voices as the desktop's mixer has channels; past that Play returns 0.
    static constexpr int kMostVoices = 64;

    void MakeClipsSoon();
    static void MakeNextClip(void*);

    static inline WebAudioDevice* opened = nullptr;  // the one whose clips are being made
    static inline bool firstFrameDrawn = false;
    bool open = false;
    size_t clipsMade = 0;
    int nextVoice = 1;
};
