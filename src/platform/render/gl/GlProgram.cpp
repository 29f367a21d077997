/*
 * Compiles a vertex and a fragment shader and links them into a program whose id the caller then
 * owns. A failure at any stage throws with the driver's log, after deleting the GL objects made so
 * far.
 */
#include "platform/render/gl/GlProgram.h"

#include <stdexcept>
#include <string>

#include <epoxy/gl.h>

namespace {

unsigned Compile(GLenum stage, std::string_view body, GlslDialect dialect) {
    // Kept in a named string so that the pointer from c_str() stays valid until glShaderSource has
    // copied the text.
    const std::string source = GlShaders::WithVersion(body, dialect);
    const unsigned shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetShaderInfoLog(shader, sizeof info, nullptr, info);
        glDeleteShader(shader);
        throw std::runtime_error(std::string("a shader does not compile: ") + info);
    }
    return shader;
}

}  // namespace

unsigned GlProgram::Link(const ShaderSources& sources, GlslDialect dialect) {
    const unsigned vertex = Compile(GL_VERTEX_SHADER, sources.vertex, dialect);
    unsigned fragment = 0;
    try {
        fragment = Compile(GL_FRAGMENT_SHADER, sources.fragment, dialect);
    } catch (...) {
        // Compile has already deleted its own failed shader, so only the vertex shader is left to
        // release here.
        glDeleteShader(vertex);
        throw;
    }
    const unsigned program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion; GL frees them with the program, so the
    // failure path below needs just glDeleteProgram.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[2048] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        glDeleteProgram(program);
        throw std::runtime_error(std::string("a shader program does not link: ") + info);
    }
    return program;
}
