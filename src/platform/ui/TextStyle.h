#pragma once
// How a text is drawn besides its colour, shared by the canvases' texts and Text3D: its typeface,
// and an outline that keeps it readable whatever lies behind it.

#include <glm/glm.hpp>
#include <span>

struct EnumEntry;
template <class C>
class FieldTableBuilder;

// "default": DejaVu Sans, bold when the text asks; "rounded": the game's rounded face, for titles
// and figures (one weight, bold).
enum class TextFont { Default, Rounded };

std::span<const EnumEntry> EnumEntries(TextFont);

// The three faces the renderer bakes.
enum class TextFace { Regular, Bold, Rounded };

constexpr TextFace FaceOf(TextFont font, bool bold) {
    if (font == TextFont::Rounded) return TextFace::Rounded;
    return bold ? TextFace::Bold : TextFace::Regular;
}

struct TextOutline {
    glm::vec4 color{0.0f, 0.0f, 0.0f, 1.0f};
    // In the text's own units, as its font size is; 0 draws none. Drawn at most an eighth of the
    // font size wide.
    float width = 0;

    bool drawn() const { return width > 0 && color.a > 0; }

    static void Reflect(FieldTableBuilder<TextOutline>& fields);
};
