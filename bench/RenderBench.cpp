// What the window run must keep fast: a drawn frame of the shop with ten customers at the
// phone's two common sizes (goal: a median of 4 ms or less at 540 x 960 on two cores), and the
// cold start of the real program to its first presented frame (goal: 250 ms or less). Both run
// off-screen (SDL's offscreen driver with Mesa's GL); the frames on two cores of this machine,
// with Mesa's rasteriser on two threads, as a phone of two cores would run it.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <sched.h>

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

// Keeps this thread, and the threads it starts (Mesa's among them), on two cores.
class TwoCores {
public:
    TwoCores() {
        sched_getaffinity(0, sizeof before, &before);
        cpu_set_t two;
        CPU_ZERO(&two);
        for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu)
            if (CPU_ISSET(cpu, &before)) {
                CPU_SET(cpu, &two);
                ++taken;
            }
        sched_setaffinity(0, sizeof two, &two);
        setenv("LP_NUM_THREADS", "2", 0);
    }
    ~TwoCores() { sched_setaffinity(0, sizeof before, &before); }

private:
    cpu_set_t before;
};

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
    const TwoCores cores;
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

// The real program from its start until it says that it presented its first frame; then it
// is left to quit.
void BM_ColdStartToFirstFrame(benchmark::State& state) {
    OffScreen();
    const std::string data = FreshDataDir();
    const std::string command = std::string(BARBERSHOP_BINARY) + " --seconds 0.001 --data-dir " + data + " 2>&1";
    std::vector<double> runs;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        FILE* output = popen(command.c_str(), "r");
        if (!output) {
            state.SkipWithError("the game cannot be started");
            break;
        }
        bool presented = false;
        char line[512];
        while (std::fgets(line, sizeof line, output)) {
            if (!presented && std::strstr(line, "first frame presented")) {
                runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
                presented = true;
            }
        }
        if (pclose(output) != 0 || !presented) {
            state.SkipWithError("the game did not present a frame");
            break;
        }
    }
    if (!runs.empty()) Report(state, runs);
}
BENCHMARK(BM_ColdStartToFirstFrame)->Iterations(9)->Unit(benchmark::kMillisecond);

}  // namespace
