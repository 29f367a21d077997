#pragma once
// The size of the drawing surface in pixels; the window back-end keeps it current, headless
// runs use the portrait default.

class Screen {
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    static int width();
    static int height();
    static void SetSize(int width, int height);
};
