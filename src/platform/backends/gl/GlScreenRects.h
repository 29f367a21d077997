#pragma once
// Rectangles of the screen in pixels, drawn as triangles by the screen passes (edge smoothing,
// the still layer's copy and its moving shadows), whose vertex shader reads attribute 0 as a
// pixel position. Needs a current context for its whole life.

#include <glm/glm.hpp>
#include <span>
#include <vector>

class GlScreenRects {
public:
    GlScreenRects();
    ~GlScreenRects();
    GlScreenRects(const GlScreenRects&) = delete;
    GlScreenRects& operator=(const GlScreenRects&) = delete;

    // x0, y0, x1, y1 each (x1, y1 excluded).
    void Set(std::span<const glm::ivec4> rects);
    bool empty() const { return corners.empty(); }
    // Draws every rectangle through the program in use.
    void Draw() const;

private:
    unsigned vao = 0, vbo = 0;
    std::vector<glm::vec2> corners;
};
