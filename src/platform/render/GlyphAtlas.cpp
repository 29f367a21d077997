/*
 * Load bakes a fixed range of codepoints from a TrueType font, with an optional second font for
 * those it lacks, into one square atlas: it measures the glyphs, packs their padded cells,
 * rasterises them and turns the coverage into a distance field. LayoutText then decodes UTF-8,
 * breaks it into lines and places quads by the baked metrics. Those are in atlas pixels with y
 * downwards from the baseline, and the layout scales them to the font size and turns y upwards.
 * Get links the two and has an answer for codepoints outside the range too.
 */
#include "platform/render/GlyphAtlas.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cmath>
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
    // Tells whether a word has been placed, not whether the line has characters: two spaces in a
    // row hold an empty word between them, and both are kept.
    bool empty = true;
    size_t i = 0;
    while (true) {
        const auto begin = paragraph.begin() + static_cast<std::ptrdiff_t>(i);
        const auto end = std::find(begin, paragraph.end(), uint32_t{' '});
        const std::vector<uint32_t> word(begin, end);
        const float wordWidth = Width(atlas, word, scale);
        // At 70 wide, a space of 5 and a word of 30 exceed 100, so the line ends there and the
        // space is dropped. The small tolerance lets text fit a box of its own measured width. An
        // empty line takes its word however wide.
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

struct FontFile {
    // stb_truetype keeps a pointer into these bytes, so they have to stay unchanged for as long as
    // `info` is used.
    std::vector<uint8_t> data;
    stbtt_fontinfo info{};
    float scale = 0;  // font units to pixels

    bool Open(const std::string& path, float pixelHeight) {
        data = ReadFile(path);
        if (data.empty() ||
            !stbtt_InitFont(&info, data.data(), stbtt_GetFontOffsetForIndex(data.data(), 0)))
            return false;
        scale = stbtt_ScaleForPixelHeight(&info, pixelHeight);
        return true;
    }
};

// One codepoint's glyph in the font that draws it, with its box in pixels.
struct Source {
    const FontFile* font = nullptr;
    int glyph = 0;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float advance = 0;
    glm::ivec2 cell{0};  // top left of its padded cell in the atlas

    int width() const { return x1 - x0; }
    int height() const { return y1 - y0; }
    bool drawn() const { return width() > 0 && height() > 0; }
};

constexpr int kGap = 1;  // between padded cells, so that filtering stays within a glyph's own

// Shelves the padded glyph cells in rows across a square of `side`; false when they do not fit.
bool Pack(std::vector<Source>& sources, int side) {
    constexpr int pad = GlyphAtlas::kSpread;
    int x = kGap, y = kGap, rowHeight = 0;
    for (Source& s : sources) {
        if (!s.drawn()) continue;
        const int w = s.width() + 2 * pad, h = s.height() + 2 * pad;
        if (x + w + kGap > side) {
            x = kGap;
            y += rowHeight + kGap;
            rowHeight = 0;
        }
        // False when a cell is wider than the square or the rows run out at the bottom. The cells
        // given so far are then set again at the next size.
        if (x + w + kGap > side || y + h + kGap > side) return false;
        s.cell = {x, y};
        x += w + kGap;
        rowHeight = std::max(rowHeight, h);
    }
    return true;
}

// Felzenszwalb and Huttenlocher's squared distance transform of one row or column, in place:
// each value becomes the least of (its distance to j)² + value(j) over the line.
void DistanceTransform1D(float* f, int n, size_t stride, std::vector<float>& d, std::vector<int>& v,
                         std::vector<float>& z) {
    // Large but finite: `meet` subtracts two of these, which real infinities would turn into NaN.
    constexpr float inf = 1e20f;
    const auto count = static_cast<size_t>(n);
    d.resize(count);
    v.resize(count);
    z.resize(count + 1);
    auto at = [&](int i) -> float& { return f[static_cast<size_t>(i) * stride]; };
    // Where the parabolas over q and r cross: with value 0 at both 4 and 0 that is 16 / 8 = 2,
    // halfway.
    auto meet = [&](int q, int r) {
        return ((at(q) + static_cast<float>(q * q)) - (at(r) + static_cast<float>(r * r))) /
               static_cast<float>(2 * (q - r));
    };
    // v holds the parabolas of the lower envelope from left to right and z where each begins, with
    // k the last. One that the new parabola overtakes at or before its beginning is dropped. z[0]
    // is lower than a crossing can get, so k does not fall below 0.
    size_t k = 0;
    v[0] = 0;
    z[0] = -inf;
    z[1] = inf;
    for (int q = 1; q < n; ++q) {
        float s = meet(q, v[k]);
        while (s <= z[k]) s = meet(q, v[--k]);
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = inf;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < static_cast<float>(q)) ++k;
        const int r = v[k];
        d[static_cast<size_t>(q)] = static_cast<float>((q - r) * (q - r)) + at(r);
    }
    // Copied back last, because the loop above still reads the old values.
    for (int q = 0; q < n; ++q) at(q) = d[static_cast<size_t>(q)];
}

void DistanceTransform2D(std::vector<float>& grid, int w, int h) {
    std::vector<float> d, z;
    std::vector<int> v;
    // Columns first, then rows over their result, give the full squared distance: a lone 0 leaves
    // 16 four pixels down its column, and three across from there the row pass makes 9 + 16 = 25.
    for (int x = 0; x < w; ++x)
        DistanceTransform1D(grid.data() + x, h, static_cast<size_t>(w), d, v, z);
    for (int y = 0; y < h; ++y)
        DistanceTransform1D(grid.data() + static_cast<size_t>(y) * static_cast<size_t>(w), w, 1, d,
                            v, z);
}

// The distance field of one padded cell from its coverage, the edge placed within a pixel by
// how much of it the glyph covers.
void DistanceField(const std::vector<uint8_t>& coverage, std::vector<uint8_t>& field, int side,
                   glm::ivec2 cell, int w, int h) {
    constexpr float inf = 1e20f;
    const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
    std::vector<float> outside(count), inside(count);
    auto index = [&](int x, int y) {
        return static_cast<size_t>(cell.y + y) * static_cast<size_t>(side) +
               static_cast<size_t>(cell.x + x);
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = static_cast<float>(coverage[index(x, y)]) / 255.0f;
            const size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            if (a >= 1.0f) {
                outside[i] = 0;
                inside[i] = inf;
            } else if (a <= 0.0f) {
                outside[i] = inf;
                inside[i] = 0;
            } else {
                // A partly covered pixel: at a = 0.25 the edge counts as a quarter pixel away from
                // its centre, so outside is 0.0625 and inside 0.
                const float out = std::max(0.0f, 0.5f - a), in = std::max(0.0f, a - 0.5f);
                outside[i] = out * out;
                inside[i] = in * in;
            }
        }
    DistanceTransform2D(outside, w, h);
    DistanceTransform2D(inside, w, h);
    constexpr auto spread = static_cast<float>(GlyphAtlas::kSpread);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i =
                static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x);
            const float signedDistance = std::sqrt(inside[i]) - std::sqrt(outside[i]);  // + inside
            // 0.5 on the edge, 1 a full spread inside and 0 a full spread outside; farther pixels
            // are clamped. Half a spread outside gives 0.25, stored as 64.
            const float value = 0.5f + 0.5f * signedDistance / spread;
            field[index(x, y)] =
                static_cast<uint8_t>(std::lround(std::clamp(value, 0.0f, 1.0f) * 255.0f));
        }
}

// Digits at least as wide as a zero, each centred in that width, so that a figure hardly moves
// as it changes; a wider digit keeps its own width rather than crowd its neighbours.
void EvenDigits(std::vector<GlyphAtlas::Glyph>& glyphs) {
    const float zero = glyphs['0' - GlyphAtlas::kFirst].advance;
    for (uint32_t c = '1'; c <= '9'; ++c) {
        GlyphAtlas::Glyph& g = glyphs[c - GlyphAtlas::kFirst];
        if (g.advance >= zero) continue;
        // With a zero 10 wide and a one 6 wide, the one moves right by 2 and then advances by 10.
        g.offset.x += (zero - g.advance) * 0.5f;
        g.advance = zero;
    }
}

}  // namespace

bool GlyphAtlas::Load(const std::string& fontPath, float height, int startSide,
                      const std::string& fallbackPath) {
    // Until packing succeeds just `problem` and `grown` change, so a load that returns false
    // leaves an earlier atlas's glyphs and pixels in place.
    problem.clear();
    FontFile font, fallback;
    if (!font.Open(fontPath, height)) {
        problem = "cannot read the font " + fontPath;
        return false;
    }
    if (!fallbackPath.empty() && !fallback.Open(fallbackPath, height)) {
        problem = "cannot read the font " + fallbackPath;
        return false;
    }

    constexpr int count = static_cast<int>(kLast - kFirst + 1);
    std::vector<Source> sources(count);
    for (int i = 0; i < count; ++i) {
        const int codepoint = static_cast<int>(kFirst) + i;
        Source& s = sources[static_cast<size_t>(i)];
        s.font = &font;
        s.glyph = stbtt_FindGlyphIndex(&font.info, codepoint);
        // Glyph 0 is the font's mark for a missing one. The fallback steps in just there; if it
        // lacks the codepoint too, the first font's glyph 0 stays.
        if (s.glyph == 0 && !fallback.data.empty()) {
            if (const int other = stbtt_FindGlyphIndex(&fallback.info, codepoint); other != 0) {
                s.font = &fallback;
                s.glyph = other;
            }
        }
        stbtt_GetGlyphBitmapBox(&s.font->info, s.glyph, s.font->scale, s.font->scale, &s.x0, &s.y0,
                                &s.x1, &s.y1);
        int advance = 0, bearing = 0;
        stbtt_GetGlyphHMetrics(&s.font->info, s.glyph, &advance, &bearing);
        s.advance = static_cast<float>(advance) * s.font->scale;
    }

    grown = 0;
    // Doubles until the cells fit: from 256, a fit at 1024 leaves grown at 2. The limit is tested
    // before packing, so a start of 300 ends after 2400, as 4800 is too large.
    for (int side = std::max(16, startSide);; side *= 2) {
        if (side > kMaxSide) {
            problem = "the glyphs of " + fontPath + " do not fit a " + std::to_string(kMaxSide) +
                      " pixel atlas";
            return false;
        }
        if (Pack(sources, side)) {
            atlasSide = side;
            break;
        }
        ++grown;
    }

    const auto area = static_cast<size_t>(atlasSide) * static_cast<size_t>(atlasSide);
    bitmap.assign(area, 0);
    distanceField.assign(area, 0);
    const float inv = 1.0f / static_cast<float>(atlasSide);
    glyphs.assign(count, Glyph{});
    for (int i = 0; i < count; ++i) {
        const Source& s = sources[static_cast<size_t>(i)];
        Glyph& g = glyphs[static_cast<size_t>(i)];
        g.offset = {static_cast<float>(s.x0), static_cast<float>(s.y0)};
        g.advance = s.advance;
        if (!s.drawn()) continue;
        // The glyph sits one spread inside its cell, and the field is computed over the whole
        // cell, so it can fade out in the padding.
        const glm::ivec2 at = s.cell + glm::ivec2(kSpread);
        stbtt_MakeGlyphBitmap(
            &s.font->info,
            bitmap.data() + static_cast<size_t>(at.y) * static_cast<size_t>(atlasSide) +
                static_cast<size_t>(at.x),
            s.width(), s.height(), atlasSide, s.font->scale, s.font->scale, s.glyph);
        DistanceField(bitmap, distanceField, atlasSide, s.cell, s.width() + 2 * kSpread,
                      s.height() + 2 * kSpread);
        g.uvMin = glm::vec2(at) * inv;
        g.uvMax = glm::vec2(at + glm::ivec2(s.width(), s.height())) * inv;
        g.size = {static_cast<float>(s.width()), static_cast<float>(s.height())};
    }
    EvenDigits(glyphs);

    // Line metrics come from the first font alone, so a fallback glyph does not change the
    // spacing. stb_truetype gives the descent as a negative number, and it is stored positive to
    // be added.
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&font.info, &ascent, &descent, &gap);
    bakedHeight = height;
    fontAscent = static_cast<float>(ascent) * font.scale;
    fontDescent = -static_cast<float>(descent) * font.scale;
    fontLineGap = static_cast<float>(gap) * font.scale;
    return true;
}

const GlyphAtlas::Glyph& GlyphAtlas::Get(uint32_t codepoint) const {
    static const Glyph none;
    if (glyphs.empty()) return none;
    // Codepoints outside the baked range share the kMissing glyph, which itself has to lie in the
    // range.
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
        // A stray byte, or a sequence cut off by the end of the text, costs one byte and one
        // replacement, so decoding picks up again at the next byte.
        if (extra < 0 || i + static_cast<size_t>(extra) >= text.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        // Keeps the lead's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. C3 A9
        // gives 3, then 3 * 64 + 0x29 = 0xE9.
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
                     const TextBox& box, TextAnchor anchor, bool wrap, std::vector<GlyphQuad>& out,
                     float margin) {
    if (atlas.pixelHeight() <= 0 || fontSize <= 0) return glm::vec2(0.0f);
    const float scale = fontSize / atlas.pixelHeight();
    const std::vector<uint32_t> codepoints = DecodeUtf8(utf8);
    // In atlas pixels, and no wider than the padding, where the glyph's own cell ends.
    const float grow = std::clamp(margin, 0.0f, static_cast<float>(GlyphAtlas::kSpread));
    const glm::vec2 growUv(grow / static_cast<float>(std::max(1, atlas.side())));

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
    // Runs for an empty text too, so there is at least one line and size() - 1 below does not
    // wrap.
    flush();

    const float ascent = atlas.ascent() * scale;
    const float lineHeight = (atlas.ascent() + atlas.descent() + atlas.lineGap()) * scale;
    // No gap after the last line: ascent 8, descent 2, gap 1 and three lines make 10 + 2 * 11 =
    // 32.
    const float blockHeight = (atlas.ascent() + atlas.descent()) * scale +
                              lineHeight * static_cast<float>(lines.size() - 1);
    float blockWidth = 0;
    for (const Line& line : lines) blockWidth = std::max(blockWidth, line.width);

    const int row = static_cast<int>(anchor) / 3;     // upper, middle, lower
    const int column = static_cast<int>(anchor) % 3;  // left, centre, right
    // y runs upwards. In the middle row a block of 40 in a box of 100 starts at 70 and ends at 30;
    // a block too tall sticks out equally above and below.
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
                // Quad and uvs grow by the same number of atlas pixels, so the margin shows more
                // of the field without stretching the glyph.
                quad.min = glm::vec2(left, upper - g.size.y * scale) - grow * scale;
                quad.max = glm::vec2(left + g.size.x * scale, upper) + grow * scale;
                quad.uvMin = g.uvMin - growUv;
                quad.uvMax = g.uvMax + growUv;
                out.push_back(quad);
            }
            pen += g.advance * scale;
        }
    }
    return {blockWidth, blockHeight};
}
