#include "platform/backends/gl/GlShaders.h"

#include <array>

namespace {

// One draw covers every instance of a mesh: the placement, colour, lighting and pattern come per
// instance, the outline's extrusion per draw. The light's direction and the ambient are worked
// out at the corners (the shapes are smooth and small on the screen, and a software rasteriser
// spends most of a frame shading pixels); the pixels add the pattern and the shadow.
constexpr std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_smoothNormal;
layout(location = 3) in mat4 i_model;
layout(location = 7) in mat3 i_normalMatrix;
layout(location = 10) in vec4 i_color;
layout(location = 11) in vec4 i_surface;  // lit (0 or 1), metres a pattern tile
layout(location = 12) in vec4 i_patternColor;
uniform mat4 u_viewProjection;
uniform mat4 u_shadowMap;
uniform float u_extrude;
uniform vec2 u_viewport;
uniform vec3 u_toLight;
uniform vec3 u_direct;
uniform vec3 u_sky;
uniform vec3 u_ground;
uniform vec2 u_patternRepeat;  // the pattern's image per tile
out vec3 v_ambient;
out vec3 v_direct;  // what a shadow takes its share of
out vec3 v_shadowAt;
out vec2 v_patternAt;  // in pattern images, on the plane the face lies closest to
flat out vec4 v_color;
flat out vec4 v_patternColor;
void main() {
    vec4 world = i_model * vec4(a_position, 1.0);
    vec4 clip = u_viewProjection * world;
    vec3 n = normalize(i_normalMatrix * a_normal);
    bool lit = i_surface.x > 0.5;
    v_ambient = lit ? mix(u_ground, u_sky, n.y * 0.5 + 0.5) : vec3(1.0);
    v_direct = lit ? u_direct * max(dot(n, u_toLight), 0.0) : vec3(0.0);
    v_shadowAt = (u_shadowMap * world).xyz;
    vec3 a = abs(n);
    vec2 plane = a.y >= max(a.x, a.z) ? world.xz : (a.x >= a.z ? world.zy : world.xy);
    v_patternAt = plane / max(i_surface.y, 0.01) * u_patternRepeat;
    v_color = i_color;
    v_patternColor = i_patternColor;
    if (u_extrude > 0.0) {
        vec3 s = normalize(i_normalMatrix * a_smoothNormal);
        vec2 direction = (u_viewProjection * vec4(s, 0.0)).xy;
        float len = length(direction);
        if (len > 0.00001) clip.xy += direction / len * (u_extrude * 2.0 / u_viewport) * clip.w;
    }
    gl_Position = clip;
}
)";

// A pattern is one read of its image (PatternImage), mip-mapped so that far tiles blend instead
// of flickering. The shadow is one comparison filtered over the four nearest texels: a software
// rasteriser pays dearly for each, and the map's texels are small on the screen.
// LAYER 0 draws the whole scene in one go. Where the still part of the shop is kept drawn
// (GlStillLayer), LAYER 1 draws that part, with the shadows of the still casters and, in alpha,
// the share of each pixel's light that a moving caster's shadow would take away; LAYER 2 draws
// what moves over it, shaded by both maps.
constexpr std::string_view kMeshFragment = R"(
in vec3 v_ambient;
in vec3 v_direct;
in vec3 v_shadowAt;
in vec2 v_patternAt;
flat in vec4 v_color;
flat in vec4 v_patternColor;
uniform highp sampler2DShadow u_shadow;
uniform highp sampler2DShadow u_movingShadow;
uniform sampler2D u_pattern;
uniform float u_shadowStrength;
layout(location = 0) out vec4 o_color;
vec3 Patterned(vec3 base) {
    vec2 shareAndShade = texture(u_pattern, v_patternAt).rg;
    return mix(base, v_patternColor.rgb, shareAndShade.x) * (1.0 - shareAndShade.y);
}
float Sunlit(highp sampler2DShadow map) {
    vec3 at = v_shadowAt;
    // Beyond the map (clamped to its edge texels) is sunlit.
    bool inside = at.z < 1.0 && all(greaterThan(at.xy, vec2(0.0))) && all(lessThan(at.xy, vec2(1.0)));
    return inside ? texture(map, at) : 1.0;
}
void main() {
    vec3 base = v_color.rgb;
#if PATTERNED
    base = Patterned(base);
#endif
    float alpha = v_color.a;
#if SHADOWS
    float sunlit = Sunlit(u_shadow);
#if LAYER == 2
    sunlit *= Sunlit(u_movingShadow);
#endif
    vec3 light = v_ambient + v_direct * (1.0 - u_shadowStrength * (1.0 - sunlit));
#if LAYER == 1
    alpha = u_shadowStrength * sunlit * dot(v_direct, vec3(1.0)) / max(dot(light, vec3(1.0)), 0.0001);
#endif
#else
    vec3 light = v_ambient + v_direct;
#endif
    o_color = vec4(min(base * light, vec3(1.0)), alpha);
}
)";

// The shadow map: depth alone, through the instances' placements.
constexpr std::string_view kShadowVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 3) in mat4 i_model;
uniform mat4 u_viewProjection;
void main() { gl_Position = u_viewProjection * (i_model * vec4(a_position, 1.0)); }
)";

constexpr std::string_view kShadowFragment = R"(
void main() {}
)";

// Smooths the scene's edges where the context has no multisampling, over rectangles of the
// screen (all of it, or where a frame changed it); where the pixel's neighbourhood holds an edge
// (a contrast between the four 2 × 2 blocks around it, each one filtered read), half the pixel
// gives way to their average. Five reads a pixel, since a software rasteriser pays for each
// read on every pixel of the screen.
// With u_upsideDown the pass writes its rows in the reverse order (its pixels read the source
// where they would lie the right way up), for an image shown by a blit that flips it back.
constexpr std::string_view kSmoothVertex = R"(
layout(location = 0) in vec2 a_pixel;
uniform vec2 u_texel;
uniform bool u_upsideDown;
void main() {
    vec2 clip = a_pixel * u_texel * 2.0 - 1.0;
    gl_Position = vec4(clip.x, u_upsideDown ? -clip.y : clip.y, 0.0, 1.0);
}
)";

constexpr std::string_view kSmoothFragment = R"(
uniform sampler2D u_scene;
uniform vec2 u_texel;
uniform bool u_upsideDown;
layout(location = 0) out vec4 o_color;
float Luma(vec3 c) { return dot(c, vec3(0.299, 0.587, 0.114)); }
vec3 At(vec2 offset) {
    vec2 pixel = u_upsideDown ? vec2(gl_FragCoord.x, float(textureSize(u_scene, 0).y) - gl_FragCoord.y) : gl_FragCoord.xy;
    return texture(u_scene, (pixel + offset) * u_texel).rgb;
}
void main() {
    vec3 middle = At(vec2(0.0));
    vec3 nw = At(vec2(-0.5, 0.5)), ne = At(vec2(0.5, 0.5));
    vec3 sw = At(vec2(-0.5, -0.5)), se = At(vec2(0.5, -0.5));
    vec4 corners = vec4(Luma(nw), Luma(ne), Luma(sw), Luma(se));
    float m = Luma(middle);
    float lo = min(m, min(min(corners.x, corners.y), min(corners.z, corners.w)));
    float hi = max(m, max(max(corners.x, corners.y), max(corners.z, corners.w)));
    float edge = step(max(0.02, hi * 0.08), hi - lo);
    vec3 around = (nw + ne + sw + se) * 0.25;
    o_color = vec4(mix(middle, around, edge * 0.5), 1.0);
}
)";

// A moving caster's shadow on the still layer: the still pixel's place from its depth, the
// moving casters' map there, and the pixel darkened by the share of its light the shadow takes
// (kept in the layer's alpha). Blended as the destination times one less the output.
constexpr std::string_view kMovingShadowFragment = R"(
uniform sampler2D u_color;
uniform highp sampler2D u_depth;
uniform highp sampler2DShadow u_movingShadow;
uniform mat4 u_clipToMap;
uniform vec2 u_texel;
layout(location = 0) out vec4 o_color;
void main() {
    ivec2 pixel = ivec2(gl_FragCoord.xy);
    float depth = texelFetch(u_depth, pixel, 0).r;
    float share = texelFetch(u_color, pixel, 0).a;
    if (depth >= 1.0 || share <= 0.0) discard;
    vec4 at = u_clipToMap * vec4(gl_FragCoord.xy * u_texel * 2.0 - 1.0, depth * 2.0 - 1.0, 1.0);
    vec3 map = at.xyz / at.w;
    bool inside = map.z < 1.0 && all(greaterThan(map.xy, vec2(0.0))) && all(lessThan(map.xy, vec2(1.0)));
    float shaded = inside ? 1.0 - texture(u_movingShadow, map) : 0.0;
    o_color = vec4(vec3(share * shaded), 1.0);
}
)";

constexpr std::string_view kQuadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec4 a_fill;
layout(location = 5) in vec4 a_outline;
uniform mat4 u_viewProjection;
out vec2 v_uv;
flat out vec4 v_color;  // a quad's corners share their colour, fill and outline
out vec2 v_local;
flat out vec4 v_fill;
flat out vec4 v_outline;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_fill = a_fill;
    v_outline = a_outline;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// Fill: x is the method + 1 (horizontal, vertical, radial), y the amount, z the origin, w 1 for
// clockwise; or x is -1 for a glyph, whose coverage is the alpha and whose distance field the
// grey (0.5 on the edge), y the outline's width in that field. The outline's edge is smoothed
// over one screen pixel of the field, so it stays crisp at any size.
constexpr std::string_view kQuadFragment = R"(
in vec2 v_uv;
flat in vec4 v_color;
in vec2 v_local;
flat in vec4 v_fill;
flat in vec4 v_outline;
uniform sampler2D u_atlas;
layout(location = 0) out vec4 o_color;
bool Shown(vec2 p, vec4 fill) {
    int method = int(fill.x + 0.5);
    if (method == 0) return true;
    float amount = fill.y;
    int origin = int(fill.z + 0.5);
    if (method == 1) return origin == 0 ? p.x <= amount : p.x >= 1.0 - amount;
    if (method == 2) return origin == 0 ? p.y <= amount : p.y >= 1.0 - amount;
    float start = origin == 0 ? -90.0 : (origin == 1 ? 0.0 : (origin == 2 ? 90.0 : 180.0));
    vec2 d = p - vec2(0.5);
    float angle = degrees(atan(d.y, d.x));
    float sweep = fill.w > 0.5 ? start - angle : angle - start;
    sweep = mod(sweep + 720.0, 360.0);
    return sweep <= amount * 360.0;
}
vec4 Glyph(vec4 texel) {
    vec4 fill = vec4(v_color.rgb, v_color.a * texel.a);
    if (v_fill.y <= 0.0) return fill;
    float edge = 0.5 - v_fill.y;
    float soft = max(fwidth(texel.r) * 0.5, 0.001);
    float outline = smoothstep(edge - soft, edge + soft, texel.r) * v_outline.a;
    float alpha = fill.a + outline * (1.0 - fill.a);
    if (alpha <= 0.0) return vec4(0.0);
    return vec4((fill.rgb * fill.a + v_outline.rgb * outline * (1.0 - fill.a)) / alpha, alpha);
}
void main() {
    vec4 texel = texture(u_atlas, v_uv);
    vec4 color;
    if (v_fill.x < -0.5) {
        color = Glyph(texel);
    } else {
        if (!Shown(v_local, v_fill)) discard;
        color = texel * v_color;
    }
    if (color.a <= 0.002) discard;
    o_color = color;
}
)";

}  // namespace

ShaderSources GlShaders::Mesh(bool patterned, bool shadows, MeshLayer layer) {
    static const std::array<std::string, 12> kDefines = [] {
        std::array<std::string, 12> all;
        for (size_t i = 0; i < all.size(); ++i)
            all[i] = "#define PATTERNED " + std::to_string(i / 2 % 2) + "\n#define SHADOWS " +
                     std::to_string(i % 2) + "\n#define LAYER " + std::to_string(i / 4) + "\n";
        return all;
    }();
    return {kMeshVertex, kMeshFragment,
            kDefines[static_cast<size_t>(layer) * 4 + (patterned ? 2 : 0) + (shadows ? 1 : 0)]};
}
ShaderSources GlShaders::Quad() { return {kQuadVertex, kQuadFragment}; }
ShaderSources GlShaders::Shadow() { return {kShadowVertex, kShadowFragment}; }
ShaderSources GlShaders::Smoothing() { return {kSmoothVertex, kSmoothFragment}; }
ShaderSources GlShaders::MovingShadow() { return {kSmoothVertex, kMovingShadowFragment}; }

std::string GlShaders::WithVersion(std::string_view body, GlslDialect dialect,
                                   std::string_view defines) {
    std::string out = dialect == GlslDialect::Desktop330
                          ? "#version 330 core\n"
                          : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    out += defines;
    out += body;
    return out;
}
