// The window start's limit: a program that loads the libraries the game links, opens the
// game's window with its OpenGL context, clears it, presents it, and says so as the game does.

#include <epoxy/gl.h>

#include <cstdio>

#include "platform/backends/sdl/SdlWindow.h"

int main() {
    try {
        SdlWindow window(WindowOptions{});
        glViewport(0, 0, window.drawableWidth(), window.drawableHeight());
        glClearColor(0.8f, 0.86f, 0.96f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        window.Present();
        std::puts("first frame presented");
        return 0;
    } catch (const WindowError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}
