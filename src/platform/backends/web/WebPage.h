#pragma once
// What the game tells the page it runs in.

#include <string>

class WebPage {
public:
    // The game cannot run: the problem goes to the log and, where the page shows such things
    // (Module.showFatal), to the player.
    static void ShowFatal(const std::string& problem);
    // The first frame is drawn: the page takes its loading screen away (Module.onFirstFrame).
    static void FirstFrameDrawn();
};
