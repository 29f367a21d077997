#pragma once
// The one texture that every image, text and particle of a frame samples, so that the whole
// interface draws in few batches: the glyphs of the regular and the bold font, and the game's
// sprites, drawn here as shapes (and font glyphs) at start. White, shaded with greys where a
// sprite has detail; the element's colour tints it. So a pixel is a grey and an alpha, half
// the bytes of a colour for a software GL to copy at start.
//
// Sprite names: "white" (the plain rectangle of an empty sprite), "rounded" (a panel with round
// corners, nine-sliced so the corners keep their shape), "circle", "ring", "particle", "money",
// "gear", "sound_on", "sound_off", "vibration_on", "vibration_off", "arrow", "man", "woman",
// "wash", "bubble", "star", "check", "lock", "hand". An unknown name draws as "white".

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render/GlyphAtlas.h"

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

    // False, with error(), when a font cannot be read.
    bool Build(const std::string& regularFont, const std::string& boldFont);
    const std::string& error() const { return problem; }

    const Sprite& FindSprite(std::string_view name) const;
    bool HasSprite(std::string_view name) const;
    const std::vector<Sprite>& sprites() const { return spriteList; }

    const GlyphAtlas& font(bool bold) const { return bold ? boldFont : regularFont; }
    // A glyph's atlas coordinate (GlyphAtlas) as a coordinate of this texture.
    glm::vec2 GlyphUv(bool bold, glm::vec2 glyphUv) const {
        const FontPlace& place = bold ? boldPlace : regularPlace;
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

    void PlaceFont(const GlyphAtlas& font, int x, FontPlace& place);
    void DrawSprites(int top);
    void MakeMipLevels();

    GlyphAtlas regularFont, boldFont;
    FontPlace regularPlace, boldPlace;
    std::vector<Sprite> spriteList;
    std::vector<uint8_t> pixels;
    std::vector<MipLevel> mips;
    int atlasWidth = 0, atlasHeight = 0;
    std::string problem;
};
