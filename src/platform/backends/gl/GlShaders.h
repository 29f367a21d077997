#pragma once
// The renderer's shaders, written in the part of GLSL that desktop GLSL 3.30 and GLSL ES 3.00
// share (explicit float literals, `texture`, `layout(location)` inputs and outputs), so only the
// version line differs between a desktop and a browser or phone build.

#include <string>
#include <string_view>

enum class GlslDialect { Desktop330, Es300 };

struct ShaderSources {
    std::string_view vertex;
    std::string_view fragment;
    std::string_view defines = {};  // put in front of both, after the version line
};

// Which part of the scene a mesh program draws: all of it, or the still layer and what moves over
// it (GlStillLayer).
enum class MeshLayer { Whole, Still, Moving };

class GlShaders {
public:
    // Lit and unlit meshes, and the outline passes (a mesh pushed out along its smoothed normals
    // by a width in pixels). One program with and one without a pattern's image, each for frames
    // with and without a shadow map and for each layer, since a software rasteriser runs every
    // branch of a shader.
    static ShaderSources Mesh(bool patterned = false, bool shadows = false,
                              MeshLayer layer = MeshLayer::Whole);
    // Textured quads of the UI atlas: images (filled too), glyphs, particles.
    static ShaderSources Quad();
    // The depth of the meshes as the sun sees them, for the shadow map.
    static ShaderSources Shadow();
    // The edge smoothing of the scene drawn without multisampling, over rectangles given in
    // pixels (as is the one below).
    static ShaderSources Smoothing();
    // The moving casters' shadows laid over the still layer.
    static ShaderSources MovingShadow();

    // The source with the dialect's version line (and, for ES, default precisions) and then
    // `defines` in front.
    static std::string WithVersion(std::string_view body, GlslDialect dialect,
                                   std::string_view defines = {});
};
