#include "platform/backends/gl/GlApi.h"

#ifdef __EMSCRIPTEN__

// WebGL 2 is the only context the web canvas makes, and it holds all of ES 3.0 but swizzles.
std::string GlApi::Unsupported() { return ""; }
GlslDialect GlApi::Dialect() { return GlslDialect::Es300; }
bool GlApi::HasTextureStorage() { return true; }
bool GlApi::HasTextureSwizzle() { return false; }
void GlApi::ClearDepth(float depth) { glClearDepthf(depth); }

#else

std::string GlApi::Unsupported() {
    const int version = epoxy_gl_version();
    if (version >= 33) return "";
    return "OpenGL 3.3 is needed, the context offers " + std::to_string(version / 10) + "." +
           std::to_string(version % 10);
}
GlslDialect GlApi::Dialect() { return GlslDialect::Desktop330; }
bool GlApi::HasTextureStorage() {
    return epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
}
bool GlApi::HasTextureSwizzle() { return true; }
void GlApi::ClearDepth(float depth) { glClearDepth(depth); }

#endif
