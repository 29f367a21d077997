#pragma once
// The buzz play asks for by haptic kind (the numbers of HapticTypes), for code beneath the
// feedback managers: the vibrator manager of the run plays it while its gate is on, and a run
// without one stays still.

class Haptics {
public:
    static void Trigger(int level);
    // Who plays the run's buzzes (RunState); null for nobody.
    static void SetPlayer(void (*play)(int level));
};
