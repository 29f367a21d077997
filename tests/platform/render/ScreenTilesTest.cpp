// The tiles a frame changes come back as rectangles that cover every marked tile once, and
// nothing else; world points project through the view, and a point behind the eye marks all;
// sets of tiles combine and grow tile by tile.

#include "platform/render/ScreenTiles.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>
#include <initializer_list>
#include <vector>

namespace {

constexpr glm::ivec2 kScreen{100, 60};  // not whole tiles on either axis
constexpr int kTile = ScreenTiles::kTile;

// How many rectangles cover each pixel.
std::vector<int> Cover(const std::vector<glm::ivec4>& rects) {
    std::vector<int> cover(static_cast<size_t>(kScreen.x * kScreen.y), 0);
    for (const glm::ivec4& r : rects)
        for (int y = r.y; y < r.w; ++y)
            for (int x = r.x; x < r.z; ++x) ++cover[static_cast<size_t>(y * kScreen.x + x)];
    return cover;
}

TEST(ScreenTiles, RectanglesCoverTheMarkedTilesOnceAndNothingElse) {
    ScreenTiles tiles;
    tiles.Reset(kScreen);
    EXPECT_TRUE(tiles.empty());
    // An L of two boxes and a box at the far corner, cut by the screen's edge.
    tiles.Mark({3, 3}, {20, 40});
    tiles.Mark({20, 3}, {50, 12});
    tiles.Mark({90, 50}, {140, 90});
    std::vector<glm::ivec4> rects;
    tiles.Rects(0, rects);
    const std::vector<int> cover = Cover(rects);
    auto marked = [](int x, int y) {
        auto in = [&](int x0, int y0, int x1, int y1) {
            return x / kTile >= x0 / kTile && x / kTile <= (x1 - 1) / kTile &&
                   y / kTile >= y0 / kTile && y / kTile <= (y1 - 1) / kTile;
        };
        return in(3, 3, 20, 40) || in(20, 3, 50, 12) || in(90, 50, 100, 60);
    };
    for (int y = 0; y < kScreen.y; ++y)
        for (int x = 0; x < kScreen.x; ++x)
            ASSERT_EQ(cover[static_cast<size_t>(y * kScreen.x + x)], marked(x, y) ? 1 : 0)
                << "pixel " << x << ", " << y;
    EXPECT_LT(rects.size(), 8u) << "rows of the same columns are not joined";

    tiles.Rects(1, rects);
    for (const glm::ivec4& r : rects) {
        EXPECT_GE(r.x, 0);
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.z, kScreen.x);
        EXPECT_LE(r.w, kScreen.y);
    }
    const std::vector<int> grown = Cover(rects);
    EXPECT_GE(grown[static_cast<size_t>(40 * kScreen.x + 4)], 1)
        << "a grown rectangle does not reach the pixel above its tiles";
    EXPECT_EQ(grown[static_cast<size_t>(41 * kScreen.x + 4)], 0) << "it grew by more than one";
}

// Whether the tile at column x, row y is marked, read back through the rectangles.
bool Marked(const ScreenTiles& tiles, int x, int y) {
    std::vector<glm::ivec4> rects;
    tiles.Rects(0, rects);
    return Cover(rects)[static_cast<size_t>((y * kTile) * kScreen.x + x * kTile)] > 0;
}

ScreenTiles TilesAt(std::initializer_list<glm::ivec2> marked) {
    ScreenTiles tiles;
    tiles.Reset(kScreen);
    for (const glm::ivec2 tile : marked)
        tiles.Mark(glm::vec2(tile * kTile), glm::vec2((tile + 1) * kTile));
    return tiles;
}

TEST(ScreenTiles, CombineAndGrowTileByTile) {
    // The pictures' rows run top-down from tile row 3; '#' is marked. The screen is 13 x 8 tiles.
    struct Case {
        const char* what;
        ScreenTiles tiles;
        std::vector<const char*> rows;
    };
    const ScreenTiles a = TilesAt({{1, 1}, {2, 1}, {12, 3}});
    const ScreenTiles b = TilesAt({{2, 1}, {3, 1}});
    ScreenTiles added = a, kept = a, taken = a, grown = a, edge = TilesAt({{0, 0}});
    added.Add(b);
    kept.Intersect(b);
    taken.Subtract(b);
    grown.Grow();
    edge.Grow();
    const Case cases[] = {
        {"added", added, {"............#", ".............", ".###.........", "............."}},
        {"intersected", kept, {".............", ".............", "..#..........", "............."}},
        {"subtracted", taken, {"............#", ".............", ".#...........", "............."}},
        {"grown", grown, {"...........##", "####.......##", "####.........", "####........."}},
        {"grown at the corner",
         edge,
         {".............", ".............", "##...........", "##..........."}},
    };
    for (const Case& c : cases) {
        int count = 0;
        for (size_t row = 0; row < c.rows.size(); ++row)
            for (int x = 0; x < 13; ++x) {
                const int y = 3 - static_cast<int>(row);
                const bool expected = c.rows[row][x] == '#';
                count += expected;
                EXPECT_EQ(Marked(c.tiles, x, y), expected) << c.what << ": tile " << x << ", " << y;
            }
        EXPECT_EQ(c.tiles.empty(), count == 0) << c.what;
    }
    ScreenTiles none = a;
    none.Subtract(a);
    EXPECT_TRUE(none.empty()) << "a set less itself still counts marked tiles";
}

TEST(ScreenTiles, WorldPointsProjectThroughTheViewAndBehindTheEyeMarkAll) {
    const glm::mat4 view = glm::lookAt(glm::vec3(0, 0, -10), glm::vec3(0), glm::vec3(0, 1, 0));
    const glm::mat4 toClip =
        glm::perspective(glm::radians(60.0f), 100.0f / 60.0f, 0.1f, 100.0f) * view;
    ScreenTiles tiles;
    tiles.Reset(kScreen);
    tiles.MarkBox(toClip, glm::scale(glm::mat4(1.0f), glm::vec3(0.5f)), 0);
    std::vector<glm::ivec4> rects;
    tiles.Rects(0, rects);
    const std::vector<int> cover = Cover(rects);
    EXPECT_EQ(cover[static_cast<size_t>(30 * kScreen.x + 50)], 1) << "the middle is not marked";
    EXPECT_EQ(cover[0], 0) << "a corner far from the box is marked";

    const glm::vec3 behind[] = {{0, 0, -20}};
    tiles.MarkPoints(toClip, behind, 0);
    tiles.Rects(0, rects);
    for (const int c : Cover(rects)) ASSERT_EQ(c, 1);
}

}  // namespace
