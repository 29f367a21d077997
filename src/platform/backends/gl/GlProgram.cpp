/*
 * Compiles a vertex and a fragment shader, links them and hands the program's name to the caller,
 * who then owns it. Both stages go through Compile and each outcome through Check, which turns a
 * failure into an exception with the driver's log. GL objects made before a failure are deleted on
 * the way out.
 */
#include "platform/backends/gl/GlProgram.h"

#include <stdexcept>
#include <string>

#include "platform/backends/gl/GlApi.h"

namespace {

// Throws with the driver's log of `name` unless its `status` (compile or link) is set; the
// object is deleted first.
template <class GetParameter, class GetLog, class Delete>
void Check(unsigned name, GLenum status, GetParameter getParameter, GetLog getLog, Delete destroy,
           const char* what) {
    GLint ok = 0;
    getParameter(name, status, &ok);
    if (ok) return;
    char info[2048] = {};
    getLog(name, sizeof info, nullptr, info);
    destroy(name);
    throw std::runtime_error(std::string(what) + info);
}

unsigned Compile(GLenum stage, std::string_view body, GlslDialect dialect,
                 std::string_view defines) {
    const std::string source = GlShaders::WithVersion(body, dialect, defines);
    const unsigned shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    Check(shader, GL_COMPILE_STATUS, glGetShaderiv, glGetShaderInfoLog, glDeleteShader,
          "a shader does not compile: ");
    return shader;
}

}  // namespace

unsigned GlProgram::Link(const ShaderSources& sources, GlslDialect dialect) {
    const unsigned vertex = Compile(GL_VERTEX_SHADER, sources.vertex, dialect, sources.defines);
    unsigned fragment = 0;
    try {
        fragment = Compile(GL_FRAGMENT_SHADER, sources.fragment, dialect, sources.defines);
    } catch (...) {
        // A fragment shader that failed was deleted in Check, but the vertex shader is still this
        // function's to free.
        glDeleteShader(vertex);
        throw;
    }
    const unsigned program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // A shader attached to a program is only marked here and goes when the program does, so this
    // may come before the link is checked.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    Check(program, GL_LINK_STATUS, glGetProgramiv, glGetProgramInfoLog, glDeleteProgram,
          "a shader program does not link: ");
    return program;
}
