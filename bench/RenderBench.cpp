// What the window run must keep fast: a drawn frame of the shop with ten customers at the
// phone's two common sizes (goal: a median of 4 ms or less at 540 x 960 on two cores), and the
// cold start of the real program to its first presented frame (goal: 250 ms or less). Both run
// off-screen (SDL's offscreen driver with Mesa's GL).

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/Game.h"
#include "platform/Instantiate.h"
#include "platform/Transform.h"

namespace {

void OffScreen() {
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

std::string FreshDataDir() {
    const std::string dir = (std::filesystem::temp_directory_path() / "barbershop-render-bench").string();
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

void Report(benchmark::State& state, std::vector<double>& seconds) {
    std::sort(seconds.begin(), seconds.end());
    state.counters["median_ms"] = seconds[seconds.size() / 2] * 1e3;
    state.counters["p95_ms"] = seconds[seconds.size() * 95 / 100] * 1e3;
}

// Main scene, Level01 and ten customer figures, 300 frames measured per run.
void BM_DrawnFrame(benchmark::State& state) {
    OffScreen();
    RunOptions options;
    options.headless = false;
    options.dataDir = FreshDataDir();
    options.windowWidth = static_cast<int>(state.range(0));
    options.windowHeight = static_cast<int>(state.range(1));
    Game game(options);
    game.Start();
    const char* looks[] = {"Look_Woman0", "Look_Woman1", "Look_Man0", "Look_Man1"};
    for (int i = 0; i < 10; ++i) {
        GameObject* figure = Instantiate(*game.content().Find(looks[i % 4]));
        figure->transform()->SetPosition({-4.0f + static_cast<float>(i % 5) * 2.0f, 0, -3.0f + static_cast<float>(i / 5) * 3.0f});
    }
    for (int i = 0; i < 10; ++i) game.Frame(1.0 / 60.0);
    std::vector<double> frames;
    for (auto _ : state) {
        frames.clear();
        for (int i = 0; i < 300; ++i) {
            const auto start = std::chrono::steady_clock::now();
            game.Frame(1.0 / 60.0);
            frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        }
    }
    Report(state, frames);
}
BENCHMARK(BM_DrawnFrame)->Args({540, 960})->Args({1080, 1920})->Iterations(1)->Unit(benchmark::kMillisecond);

// The real program from its start to the first presented frame, then it quits.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    OffScreen();
    const std::string data = FreshDataDir();
    const std::string command =
        std::string(BARBERSHOP_BINARY) + " --seconds 0.001 --data-dir " + data + " > /dev/null 2>&1";
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) state.SkipWithError("the game did not run");
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    Report(state, runs);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
