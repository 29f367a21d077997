/*
 * Links the renderer's shader sets as GLSL ES 3.00 programs against an OpenGL ES context. The
 * fixture opens a small window and its context for the test, which links each set, deletes the
 * program at once and turns a thrown build error into a test failure.
 */
#include <SDL2/SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/backends/gl/GlProgram.h"
#include "platform/backends/gl/GlShaders.h"
#include "support/OffscreenGl.h"

namespace {

// The shaders must build unchanged but for their version line in an OpenGL ES 3.0 context,
// as a browser or phone build would compile them.
class GlslEs : public ::testing::Test {
protected:
    void SetUp() override {
        OffscreenGl::Enter();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        // SDL reads these attributes when the window and context are created, so they must be set
        // before both.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
        window = SDL_CreateWindow("es", 0, 0, 16, 16, SDL_WINDOW_OPENGL);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        context = SDL_GL_CreateContext(window);
        ASSERT_NE(context, nullptr) << SDL_GetError();
        ASSERT_FALSE(epoxy_is_desktop_gl());
    }
    void TearDown() override {
        // TearDown also runs after a failed assertion in SetUp, when either handle may still be
        // null.
        if (context) SDL_GL_DeleteContext(context);
        if (window) SDL_DestroyWindow(window);
        // Otherwise later windows in this process would still ask for an ES profile.
        SDL_GL_ResetAttributes();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        OffscreenGl::Leave();
    }

    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
};

TEST_F(GlslEs, MeshAndQuadShadersBuild) {
    std::vector<ShaderSources> all = {GlShaders::Quad(), GlShaders::Shadow(),
                                      GlShaders::Smoothing(), GlShaders::MovingShadow()};
    // Three layers and two flags make 12 mesh variants, so 16 programs with the four above.
    for (const MeshLayer layer : {MeshLayer::Whole, MeshLayer::Still, MeshLayer::Moving})
        for (const bool patterned : {false, true})
            for (const bool shadows : {false, true})
                all.push_back(GlShaders::Mesh(patterned, shadows, layer));
    for (const ShaderSources& sources : all) {
        try {
            glDeleteProgram(GlProgram::Link(sources, GlslDialect::Es300));
        } catch (const std::runtime_error& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

}  // namespace
