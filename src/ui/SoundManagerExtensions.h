#pragma once
// Small helpers on audio sources.

class AudioSource;

class SoundManagerExtensions {
public:
    // Sets the loop flag and starts the source (from the beginning if it is playing).
    static void PlayBySwitch(AudioSource& source, bool isLoop);
};
