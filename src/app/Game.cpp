#include "app/Game.h"

#include <chrono>
#include <csignal>
#include <fstream>
#include <thread>

#include "framework/GameComponents.h"
#include "platform/Audio.h"
#include "platform/Input.h"
#include "platform/null/ScriptedInputBackend.h"
#include "platform/ui/EventSystem.h"
#include "platform/Instantiate.h"
#include "platform/Log.h"
#include "platform/PlatformComponents.h"
#include "platform/SqliteSettingsStore.h"
#include "platform/StateDump.h"

namespace {
volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

constexpr double kRealtimeFrame = 1.0 / 60.0;
}  // namespace

ContentLoadFailure::ContentLoadFailure(std::vector<ContentError> found)
    : std::runtime_error(found.empty() ? "content could not be loaded" : found.front().ToString()),
      errors(std::move(found)) {}

void RegisterAllComponents() {
    static const bool registered = [] {
        RegisterPlatformComponents();
        RegisterGameComponents();
        return true;
    }();
    (void)registered;
}

Game::Game(const RunOptions& runOptions) : options(runOptions) {
    RegisterAllComponents();
    if (options.assetsDir.empty()) options.assetsDir = DefaultAssetsDir();
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    std::vector<ContentError> errors = library.LoadFolder(options.assetsDir);
    if (errors.empty() && !library.FindScene("Main"))
        errors.push_back({options.assetsDir + "/scenes/Main.json", "", "the main scene is missing"});
    if (!errors.empty()) throw ContentLoadFailure(std::move(errors));
    gameEngine = std::make_unique<Engine>(options.seed);
    gameEngine->SetSettings(SqliteSettingsStore::Open(options.dataDir));
    // Until a window gives real devices, input comes from scripts and the bot.
    gameEngine->AddService(std::make_unique<InputService>(std::make_unique<ScriptedInputBackend>()));
    gameEngine->AddService(std::make_unique<EventSystem>());
    Audio::Start(options.headless ? Audio::Backend::Null : Audio::Backend::Sdl);
}

Game::~Game() {
    gameEngine.reset();
    Audio::Shutdown();
}

void Game::Start() {
    const Template& main = *library.FindScene("Main");
    gameEngine->scene.name = main.name;
    try {
        BuildScene(main);
    } catch (const ContentException& e) {
        throw ContentLoadFailure({{main.file, "", e.what()}});
    }
}

void Game::Frame(double seconds) { gameEngine->Frame(seconds); }

void Game::Run() {
    stopRequested = 0;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    double elapsed = 0;
    auto last = std::chrono::steady_clock::now();
    while (!stopRequested && (!options.seconds || elapsed + 1e-9 < *options.seconds)) {
        double dt = kRealtimeFrame;
        if (options.fixedDt) {
            dt = *options.fixedDt;
        } else {
            // Real time: pace to the display rate and step by the measured duration.
            std::this_thread::sleep_until(last + std::chrono::duration<double>(kRealtimeFrame));
            const auto now = std::chrono::steady_clock::now();
            dt = std::chrono::duration<double>(now - last).count();
            last = now;
        }
        Frame(dt);
        elapsed += dt;
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

void Game::Finish() {
    if (options.dumpStateFile.empty()) return;
    std::ofstream out(options.dumpStateFile);
    if (!out) {
        Log::Write("cannot write the state dump to " + options.dumpStateFile);
        return;
    }
    out << DumpState(gameEngine->scene).dump(2) << '\n';
}
