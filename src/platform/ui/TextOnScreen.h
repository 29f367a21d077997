#pragma once
// How tall a text's font is drawn on the screen, in pixels: the height of its font size (ascent
// to descent) where its object stands. A world text is measured through the main camera; a text
// of a screen canvas by its canvas's scale. 0 without a main camera for a world text.

class Text;
class Text3D;

float FontPixels(const Text& text);
float FontPixels(const Text3D& text);
