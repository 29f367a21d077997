/*
 * Holds one drawing surface size for the process and raises a side below one pixel to 1.
 */
#include "platform/core/Screen.h"

#include <algorithm>

namespace {
int screenWidth = Screen::kDefaultWidth;
int screenHeight = Screen::kDefaultHeight;
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
void Screen::SetSize(int width, int height) {
    screenWidth = std::max(1, width);
    screenHeight = std::max(1, height);
}
