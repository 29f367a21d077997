#include "platform/render/PatternImage.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int kTileTexels = 64;   // tiles and stripes
constexpr int kBoardTexels = 32;  // boards: a tile across, four along
constexpr int kBoardRows = 8;     // rows before the staggered ends repeat
constexpr int kBoardTiles = 8;    // two boards along
constexpr float kBoardLength = 4;

// The share of [from, to) that lies within `halfWidth` of a whole number.
float LineCover(float from, float to, float halfWidth) {
    float covered = 0;
    for (float k = std::floor(from - halfWidth); k <= std::ceil(to + halfWidth); ++k)
        covered += std::max(0.0f, std::min(to, k + halfWidth) - std::max(from, k - halfWidth));
    return std::min(covered / (to - from), 1.0f);
}

// Either of two crossing lines.
float EitherLine(float across, float along) { return across + along - across * along; }

uint8_t Byte(float share) {
    return static_cast<uint8_t>(std::lround(std::clamp(share, 0.0f, 1.0f) * 255.0f));
}

// Fills the image from `texel(x0, x1, y0, y1)` (the texel's span in tiles), which gives the
// share of the pattern colour and the darkening.
template <class Texel>
PatternImage Make(int tilesAcross, int tilesUp, int texelsPerTile, Texel texel) {
    PatternImage image{
        tilesAcross * texelsPerTile, tilesUp * texelsPerTile, tilesAcross, tilesUp, {}};
    image.shareAndShade.reserve(static_cast<size_t>(image.width) * image.height * 2);
    const float step = 1.0f / static_cast<float>(texelsPerTile);
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto [share, shade] =
                texel(static_cast<float>(x) * step, static_cast<float>(x + 1) * step,
                      static_cast<float>(y) * step, static_cast<float>(y + 1) * step);
            image.shareAndShade.push_back(Byte(share));
            image.shareAndShade.push_back(Byte(shade));
        }
    }
    return image;
}

struct Look {
    float share, shade;
};

// A checker of square tiles with thin grout between them.
PatternImage Tiles() {
    return Make(2, 2, kTileTexels, [](float x0, float x1, float y0, float y1) {
        const bool odd = (static_cast<int>(x0) + static_cast<int>(y0)) % 2 == 1;
        const float grout = EitherLine(LineCover(x0, x1, 0.025f), LineCover(y0, y1, 0.025f));
        return Look{odd ? 1.0f : 0.0f, grout * 0.18f};
    });
}

// Boards a tile wide and four long, their ends staggered from one row to the next, each a shade
// of its own between the two colours (golden-ratio steps, well spread without a hash).
PatternImage Boards() {
    return Make(kBoardRows, kBoardTiles, kBoardTexels, [](float x0, float x1, float y0, float y1) {
        const float row = std::floor(x0);
        const float stagger = row * 0.381966f - std::floor(row * 0.381966f);
        const float along0 = y0 / kBoardLength + stagger, along1 = y1 / kBoardLength + stagger;
        const float board = std::fmod(std::floor((along0 + along1) * 0.5f), 2.0f);
        const float tone = (row + board * 3) * 0.618034f;
        const float joint = EitherLine(LineCover(x0, x1, 0.02f), LineCover(along0, along1, 0.006f));
        return Look{tone - std::floor(tone), joint * 0.22f};
    });
}

// Upright stripes half a tile wide.
PatternImage Stripes() {
    return Make(1, 1, kTileTexels, [](float x0, float x1, float, float) {
        return Look{LineCover(x0, x1, 0.25f), 0.0f};
    });
}

}  // namespace

PatternImage PatternImage::Of(MaterialPattern pattern) {
    switch (pattern) {
        case MaterialPattern::Tiles:
            return Tiles();
        case MaterialPattern::Boards:
            return Boards();
        case MaterialPattern::Stripes:
            return Stripes();
        case MaterialPattern::None:
            break;
    }
    return {};
}

PatternImage PatternImage::Halved() const {
    PatternImage half{std::max(width / 2, 1), std::max(height / 2, 1), tilesAcross, tilesUp, {}};
    half.shareAndShade.resize(static_cast<size_t>(half.width) * half.height * 2);
    const int stepX = width / half.width, stepY = height / half.height;
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x)
            for (int channel = 0; channel < 2; ++channel) {
                int sum = 0;
                for (int dy = 0; dy < stepY; ++dy)
                    for (int dx = 0; dx < stepX; ++dx)
                        sum += shareAndShade[(static_cast<size_t>(y * stepY + dy) * width +
                                              static_cast<size_t>(x * stepX + dx)) *
                                                 2 +
                                             channel];
                const int count = stepX * stepY;
                half.shareAndShade[(static_cast<size_t>(y) * half.width + x) * 2 + channel] =
                    static_cast<uint8_t>((sum + count / 2) / count);
            }
    return half;
}
