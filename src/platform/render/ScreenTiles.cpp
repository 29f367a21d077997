/*
 * Keeps one byte per tile, 0 or 1, and a count of the ones that lets empty() answer without a
 * search. Reset comes first, as it sets the size the other methods clip to and index by. Points
 * and boxes are projected to a pixel rectangle, which Mark turns into tiles; sets of equal size
 * can then be combined or grown, and Rects joins what is marked into rectangles.
 */
#include "platform/render/ScreenTiles.h"

#include <algorithm>
#include <cmath>

#include "platform/render/ShadowFit.h"

void ScreenTiles::Reset(glm::ivec2 viewport) {
    screen = viewport;
    // Rounded up, so that a partly filled edge still gets a tile: 20 pixels give (20 + 7) / 8 = 3.
    count = (viewport + kTile - 1) / kTile;
    tiles.assign(static_cast<size_t>(count.x) * static_cast<size_t>(count.y), 0);
    marked = 0;
}

void ScreenTiles::MarkAll() { Mark({0, 0}, glm::vec2(screen)); }

void ScreenTiles::Mark(glm::vec2 lo, glm::vec2 hi) {
    const glm::vec2 from = glm::max(glm::min(lo, hi), glm::vec2(0));
    const glm::vec2 to = glm::min(glm::max(lo, hi), glm::vec2(screen));
    // Nothing is left after clipping when the box has no area or lies off the screen.
    if (from.x >= to.x || from.y >= to.y) return;
    const glm::ivec2 first = glm::ivec2(glm::floor(from)) / kTile;
    // The far edge is excluded: one at 16 gives (16 - 1) / 8 = 1, so tile 2 stays as it was.
    const glm::ivec2 last = glm::min((glm::ivec2(glm::ceil(to)) - 1) / kTile, count - 1);
    for (int y = first.y; y <= last.y; ++y)
        for (int x = first.x; x <= last.x; ++x) {
            uint8_t& tile = tiles[static_cast<size_t>(y) * count.x + x];
            // Counted before the tile is set, so that marking it twice adds one.
            marked += tile == 0;
            tile = 1;
        }
}

void ScreenTiles::MarkPoints(const glm::mat4& worldToClip, std::span<const glm::vec3> points,
                             float margin) {
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& point : points) {
        const glm::vec4 clip = worldToClip * glm::vec4(point, 1.0f);
        // Dividing by such a w would mirror the point or throw it far out, and the box would miss
        // pixels.
        if (clip.w <= 1e-6f) {
            MarkAll();
            return;
        }
        // From -1..1 to pixels: a clip x of 0 on a screen 200 wide gives 0.5 * 200 = 100.
        const glm::vec2 pixel = (glm::vec2(clip) / clip.w * 0.5f + 0.5f) * glm::vec2(screen);
        lo = glm::min(lo, pixel);
        hi = glm::max(hi, pixel);
    }
    if (!points.empty()) Mark(lo - margin, hi + margin);
}

void ScreenTiles::MarkBox(const glm::mat4& worldToClip, const glm::mat4& model, float margin) {
    MarkPoints(worldToClip, Bounds::UnitBoxCorners(model), margin);
}

template <class Keep>
void ScreenTiles::Combine(const ScreenTiles& other, Keep keep) {
    // A set of another size is ignored, as its indexes would name other tiles.
    if (other.count != count) return;
    marked = 0;
    for (size_t i = 0; i < tiles.size(); ++i) {
        tiles[i] = keep(tiles[i] != 0, other.tiles[i] != 0) ? 1 : 0;
        marked += tiles[i];
    }
}

void ScreenTiles::Add(const ScreenTiles& other) {
    Combine(other, [](bool mine, bool theirs) { return mine || theirs; });
}

void ScreenTiles::Intersect(const ScreenTiles& other) {
    Combine(other, [](bool mine, bool theirs) { return mine && theirs; });
}

void ScreenTiles::Subtract(const ScreenTiles& other) {
    Combine(other, [](bool mine, bool theirs) { return mine && !theirs; });
}

void ScreenTiles::Grow() {
    // Along the rows, then along the columns, in place: each tile is set from its neighbours as
    // they were before that pass.
    auto growLine = [this](size_t first, size_t step, int length) {
        uint8_t before = 0;
        for (int i = 0; i < length; ++i) {
            uint8_t& tile = tiles[first + static_cast<size_t>(i) * step];
            const uint8_t own = tile;
            const uint8_t after =
                i + 1 < length ? tiles[first + static_cast<size_t>(i + 1) * step] : 0;
            tile = before | own | after;
            // The value from before the write; with the new one, a single mark would run on to the
            // end of the line.
            before = own;
        }
    };
    const auto columns = static_cast<size_t>(count.x);
    for (int y = 0; y < count.y; ++y) growLine(static_cast<size_t>(y) * columns, 1, count.x);
    // Working on the already widened rows is what reaches the diagonals: one mark ends as a block
    // of 3 by 3.
    for (int x = 0; x < count.x; ++x) growLine(static_cast<size_t>(x), columns, count.y);
    marked = static_cast<size_t>(std::count(tiles.begin(), tiles.end(), 1));
}

void ScreenTiles::Rects(int grow, std::vector<glm::ivec4>& out) const {
    out.clear();
    // Runs in tiles (x0, y0, x1, y1); those of the row below that may still grow upwards.
    std::vector<glm::ivec4> runs, open, stillOpen;
    for (int y = 0; y < count.y; ++y) {
        stillOpen.clear();
        for (int x = 0; x < count.x;) {
            if (!tiles[static_cast<size_t>(y) * count.x + x]) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < count.x && tiles[static_cast<size_t>(y) * count.x + x]) ++x;
            // Runs join only when both ends match: columns 2 to 4 above columns 2 to 4 become one
            // rectangle, while 2 to 5 starts a new one.
            const auto below = std::find_if(open.begin(), open.end(), [&](const glm::ivec4& run) {
                return run.x == start && run.z == x;
            });
            if (below != open.end()) {
                stillOpen.push_back({start, below->y, x, y + 1});
                open.erase(below);
            } else {
                stillOpen.push_back({start, y, x, y + 1});
            }
        }
        // What is still in open found no match in this row, so it can grow no further.
        runs.insert(runs.end(), open.begin(), open.end());
        open.swap(stillOpen);
    }
    // Runs that reach the top row are still open when the loop ends.
    runs.insert(runs.end(), open.begin(), open.end());
    // Once grown, neighbouring rectangles may overlap.
    for (const glm::ivec4& run : runs)
        out.emplace_back(std::max(run.x * kTile - grow, 0), std::max(run.y * kTile - grow, 0),
                         std::min(run.z * kTile + grow, screen.x),
                         std::min(run.w * kTile + grow, screen.y));
}
