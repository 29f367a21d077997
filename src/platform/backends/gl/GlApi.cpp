/*
 * Answers the device's questions about the GL context and hides the calls that differ between the
 * web and the desktop. One of two sets of definitions is compiled: under Emscripten the answers
 * are constants, on the desktop the version and extensions are asked of libepoxy, which needs a
 * current context. Callers choose their path by these answers, and in the web build CopyImage does
 * nothing, as HasCopyImage says no there.
 */
#include "platform/backends/gl/GlApi.h"

#ifdef __EMSCRIPTEN__

// WebGL 2 is the only context the web canvas makes, and it holds all of ES 3.0 but swizzles.
std::string GlApi::Unsupported() { return ""; }
GlslDialect GlApi::Dialect() { return GlslDialect::Es300; }
bool GlApi::HasTextureStorage() { return true; }
bool GlApi::HasTextureSwizzle() { return false; }
// The browser hides the renderer's name and multisamples the canvas itself.
bool GlApi::RastersInSoftware() { return false; }
void GlApi::ClearDepth(float depth) { glClearDepthf(depth); }
bool GlApi::HasCopyImage() { return false; }
void GlApi::AllocateWindowColor(glm::ivec2 size) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
}
void GlApi::CopyImage(unsigned, GLenum, unsigned, GLenum, const glm::ivec4&) {}

#else

std::string GlApi::Unsupported() {
    const int version = epoxy_gl_version();
    // The version comes as ten times the major number plus the minor, so 3.3 is 33, and a context
    // with 31 is reported as 31 / 10 = 3 and 31 % 10 = 1.
    if (version >= 33) return "";
    return "OpenGL 3.3 is needed, the context offers " + std::to_string(version / 10) + "." +
           std::to_string(version % 10);
}
GlslDialect GlApi::Dialect() { return GlslDialect::Desktop330; }
bool GlApi::HasTextureStorage() {
    return epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_texture_storage");
}
bool GlApi::HasTextureSwizzle() { return true; }
bool GlApi::RastersInSoftware() {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    // glGetString gives null on an error, which a std::string must not be made from; the empty
    // name then matches none of the software renderers.
    const std::string renderer = name ? name : "";
    for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"})
        if (renderer.find(software) != std::string::npos) return true;
    return false;
}
void GlApi::ClearDepth(float depth) { glClearDepth(depth); }
bool GlApi::HasCopyImage() {
    return epoxy_gl_version() >= 43 || epoxy_has_gl_extension("GL_ARB_copy_image");
}
// An unsized format takes the order of the pixels it is given.
void GlApi::AllocateWindowColor(glm::ivec2 size) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, size.x, size.y, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
}
void GlApi::CopyImage(unsigned source, GLenum sourceTarget, unsigned destination,
                      GLenum destinationTarget, const glm::ivec4& rect) {
    // The rectangle holds two corners but the call takes an origin and a size: (8, 4, 24, 20)
    // copies 16 by 16 texels at (8, 4).
    glCopyImageSubData(source, sourceTarget, 0, rect.x, rect.y, 0, destination, destinationTarget,
                       0, rect.x, rect.y, 0, rect.z - rect.x, rect.w - rect.y, 1);
}

#endif

void GlApi::SetSampling(GLint minFilter, GLint wrap) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}
