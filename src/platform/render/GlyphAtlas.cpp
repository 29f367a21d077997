#include "platform/render/GlyphAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace {

constexpr int kMaxSide = 4096;
constexpr uint32_t kReplacement = 0xFFFD;

std::vector<uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

struct Line {
    std::vector<uint32_t> codepoints;
    float width = 0;
};

float Advance(const GlyphAtlas& atlas, uint32_t c, float scale) {
    return atlas.Get(c).advance * scale;
}

float Width(const GlyphAtlas& atlas, const std::vector<uint32_t>& codepoints, float scale) {
    float width = 0;
    for (uint32_t c : codepoints) width += Advance(atlas, c, scale);
    return width;
}

// Breaks one paragraph into lines no wider than `maxWidth` where a space allows it; a word
// wider than the box stands on a line of its own.
void WrapParagraph(const GlyphAtlas& atlas, const std::vector<uint32_t>& paragraph, float scale,
                   float maxWidth, std::vector<Line>& lines) {
    const float space = Advance(atlas, ' ', scale);
    Line line;
    bool empty = true;
    size_t i = 0;
    while (true) {
        const auto begin = paragraph.begin() + static_cast<std::ptrdiff_t>(i);
        const auto end = std::find(begin, paragraph.end(), uint32_t{' '});
        const std::vector<uint32_t> word(begin, end);
        const float wordWidth = Width(atlas, word, scale);
        if (!empty && line.width + space + wordWidth > maxWidth + 1e-3f) {
            lines.push_back(std::move(line));
            line = Line{};
            empty = true;
        }
        if (!empty) {
            line.codepoints.push_back(' ');
            line.width += space;
        }
        line.codepoints.insert(line.codepoints.end(), word.begin(), word.end());
        line.width += wordWidth;
        empty = false;
        if (end == paragraph.end()) break;
        i = static_cast<size_t>(end - paragraph.begin()) + 1;
    }
    lines.push_back(std::move(line));
}

}  // namespace

bool GlyphAtlas::Load(const std::string& fontPath, float height, int startSide) {
    problem.clear();
    const std::vector<uint8_t> font = ReadFile(fontPath);
    stbtt_fontinfo info;
    if (font.empty() ||
        !stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) {
        problem = "cannot read the font " + fontPath;
        return false;
    }
    constexpr int count = static_cast<int>(kLast - kFirst + 1);
    std::vector<stbtt_bakedchar> baked(count);
    grown = 0;
    for (int side = std::max(16, startSide);; side *= 2) {
        if (side > kMaxSide) {
            problem = "the glyphs of " + fontPath + " do not fit a " + std::to_string(kMaxSide) +
                      " pixel atlas";
            return false;
        }
        bitmap.assign(static_cast<size_t>(side) * static_cast<size_t>(side), 0);
        // Negative: only that many glyphs fitted, so the atlas is too small.
        const int result = stbtt_BakeFontBitmap(font.data(), 0, height, bitmap.data(), side, side,
                                                static_cast<int>(kFirst), count, baked.data());
        if (result > 0) {
            atlasSide = side;
            break;
        }
        ++grown;
    }

    const float scale = stbtt_ScaleForPixelHeight(&info, height);
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    bakedHeight = height;
    fontAscent = static_cast<float>(ascent) * scale;
    fontDescent = -static_cast<float>(descent) * scale;
    fontLineGap = static_cast<float>(gap) * scale;

    const float inv = 1.0f / static_cast<float>(atlasSide);
    glyphs.assign(count, Glyph{});
    for (int i = 0; i < count; ++i) {
        const stbtt_bakedchar& b = baked[i];
        Glyph& g = glyphs[i];
        g.uvMin = {static_cast<float>(b.x0) * inv, static_cast<float>(b.y0) * inv};
        g.uvMax = {static_cast<float>(b.x1) * inv, static_cast<float>(b.y1) * inv};
        g.offset = {b.xoff, b.yoff};
        g.size = {static_cast<float>(b.x1 - b.x0), static_cast<float>(b.y1 - b.y0)};
        g.advance = b.xadvance;
    }
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(uint32_t codepoint) const {
    static const Glyph none;
    if (glyphs.empty()) return none;
    if (codepoint < kFirst || codepoint > kLast) codepoint = kMissing;
    return glyphs[codepoint - kFirst];
}

std::vector<uint32_t> DecodeUtf8(std::string_view text) {
    std::vector<uint32_t> out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int extra = lead < 0x80           ? 0
                          : (lead >> 5) == 0x6  ? 1
                          : (lead >> 4) == 0xE  ? 2
                          : (lead >> 3) == 0x1E ? 3
                                                : -1;
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        uint32_t c = extra == 0 ? lead : lead & (0x3Fu >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
            if ((next & 0xC0) != 0x80) {
                valid = false;
                break;
            }
            c = (c << 6) | (next & 0x3Fu);
        }
        if (!valid) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(c);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

glm::vec2 LayoutText(const GlyphAtlas& atlas, std::string_view utf8, float fontSize,
                     const TextBox& box, TextAnchor anchor, bool wrap,
                     std::vector<GlyphQuad>& out) {
    if (atlas.pixelHeight() <= 0 || fontSize <= 0) return glm::vec2(0.0f);
    const float scale = fontSize / atlas.pixelHeight();
    const std::vector<uint32_t> codepoints = DecodeUtf8(utf8);

    std::vector<Line> lines;
    std::vector<uint32_t> paragraph;
    auto flush = [&] {
        if (wrap && box.size.x > 0) {
            WrapParagraph(atlas, paragraph, scale, box.size.x, lines);
        } else {
            lines.push_back({paragraph, Width(atlas, paragraph, scale)});
        }
        paragraph.clear();
    };
    for (uint32_t c : codepoints) {
        if (c == '\n')
            flush();
        else if (c != '\r')
            paragraph.push_back(c);
    }
    flush();

    const float ascent = atlas.ascent() * scale;
    const float lineHeight = (atlas.ascent() + atlas.descent() + atlas.lineGap()) * scale;
    const float blockHeight = (atlas.ascent() + atlas.descent()) * scale +
                              lineHeight * static_cast<float>(lines.size() - 1);
    float blockWidth = 0;
    for (const Line& line : lines) blockWidth = std::max(blockWidth, line.width);

    const int row = static_cast<int>(anchor) / 3;     // upper, middle, lower
    const int column = static_cast<int>(anchor) % 3;  // left, centre, right
    const float top = row == 0   ? box.min.y + box.size.y
                      : row == 1 ? box.min.y + (box.size.y + blockHeight) * 0.5f
                                 : box.min.y + blockHeight;
    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        float pen = column == 0   ? box.min.x
                    : column == 1 ? box.min.x + (box.size.x - line.width) * 0.5f
                                  : box.min.x + box.size.x - line.width;
        const float baseline = top - ascent - lineHeight * static_cast<float>(l);
        for (uint32_t c : line.codepoints) {
            const GlyphAtlas::Glyph& g = atlas.Get(c);
            if (g.size.x > 0 && g.size.y > 0) {
                GlyphQuad quad;
                const float left = pen + g.offset.x * scale;
                const float upper = baseline - g.offset.y * scale;
                quad.min = {left, upper - g.size.y * scale};
                quad.max = {left + g.size.x * scale, upper};
                quad.uvMin = g.uvMin;
                quad.uvMax = g.uvMax;
                out.push_back(quad);
            }
            pen += g.advance * scale;
        }
    }
    return {blockWidth, blockHeight};
}
