#include "platform/backends/gl/GlShaders.h"

namespace {

// One draw covers every instance of a mesh: the placement (already through the camera), colour
// and lighting come per instance, the outline's extrusion per draw. The light is worked out at
// the corners: the shapes are smooth and small on the screen, and a software rasteriser spends
// most of a frame shading pixels.
constexpr std::string_view kMeshVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec3 a_smoothNormal;
layout(location = 3) in mat4 i_modelViewProjection;
layout(location = 7) in mat3 i_normalMatrix;
layout(location = 10) in vec4 i_color;
layout(location = 11) in float i_lit;
uniform mat4 u_viewProjection;
uniform float u_extrude;
uniform vec2 u_viewport;
uniform vec3 u_toLight;
out vec4 v_color;
void main() {
    vec4 clip = i_modelViewProjection * vec4(a_position, 1.0);
    float diffuse = max(dot(normalize(i_normalMatrix * a_normal), u_toLight), 0.0);
    float light = mix(1.0, 0.5 + 0.575 * diffuse, i_lit);
    v_color = vec4(min(i_color.rgb * light, vec3(1.0)), i_color.a);
    if (u_extrude > 0.0) {
        vec3 n = normalize(i_normalMatrix * a_smoothNormal);
        vec2 direction = (u_viewProjection * vec4(n, 0.0)).xy;
        float len = length(direction);
        if (len > 0.00001) clip.xy += direction / len * (u_extrude * 2.0 / u_viewport) * clip.w;
    }
    gl_Position = clip;
}
)";

constexpr std::string_view kMeshFragment = R"(
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() { o_color = v_color; }
)";

constexpr std::string_view kQuadVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in vec4 a_fill;
uniform mat4 u_viewProjection;
out vec2 v_uv;
flat out vec4 v_color;  // a quad's corners share their colour and fill
out vec2 v_local;
flat out vec4 v_fill;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_local = a_local;
    v_fill = a_fill;
    gl_Position = u_viewProjection * vec4(a_position, 1.0);
}
)";

// Fill: x is the method + 1 (horizontal, vertical, radial), y the amount, z the origin, w 1 for
// clockwise.
constexpr std::string_view kQuadFragment = R"(
in vec2 v_uv;
flat in vec4 v_color;
in vec2 v_local;
flat in vec4 v_fill;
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
void main() {
    if (!Shown(v_local, v_fill)) discard;
    vec4 color = texture(u_atlas, v_uv) * v_color;
    if (color.a <= 0.002) discard;
    o_color = color;
}
)";

}  // namespace

ShaderSources GlShaders::Mesh() { return {kMeshVertex, kMeshFragment}; }
ShaderSources GlShaders::Quad() { return {kQuadVertex, kQuadFragment}; }

std::string GlShaders::WithVersion(std::string_view body, GlslDialect dialect) {
    std::string out = dialect == GlslDialect::Desktop330
                          ? "#version 330 core\n"
                          : "#version 300 es\nprecision highp float;\nprecision highp int;\n";
    out += body;
    return out;
}
