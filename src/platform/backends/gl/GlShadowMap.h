#pragma once
// The sun's shadow map: a depth texture that the opaque meshes are drawn into, as the sun sees
// them, before the frame; the mesh shader compares against it with filtering. Needs a current
// context for its whole life.

#include <glm/glm.hpp>

class GlShadowMap {
public:
    // Throws std::runtime_error when its program fails.
    GlShadowMap();
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    // Draws go into the map from here, `texels` a side, cleared, through `worldToClip`, by the
    // depth program (which reads the mesh instances' attributes): only the faces turned away
    // from the sun, so that a lit face never shadows itself.
    void Begin(int texels, const glm::mat4& worldToClip);
    // Back to drawing the frame: the map's program and framebuffer unbound, faces culled as
    // the frame culls them.
    void End();
    // Always a depth texture to compare against, 1 × 1 before the first map.
    unsigned texture() const { return depth; }

private:
    unsigned program = 0, framebuffer = 0, depth = 0;
    int viewProjection = -1;
    int side = 0;
};
