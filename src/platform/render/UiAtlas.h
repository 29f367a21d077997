#pragma once
// The one texture that every image, text and particle of a frame samples, so that the whole
// interface draws in few batches: the glyphs of the regular, the bold and the rounded face, and
// the game's sprites, drawn here as shapes (and font glyphs) at start. A sprite is white, shaded
// with greys where it has detail, and the element's colour tints it; a glyph's grey is its
// distance field (GlyphAtlas::distances) and its alpha its coverage. So a pixel is a grey and an
// alpha, half the bytes of a colour for a software GL to copy at start.
//
// Sprite names: "white" (the plain rectangle of an empty sprite), "rounded" (a panel with round
// corners, nine-sliced so the corners keep their shape), "panel" (a framed card with larger
// corners and a darker lip, nine-sliced), "shadow" (a soft shadow for it, nine-sliced), "pill" (a
// switch's track, round at both ends at any size), "knob", "cross" (a close mark), "circle",
// "ring", "particle", "money", "gear", "sound_on", "sound_off", "vibration_on", "vibration_off",
// "arrow", "man", "woman", "wash", "bubble", "star", "check", "lock", "hand". An unknown name
// draws as "white".

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/GlyphAtlas.h"
#include "platform/ui/TextStyle.h"

class UiAtlas {
public:
    static constexpr int kSpriteCell = 128;  // pixels per sprite, padding excluded
    static constexpr float kGlyphPixels = 64;

    struct Sprite {
        std::string name;
        glm::vec2 uvMin{0.0f}, uvMax{0.0f};  // v down
        // Nine-slicing: the part of the sprite's side taken by each border (0: stretched whole),
        // and how many canvas units wide each border is drawn.
        float border = 0;
        float borderUnits = 0;
    };

    // False, with error(), when the regular or the bold font cannot be read. The rounded face
    // takes the glyphs it lacks from the bold font; when it cannot be read at all, the log says
    // so once and rounded texts are drawn in the bold face.
    bool Build(const std::string& regularFont, const std::string& boldFont,
               const std::string& roundedFont);
    const std::string& error() const { return problem; }

    const Sprite& FindSprite(std::string_view name) const;
    bool HasSprite(std::string_view name) const;
    const std::vector<Sprite>& sprites() const { return spriteList; }

    const GlyphAtlas& font(TextFace face) const { return fonts[Index(face)]; }
    // A glyph's atlas coordinate (GlyphAtlas) as a coordinate of this texture.
    glm::vec2 GlyphUv(TextFace face, glm::vec2 glyphUv) const {
        const FontPlace& place = places[Index(face)];
        return place.offset + glyphUv * place.scale;
    }

    int width() const { return atlasWidth; }
    int height() const { return atlasHeight; }
    static constexpr int kChannels = 2;                               // grey, alpha
    const std::vector<uint8_t>& greyAlpha() const { return pixels; }  // rows top-down

    // The texture's smaller levels, each half the one before (2 x 2 box filter), made here with
    // the atlas: a software GL makes them far more slowly, and a few levels keep small text
    // smooth while more would bleed neighbouring glyphs together.
    static constexpr int kMipLevels = 2;
    struct MipLevel {
        int width = 0, height = 0;
        std::vector<uint8_t> greyAlpha;
    };
    const std::vector<MipLevel>& mipLevels() const { return mips; }

private:
    struct FontPlace {
        glm::vec2 offset{0.0f};
        glm::vec2 scale{1.0f};
    };

    static constexpr size_t kFaces = 3;
    static constexpr size_t Index(TextFace face) { return static_cast<size_t>(face); }

    void PlaceFont(const GlyphAtlas& font, int x, FontPlace& place);
    void DrawSprites(int top);
    void MakeMipLevels();

    GlyphAtlas fonts[kFaces];
    FontPlace places[kFaces];
    std::vector<Sprite> spriteList;
    std::vector<uint8_t> pixels;
    std::vector<MipLevel> mips;
    int atlasWidth = 0, atlasHeight = 0;
    std::string problem;
};
