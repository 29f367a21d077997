#pragma once
// The GL functions and what the device asks of the context: libepoxy's loader on the desktop
// (OpenGL 3.3 core), emscripten's GLES 3 headers on the web (WebGL 2, which is OpenGL ES 3.0).

#include <glm/glm.hpp>
#include <string>

#include "platform/backends/gl/GlShaders.h"

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

class GlApi {
public:
    // Empty when the current context can draw the game; else why not, for the user.
    static std::string Unsupported();
    // The dialect the context compiles.
    static GlslDialect Dialect();
    // Every mip level allocated at once (glTexStorage2D).
    static bool HasTextureStorage();
    // Texture swizzles, which WebGL leaves out: without them the atlas is uploaded as RGBA.
    static bool HasTextureSwizzle();
    // Whether the context draws on the CPU (Mesa's llvmpipe or softpipe, SwiftShader), where a
    // multisampled buffer costs far more than a pass that blends the edges.
    static bool RastersInSoftware();
    // The bound 2D texture's minifying filter and wrap on both axes; it magnifies linearly.
    static void SetSampling(GLint minFilter, GLint wrap);
    // glClearDepth takes a double on the desktop, a float as glClearDepthf in ES.
    static void ClearDepth(float depth);
    // The bound 2D texture made `size` pixels of 8-bit colour, kept in the order window buffers
    // keep theirs (BGRA) where the context lets one choose: a software GL then copies it onto the
    // window by a blit of the same size and format without drawing, if the blit also flips it
    // (the window's rows run top-down in its memory).
    static void AllocateWindowColor(glm::ivec2 size);
    // Copies between images of one format without drawing (glCopyImageSubData: OpenGL 4.3, not
    // in WebGL).
    static bool HasCopyImage();
    // The texels of rectangle `rect` (x0, y0, x1, y1) of level 0 from one image to the same
    // place in another; only where HasCopyImage.
    static void CopyImage(unsigned source, GLenum sourceTarget, unsigned destination,
                          GLenum destinationTarget, const glm::ivec4& rect);
};
