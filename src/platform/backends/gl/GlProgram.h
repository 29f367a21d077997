#pragma once
// Builds a GL program from the renderer's shader sources in the given dialect, for the device
// and for the check that the sources also build as GLSL ES. Needs a current context.

#include "platform/backends/gl/GlShaders.h"

class GlProgram {
public:
    // The program's name; throws std::runtime_error with the driver's log when a stage does not
    // compile or the program does not link.
    static unsigned Link(const ShaderSources& sources, GlslDialect dialect);
};
