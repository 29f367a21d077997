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
};

class GlShaders {
public:
    // Lit and unlit meshes, and the outline passes (a mesh pushed out along its smoothed normals
    // by a width in pixels).
    static ShaderSources Mesh();
    // Textured quads of the UI atlas: images (filled too), glyphs, particles.
    static ShaderSources Quad();

    // The source with the dialect's version line (and, for ES, default precisions) in front.
    static std::string WithVersion(std::string_view body, GlslDialect dialect);
};
