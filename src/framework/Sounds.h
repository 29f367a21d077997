#pragma once
// The sounds play asks for, for code beneath the feedback managers: the audio manager of the run
// plays them under the sound switch, and a run without one stays silent.

#include <string>

class AudioSource;
class Behaviour;

class Sounds {
public:
    // Who plays the run's sounds: the audio manager.
    class Player {
    public:
        // A one-shot of the manager's own sources, by name (NameCode's sound names).
        virtual void PlayEffect(const std::string& name) = 0;
        // A source of the shop (a station's service loop), played at its level under the switch.
        virtual void PlaySource(AudioSource& source) = 0;

    protected:
        ~Player() = default;
    };

    static void Play(const std::string& name);
    // Stopping needs no player: AudioSource::Stop.
    static void Play(AudioSource& source);
    // `owner` is the behaviour that is `player`; the slot empties when it is destroyed.
    static void SetPlayer(Player& player, Behaviour& owner);
};
