#pragma once
// The part of the screen a frame changes, as square tiles of pixels: what a device that keeps a
// still layer must draw again, copy back and smooth. Marked from screen boxes or from world
// points through a view; read back as rectangles, one per run of marked tiles in a row, joined
// with the runs of the same columns in the rows above.

#include <cstdint>
#include <glm/glm.hpp>
#include <span>
#include <vector>

class ScreenTiles {
public:
    static constexpr int kTile = 8;  // pixels a side

    // No tiles, for a screen of `viewport` pixels.
    void Reset(glm::ivec2 viewport);
    void MarkAll();
    // The pixels from `lo` to `hi` (either order per axis), clipped to the screen.
    void Mark(glm::vec2 lo, glm::vec2 hi);
    // What covers `points` seen through `worldToClip`, grown by `margin` pixels; the whole
    // screen when a point lies at or behind the eye.
    void MarkPoints(const glm::mat4& worldToClip, std::span<const glm::vec3> points, float margin);
    // The unit cube centred on the origin, through `model`.
    void MarkBox(const glm::mat4& worldToClip, const glm::mat4& model, float margin);
    // With `other`'s tiles (of the same screen): added, kept where both are marked, or taken
    // away.
    void Add(const ScreenTiles& other);
    void Intersect(const ScreenTiles& other);
    void Subtract(const ScreenTiles& other);
    // Marks each tile next to a marked one (diagonals too).
    void Grow();

    bool empty() const { return marked == 0; }
    // The marked tiles as pixel rectangles (x0, y0, x1, y1; x1, y1 excluded) that do not
    // overlap, each then grown by `grow` pixels and clipped to the screen.
    void Rects(int grow, std::vector<glm::ivec4>& out) const;

private:
    // Each tile set to `keep(this one's, other's)`, for screens of the same size.
    template <class Keep>
    void Combine(const ScreenTiles& other, Keep keep);

    glm::ivec2 screen{0}, count{0};
    std::vector<uint8_t> tiles;  // rows bottom-up
    size_t marked = 0;
};
