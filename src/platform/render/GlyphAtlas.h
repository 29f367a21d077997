#pragma once
// The glyphs of one font baked into a single-channel atlas (stb_truetype), with a distance field
// around each glyph for outlines, and the layout of a text into glyph quads. Texts of the
// canvases and Text3D share the game's atlases (DejaVu Sans, its bold face and a rounded face),
// made by the renderer at start.
//
// Sizes: a text's font size is the height from its font's ascent to its descent, in whatever
// units the caller lays out in (canvas units, font units of a Text3D); lines follow each other
// by that height plus the font's line gap.

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/TextAnchor.h"

class GlyphAtlas {
public:
    static constexpr uint32_t kFirst = 32;  // space
    static constexpr uint32_t kLast = 255;  // the end of Latin-1
    static constexpr uint32_t kMissing = '?';
    // Pixels of distance field kept round each glyph: an outline up to this wide can be drawn.
    static constexpr int kSpread = 8;

    struct Glyph {
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // in the atlas, v down
        glm::vec2 offset{0.0f};              // top left from the pen, pixels, y down
        glm::vec2 size{0.0f};                // pixels
        float advance = 0;                   // pixels
    };

    // Bakes codepoints kFirst..kLast at `pixelHeight` (ascent to descent) into a square atlas,
    // doubling its side from `startSide` while the glyphs do not all fit. A codepoint the font
    // lacks comes from `fallbackPath`'s font, when one is named and has it. A digit advances at
    // least as far as a zero, so a changing figure hardly moves. False, with error(),
    // when a font cannot be read or the glyphs do not fit even at 4096 pixels.
    bool Load(const std::string& fontPath, float pixelHeight, int startSide = 512,
              const std::string& fallbackPath = {});

    const std::string& error() const { return problem; }
    // Unknown codepoints read as kMissing.
    const Glyph& Get(uint32_t codepoint) const;

    float pixelHeight() const { return bakedHeight; }
    float ascent() const { return fontAscent; }    // pixels above the baseline
    float descent() const { return fontDescent; }  // pixels below it (positive)
    float lineGap() const { return fontLineGap; }
    int side() const { return atlasSide; }
    int growCount() const { return grown; }
    const std::vector<uint8_t>& pixels() const { return bitmap; }  // side × side, rows top-down
    // Beside pixels(): 128 on a glyph's edge, 255 at kSpread pixels inside it or more, 0 at
    // kSpread pixels outside it or more.
    const std::vector<uint8_t>& distances() const { return distanceField; }

private:
    std::vector<Glyph> glyphs;
    std::vector<uint8_t> bitmap;
    std::vector<uint8_t> distanceField;
    std::string problem;
    float bakedHeight = 0, fontAscent = 0, fontDescent = 0, fontLineGap = 0;
    int atlasSide = 0;
    int grown = 0;
};

// One glyph of a laid-out text, in the caller's units with y up.
struct GlyphQuad {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // uvMin at the quad's top left
};

struct TextBox {
    glm::vec2 min{0.0f};
    glm::vec2 size{0.0f};
};

// Lays `utf8` out in `box` at `fontSize`, placed in the box by `anchor`; lines break at '\n'
// and, when `wrap` and the box has a width, between words that would pass its right edge.
// Each quad is grown by `margin` atlas pixels (at most GlyphAtlas::kSpread) on every side, room
// for an outline. Appends to `out`; returns the size of the laid-out block.
glm::vec2 LayoutText(const GlyphAtlas& atlas, std::string_view utf8, float fontSize,
                     const TextBox& box, TextAnchor anchor, bool wrap, std::vector<GlyphQuad>& out,
                     float margin = 0);

// The codepoints of a UTF-8 text; a malformed byte reads as one U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view text);
