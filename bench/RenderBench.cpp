// What the window run must keep fast: a drawn frame of the shop with ten customers at the
// phone's two common sizes, timed until Mesa has finished drawing it (glFinish: the off-screen
// driver's swap returns before the rasteriser has drawn anything), and the cold start of the
// real program to its first presented frame. Both run off-screen (SDL's offscreen driver with
// Mesa's GL) on two cores, as a phone of two cores would run them.
//
// Beside each figure, in the same run and interleaved with it so that both see the same load,
// its limit: for a frame, one of the same size that clears, draws one full-screen quad plus as
// many (small) triangles as the shop's frame in one draw call, and presents, finished the same
// way (and, for reference, a finished clear-and-present frame); for the cold start, a program
// linking the same libraries that opens the same window and context, clears, presents and exits.

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/Game.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Transform.h"
#include "platform/render/MeshGeometry.h"
#include "platform/render/Renderer.h"
#include "platform/render/StillDraws.h"

namespace {

// Triangles a frame draws: its meshes (outline passes included) and its quads.
size_t TrianglesOf(const RenderList& frame) {
    static std::map<MeshKey, size_t> perMesh;
    auto meshTriangles = [](const MeshKey& key) {
        auto found = perMesh.find(key);
        if (found == perMesh.end()) {
            const MeshData data = MeshGeometry::Build(
                key.primitive, static_cast<float>(key.capsuleAspectCenti) / 100.0f, key.segments);
            found = perMesh.emplace(key, data.indices.size() / 3).first;
        }
        return found->second;
    };
    size_t triangles = 0;
    for (const auto* draws : {&frame.opaque, &frame.transparent})
        for (const MeshDraw& draw : *draws) triangles += meshTriangles(draw.mesh);
    for (const auto* draws : {&frame.outlineMasks, &frame.outlineFills})
        for (const OutlineDraw& draw : *draws) triangles += meshTriangles(draw.mesh);
    return triangles +
           (frame.worldQuads.size() + frame.cameraQuads.size() + frame.overlayQuads.size()) / 4 * 2;
}

// The limit frames, drawn in the game's own context between its frames. Every state they
// change is one the game's device sets again at the start of each of its frames.
class LimitFrames {
public:
    // A full-screen quad behind `triangles` - 2 small triangles (two pixels a side) spread over
    // the screen in a grid: the fill of one screen and the set-up of every triangle.
    LimitFrames(size_t triangles, glm::ivec2 viewport) {
        std::vector<float> corners = {-1, -1, 0.9f, -1, 1, 0.9f, 1, 1,  0.9f,
                                      -1, -1, 0.9f, 1,  1, 0.9f, 1, -1, 0.9f};
        const size_t small = triangles > 2 ? triangles - 2 : 0;
        const auto columns = static_cast<size_t>(std::ceil(std::sqrt(static_cast<double>(small))));
        const glm::vec2 side = 4.0f / glm::vec2(viewport);  // two pixels in clip space
        for (size_t i = 0; i < small; ++i) {
            const float x =
                -1 + 2.0f * (static_cast<float>(i % columns) + 0.5f) / static_cast<float>(columns);
            const float y =
                -1 + 2.0f * (static_cast<float>(i / columns) + 0.5f) / static_cast<float>(columns);
            corners.insert(corners.end(), {x, y, 0.5f, x, y + side.y, 0.5f, x + side.x, y, 0.5f});
        }
        vertexCount = static_cast<int>(corners.size() / 3);
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(corners.size() * sizeof(float)),
                     corners.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
        glBindVertexArray(0);
        program = Link();
    }
    ~LimitFrames() {
        glDeleteProgram(program);
        glDeleteBuffers(1, &vbo);
        glDeleteVertexArrays(1, &vao);
    }
    LimitFrames(const LimitFrames&) = delete;
    LimitFrames& operator=(const LimitFrames&) = delete;

    int triangles() const { return vertexCount / 3; }

    // Clears colour, depth and stencil as the game does; with `draw` also the quad and grid.
    void Frame(SdlWindow& window, bool draw) const {
        glViewport(0, 0, window.drawableWidth(), window.drawableHeight());
        glDepthMask(GL_TRUE);
        glClearColor(0.8f, 0.86f, 0.96f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        if (draw) {
            glUseProgram(program);
            glBindVertexArray(vao);
            glEnable(GL_DEPTH_TEST);
            glDepthFunc(GL_LESS);
            glDisable(GL_CULL_FACE);
            glDisable(GL_BLEND);
            glDrawArrays(GL_TRIANGLES, 0, vertexCount);
            glBindVertexArray(0);
        }
        window.Present();
        glFinish();
    }

private:
    static unsigned Link() {
        const char* vertex =
            "#version 330 core\nlayout(location = 0) in vec3 p;\nvoid main() { gl_Position = "
            "vec4(p, 1); }\n";
        const char* fragment =
            "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(0.6, 0.5, 0.4, 1); }\n";
        const unsigned id = glCreateProgram();
        for (auto [kind, source] :
             {std::pair{GL_VERTEX_SHADER, vertex}, std::pair{GL_FRAGMENT_SHADER, fragment}}) {
            const unsigned shader = glCreateShader(kind);
            glShaderSource(shader, 1, &source, nullptr);
            glCompileShader(shader);
            glAttachShader(id, shader);
            glDeleteShader(shader);
        }
        glLinkProgram(id);
        return id;
    }

    unsigned vao = 0, vbo = 0, program = 0;
    int vertexCount = 0;
};

// Main scene, Level01 and ten customer figures; 300 frames of each kind, interleaved.
void BM_DrawnFrame(benchmark::State& state) {
    OffScreen();
    const TwoCores cores;
    const BenchFolder data("render");
    RunOptions options;
    options.headless = false;
    options.dataDir = data.path();
    options.windowWidth = static_cast<int>(state.range(0));
    options.windowHeight = static_cast<int>(state.range(1));
    Game game(options);
    game.Start();
    const char* looks[] = {"Look_Woman0", "Look_Woman1", "Look_Man0", "Look_Man1"};
    for (int i = 0; i < 10; ++i) {
        GameObject* figure = Instantiate(*game.content().Find(looks[i % 4]));
        figure->transform()->SetPosition({-4.0f + static_cast<float>(i % 5) * 2.0f, 0,
                                          -3.0f + static_cast<float>(i / 5) * 3.0f});
    }
    // Warmed up until the still part of the shop has settled and is kept drawn: a session runs
    // for minutes, and a player sees that frame nearly all the time (the still part is drawn
    // anew only after a pan, an unlock or a change of the light).
    for (int i = 0; i < 2 * StillDraws::kFramesToSettle; ++i) game.Frame(1.0 / 60.0);
    glFinish();
    const LimitFrames limit(TrianglesOf(game.renderer()->lastFrame()),
                            {game.window()->drawableWidth(), game.window()->drawableHeight()});
    std::vector<double> frames, limits, clears;
    for (auto _ : state) {
        for (int i = 0; i < 300; ++i) {
            auto start = std::chrono::steady_clock::now();
            game.Frame(1.0 / 60.0);
            glFinish();
            frames.push_back(SecondsSince(start));
            start = std::chrono::steady_clock::now();
            limit.Frame(*game.window(), true);
            limits.push_back(SecondsSince(start));
            start = std::chrono::steady_clock::now();
            limit.Frame(*game.window(), false);
            clears.push_back(SecondsSince(start));
        }
    }
    ReportMillis(state, frames);
    state.counters["limit_median_ms"] = Percentile(limits, 0.5) * 1e3;
    state.counters["clear_present_median_ms"] = Percentile(clears, 0.5) * 1e3;
    state.counters["triangles"] = limit.triangles();
}
BENCHMARK(BM_DrawnFrame)
    ->Args({540, 960})
    ->Args({1080, 1920})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// The real program from its start until it says that it presented its first frame (it is then
// left to quit), alternating with the program that only clears and presents.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    OffScreen();
    std::vector<double> runs, limits;
    for (auto _ : state) {
        const BenchFolder data("first-frame");
        const double game = SecondsUntilLine(
            std::string(BARBERSHOP_BINARY) + " --seconds 0.001 --data-dir " + data.path(),
            "first frame presented");
        const double limit =
            SecondsUntilLine(BARBERSHOP_CLEAR_AND_PRESENT, "first frame presented");
        if (game < 0 || limit < 0) {
            state.SkipWithError(game < 0 ? "the game did not present a frame"
                                         : "the clear-and-present program failed");
            return;
        }
        runs.push_back(game);
        limits.push_back(limit);
    }
    ReportMillis(state, runs);
    state.counters["limit_median_ms"] = Percentile(limits, 0.5) * 1e3;
}
BENCHMARK(BM_ColdStartToFirstFrame)->Iterations(15)->Unit(benchmark::kMillisecond);

}  // namespace
