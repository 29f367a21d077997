#pragma once
// How the settings panel comes and goes: a dim cover over the whole screen, with the panel at its
// centre, grows and fades in, and shrinks and fades out again, on unscaled time so that it also
// moves while the shop is paused. The cover follows the screen's size, and the panel shrinks to
// stay whole on a screen too small for it.

#include <vector>

#include "platform/core/Ref.h"

class Graphic;
class Image;
class RectTransform;

class SettingsPopup {
public:
    static constexpr float kSeconds = 0.2f;

    SettingsPopup() = default;
    // `cover` is the dim screen, with every graphic of the panel beneath it; `panel` is the panel
    // at its centre. The popup starts closed: the cover's object inactive.
    SettingsPopup(Image& cover, RectTransform& panel);

    // Either may come while the popup is still on its way the other way; it turns back from where
    // it is. A closing popup takes no more taps: they reach what lies beneath it at once.
    void Open();
    void Close();

    // The cover fills the screen and the panel stays inside it. While the popup shows, once a
    // frame: the screen's size may change at any frame.
    void Fit();

private:
    struct Part {
        Ref<Graphic> graphic;
        float alpha = 1;  // as the content sets it, when fully shown
        bool catchesTaps = true;
    };

    void CatchTaps(bool catching);
    void TweenTo(float target);
    // 0: gone, 1: fully shown.
    void Show(float amount);

    Ref<Image> cover;
    Ref<RectTransform> panel;
    std::vector<Part> parts;
    float shown = 0;
    float fitScale = 1;    // the panel's scale when fully shown
    bool opening = false;  // open or on its way in
};
