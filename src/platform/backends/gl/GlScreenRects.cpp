/*
 * Set expands rectangles into a corner list and uploads it; Draw takes its vertex count from that
 * same list, so list and buffer must change together.
 */
#include "platform/backends/gl/GlScreenRects.h"

#include "platform/backends/gl/GlApi.h"

GlScreenRects::GlScreenRects() {
    glGenVertexArrays(1, &vao);
    glGenBuffers(1, &vbo);
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glEnableVertexAttribArray(0);
    // The vertex array records the buffer bound here, so Draw need only bind the array.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(glm::vec2), nullptr);
    glBindVertexArray(0);
}

GlScreenRects::~GlScreenRects() {
    glDeleteBuffers(1, &vbo);
    glDeleteVertexArrays(1, &vao);
}

void GlScreenRects::Set(std::span<const glm::ivec4> rects) {
    corners.clear();
    for (const glm::ivec4& r : rects) {
        const glm::vec2 lo(r.x, r.y), hi(r.z, r.w);
        // Two triangles sharing the lo-hi diagonal, both clockwise with y up: 0,0,2,1 gives (0,0)
        // (0,1) (2,1) and (0,0) (2,1) (2,0).
        corners.insert(corners.end(), {lo, {lo.x, hi.y}, hi, lo, hi, {hi.x, lo.y}});
    }
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(glm::vec2)),
                 corners.data(), GL_STREAM_DRAW);
}

void GlScreenRects::Draw() const {
    if (corners.empty()) return;
    glBindVertexArray(vao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(corners.size()));
    glBindVertexArray(0);
}
