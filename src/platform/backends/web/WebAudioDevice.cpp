#include "platform/backends/web/WebAudioDevice.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioClips.h"
#include "platform/audio/PeakLimiter.h"

namespace {
// A stopped voice, and the whole mix when the page hides, fade out over this instead of being
// cut mid-wave, which clicks.
constexpr double kFadeSeconds = 0.01;
}  // namespace

// The context, its limiter and the listeners that unlock it on the page's first gesture. False
// where the browser has no Web Audio.
//
// The compressor holds the mix at the ceiling, but it lifts everything by a makeup gain of its
// own (the Web Audio standard's: its curve's full-range gain, inverted, to the power 0.6) and,
// at its highest ratio, still lets a twentieth of an overload through. So after it the makeup
// is taken back off, and a wave shaper, transparent up to the ceiling, rounds whatever gets past
// off below full scale. The shaper's curve spans twice full scale, halved on the way in.
EM_JS(bool, webaudio_open, (double ceiling, double releaseSeconds), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return false;
    var context;
    try {
        context = new Context();
    } catch (error) {
        return false;
    }
    var master = context.createGain();
    var limiter = context.createDynamicsCompressor();
    var ceilingDb = 20 * Math.log10(ceiling);
    limiter.threshold.value = ceilingDb;
    limiter.knee.value = 0;
    limiter.ratio.value = limiter.ratio.maxValue;
    limiter.attack.value = 0;
    limiter.release.value = releaseSeconds;
    var makeup = Math.pow(10, -0.6 * ceilingDb * (1 - 1 / limiter.ratio.value) / 20);
    var trim = context.createGain();
    trim.gain.value = 0.5 / makeup;
    var shaper = context.createWaveShaper();
    var curve = new Float32Array(4097);
    var room = 0.98 - ceiling;  // what is left up to just under full scale
    for (var i = 0; i < curve.length; ++i) {
        var x = 4 * i / (curve.length - 1) - 2;
        var over = Math.abs(x) - ceiling;
        curve[i] = over <= 0 ? x : Math.sign(x) * (ceiling + room * Math.tanh(over / room));
    }
    shaper.curve = curve;
    master.connect(limiter);
    limiter.connect(trim);
    trim.connect(shaper);
    shaper.connect(context.destination);
    var audio = {
        context : context,
        master : master,
        output : shaper,
        clips : [],
        voices : new Map(),
        waiting : new Map(),  // loops whose clip is not made yet, by voice
        allowed : context.state == "running",
        hidden : false,
        gestures : [ "touchend", "pointerup", "keydown" ]
    };
    // From where the gain is now, which may be partway through an earlier fade.
    audio.fade = function(gain, to, seconds) {
        var now = context.currentTime;
        gain.cancelScheduledValues(now);
        gain.setValueAtTime(gain.value, now);
        gain.linearRampToValueAtTime(to, now + seconds);
    };
    // A gesture the browser does not count as one (Escape, say) leaves the listeners for the
    // next. One that does lets sounds start at once, though the context takes a few frames to
    // run: the tap's own sound then plays as soon as it does.
    audio.unlock = function() {
        var activation = navigator.userActivation;
        if (activation && !activation.isActive) return;
        audio.allowed = true;
        audio.forgetGestures();
        context.resume();
    };
    audio.forgetGestures = function() {
        audio.gestures.forEach(
            function(type) { document.removeEventListener(type, audio.unlock, true); });
    };
    if (!audio.allowed) {
        audio.gestures.forEach(
            function(type) { document.addEventListener(type, audio.unlock, true); });
    }
    audio.start = function(voice, clip, volume, loop) {
        var source = context.createBufferSource();
        source.buffer = audio.clips[clip];
        source.loop = loop;
        var gain = context.createGain();
        gain.gain.value = volume;
        source.connect(gain);
        gain.connect(audio.master);
        source.onended = function() {
            audio.voices.delete(voice);
            source.disconnect();
            gain.disconnect();
        };
        audio.voices.set(voice, {source : source, gain : gain});
        source.start();
    };
    Module.webAudio = audio;
    return true;
});

EM_JS(void, webaudio_add_clip, (const float* samples, int count, int sampleRate), {
    var audio = Module.webAudio;
    var buffer = audio.context.createBuffer(1, count, sampleRate);
    var first = samples >> 2;
    buffer.copyToChannel(HEAPF32.subarray(first, first + count), 0);
    var clip = audio.clips.push(buffer) - 1;
    audio.waiting.forEach(function(loop, voice) {
        if (loop.clip != clip) return;
        audio.waiting.delete(voice);
        audio.start(voice, clip, loop.volume, true);
    });
});

// Voice numbers are never reused, so a voice's end can always forget its number.
EM_JS(bool, webaudio_play, (int voice, int clip, double volume, bool loop, int mostVoices), {
    var audio = Module.webAudio;
    if (!loop && !(audio.allowed && !audio.hidden)) return false;
    if (audio.voices.size + audio.waiting.size >= mostVoices) return false;
    if (!audio.clips[clip]) {
        if (!loop) return false;
        audio.waiting.set(voice, {clip : clip, volume : volume});
        return true;
    }
    audio.start(voice, clip, volume, loop);
    return true;
});

EM_JS(void, webaudio_set_volume, (int voice, double volume), {
    var audio = Module.webAudio;
    var waiting = audio.waiting.get(voice);
    if (waiting) waiting.volume = volume;
    var playing = audio.voices.get(voice);
    if (playing) playing.gain.gain.value = volume;
});

EM_JS(void, webaudio_stop, (int voice, double fadeSeconds), {
    var audio = Module.webAudio;
    if (audio.waiting.delete(voice)) return;
    var playing = audio.voices.get(voice);
    if (!playing) return;
    audio.voices.delete(voice);
    audio.fade(playing.gain.gain, 0, fadeSeconds);
    playing.source.stop(audio.context.currentTime + fadeSeconds);
});

EM_JS(bool, webaudio_is_playing, (int voice), {
    var audio = Module.webAudio;
    return audio.voices.has(voice) || audio.waiting.has(voice);
});

EM_JS(void, webaudio_close, (), {
    var audio = Module.webAudio;
    audio.forgetGestures();
    audio.context.close();
    delete Module.webAudio;
});

// The suspension waits for the fade to play out; a page shown again meanwhile keeps its sound.
EM_JS(void, webaudio_page_hidden, (double fadeSeconds), {
    var audio = Module.webAudio;
    if (!audio || audio.hidden) return;
    audio.hidden = true;
    if (!audio.allowed) return;
    audio.fade(audio.master.gain, 0, fadeSeconds);
    // Twice the fade, in milliseconds: the page's timers are coarse.
    setTimeout(
        function() {
            if (audio.hidden && audio.context.state == "running") audio.context.suspend();
        },
        2000 * fadeSeconds);
});

// A context still waiting for its first gesture would not be allowed to resume.
EM_JS(void, webaudio_page_shown, (double fadeSeconds), {
    var audio = Module.webAudio;
    if (!audio || !audio.hidden) return;
    audio.hidden = false;
    if (!audio.allowed) return;
    audio.context.resume();
    audio.fade(audio.master.gain, 1, fadeSeconds);
});

WebAudioDevice::~WebAudioDevice() { Shutdown(); }

std::string WebAudioDevice::Open() {
    if (open) return {};
    if (!webaudio_open(PeakLimiter::kCeiling, PeakLimiter::kReleaseSeconds))
        return "this browser has no Web Audio";
    open = true;
    clipsMade = 0;
    opened = this;
    if (firstFrameDrawn) MakeClipsSoon();
    return {};
}

void WebAudioDevice::FirstFrameDrawn() {
    firstFrameDrawn = true;
    if (opened) opened->MakeClipsSoon();
}

void WebAudioDevice::MakeClipsSoon() {
    emscripten_async_call(&WebAudioDevice::MakeNextClip, nullptr, 0);
}

// One at a time, each between two frames: AudioClips::SynthesiseAll makes the music on a thread
// the page lacks, and all at once they would hold up the page for 0.15 to 0.3 s.
void WebAudioDevice::MakeNextClip(void*) {
    WebAudioDevice* device = opened;
    if (!device || device->clipsMade >= AudioClips::All().size()) return;
    const std::vector<int16_t> samples = AudioClips::Synthesise(device->clipsMade++);
    std::vector<float> fullScale(samples.size());
    std::transform(samples.begin(), samples.end(), fullScale.begin(),
                   [](int16_t sample) { return sample / 32768.0f; });
    webaudio_add_clip(fullScale.data(), static_cast<int>(fullScale.size()),
                      AudioClips::kSampleRate);
    device->MakeClipsSoon();
}

int WebAudioDevice::Play(const std::string& clip, float volume, bool loop) {
    if (!open) return 0;
    const auto sound = static_cast<int>(AudioClips::SoundOf(clip));
    if (!webaudio_play(nextVoice, sound, std::clamp(volume, 0.0f, 1.0f), loop, kMostVoices))
        return 0;
    return nextVoice++;
}

void WebAudioDevice::SetVolume(int voice, float volume) {
    if (open) webaudio_set_volume(voice, std::clamp(volume, 0.0f, 1.0f));
}

void WebAudioDevice::Stop(int voice) {
    if (open) webaudio_stop(voice, kFadeSeconds);
}

bool WebAudioDevice::IsPlaying(int voice) const { return open && webaudio_is_playing(voice); }

void WebAudioDevice::Shutdown() {
    if (!open) return;
    webaudio_close();
    open = false;
    if (opened == this) opened = nullptr;
}

void WebAudioDevice::PageHidden() { webaudio_page_hidden(kFadeSeconds); }

void WebAudioDevice::PageShown() { webaudio_page_shown(kFadeSeconds); }
