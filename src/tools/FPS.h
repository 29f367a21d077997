#pragma once
// The frame-rate counter of a --dev run: a UI text that shows the frames per second of real
// time, refreshed every `updateTimeT` seconds.

#include "platform/core/Behaviour.h"
#include "platform/core/Ref.h"

class Text;
template <class C>
class FieldTableBuilder;

class FPS final : public Behaviour {
public:
    Ref<Text> fpsText;
    bool isShowFPS = true;
    float updateTimeT = 0.5f;  // seconds of unscaled time between refreshes

    static void Reflect(FieldTableBuilder<FPS>& fields);

    // Counts only while `fpsText` is set and `isShowFPS` holds; the first counted frame already
    // shows a value.
    void Update() override;

private:
    // Counts on unscaled time, so a paused game still shows its drawing rate.
    void ShowFps();

    int framesCount = 0;
    float accumTime = 0;
    float leftTime = 0;
};
