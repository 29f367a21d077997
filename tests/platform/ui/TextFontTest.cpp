// The faces texts are drawn in: the rounded face stands in for the bold one when its file is
// missing, and every face carries a distance field round its glyphs for outlines.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/GlyphAtlas.h"
#include "platform/render/UiAtlas.h"

namespace {

constexpr const char* kRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr const char* kRounded = "/usr/share/fonts/truetype/quicksand/Quicksand-Bold.ttf";

TEST(RoundedFace, AMissingFileIsSaidOnceAndTheBoldFaceDrawsInstead) {
    auto log = std::make_shared<MemoryLogSink>();
    Log::AddSink(log);
    UiAtlas atlas;
    const bool built = atlas.Build(kRegular, kBold, "/nonexistent/Rounded.ttf");
    Log::RemoveSink(log);
    ASSERT_TRUE(built) << atlas.error();
    ASSERT_EQ(log->lines.size(), 1u);
    EXPECT_NE(log->lines[0].find("/nonexistent/Rounded.ttf"), std::string::npos);
    const GlyphAtlas& rounded = atlas.font(TextFace::Rounded);
    const GlyphAtlas& bold = atlas.font(TextFace::Bold);
    EXPECT_EQ(rounded.Get('W').advance, bold.Get('W').advance);

    UiAtlas noRegular;
    EXPECT_FALSE(noRegular.Build("/nonexistent/Regular.ttf", kBold, kRounded));
    EXPECT_NE(noRegular.error().find("/nonexistent/Regular.ttf"), std::string::npos);
}

TEST(RoundedFace, DrawsEveryCharacterOfTheGamesFiguresAndTitles) {
    GlyphAtlas rounded, bold;
    ASSERT_TRUE(rounded.Load(kRounded, 64, 512, kBold)) << rounded.error();
    ASSERT_TRUE(bold.Load(kBold, 64));
    // The rounded face is not the bold face under another name.
    EXPECT_NE(rounded.Get('a').advance, bold.Get('a').advance);
    for (char c :
         std::string("0123456789$!?.,:'-+%ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) {
        const GlyphAtlas::Glyph& g = rounded.Get(static_cast<unsigned char>(c));
        EXPECT_GT(g.size.x * g.size.y, 0) << "'" << c << "' has no glyph";
        EXPECT_GT(g.advance, 0) << c;
    }
    // A changing figure keeps its width: no digit is narrower than a zero.
    for (char c = '1'; c <= '9'; ++c)
        EXPECT_GE(rounded.Get(c).advance, rounded.Get('0').advance) << c;
}

TEST(GlyphDistanceField, RisesInsideAGlyphAndFallsToNothingBeyondItsSpread) {
    GlyphAtlas atlas;
    ASSERT_TRUE(atlas.Load(kBold, 64)) << atlas.error();
    const GlyphAtlas::Glyph& bar = atlas.Get('l');  // a plain upright stroke
    const auto side = static_cast<float>(atlas.side());
    auto at = [&](float x, float y) {
        return atlas.distances()[static_cast<size_t>(y) * static_cast<size_t>(atlas.side()) +
                                 static_cast<size_t>(x)];
    };
    const glm::vec2 min = bar.uvMin * side, max = bar.uvMax * side;
    const float middleY = (min.y + max.y) * 0.5f;
    EXPECT_GT(at((min.x + max.x) * 0.5f, middleY), 200) << "deep inside the stroke";
    EXPECT_EQ(at(min.x - GlyphAtlas::kSpread, middleY), 0) << "a spread to its left";
    EXPECT_EQ(at(max.x + GlyphAtlas::kSpread - 1, middleY), 0) << "a spread to its right";
    EXPECT_NEAR(at(min.x - 2, middleY), 128 - 2 * 128 / GlyphAtlas::kSpread, 24)
        << "two pixels out: two eighths of the way down";
}

}  // namespace
