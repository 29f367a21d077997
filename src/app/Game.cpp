#include "app/Game.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <optional>
#include <thread>
#include <utility>

#include "app/AutoplayBot.h"
#include "app/CheckedContent.h"
#include "app/GameComponents.h"
#include "app/RunDevices.h"
#include "app/Script.h"
#include "app/ScriptPlayer.h"
#include "app/Trace.h"
#include "app/TracedInputBackend.h"
#include "platform/android/Analytics.h"
#include "platform/android/AndroidEmulation.h"
#include "platform/audio/Audio.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/backends/gl/GlRenderDevice.h"
#include "platform/backends/null/ScriptedInputBackend.h"
#include "platform/content/Instantiate.h"
#include "platform/content/PlatformComponents.h"
#include "platform/core/Application.h"
#include "platform/core/Concurrently.h"
#include "platform/core/Log.h"
#include "platform/core/StateDump.h"
#include "platform/input/Input.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/render/UiAtlas.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/SqliteSettingsStore.h"
#include "platform/ui/EventSystem.h"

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

std::unique_ptr<Engine> StartRunEngine(uint64_t seed) {
    RegisterAllComponents();
    return std::make_unique<Engine>(seed);
}

void AddRunServices(Engine& engine, std::unique_ptr<AudioDevice> audio) {
    engine.AddService(std::make_unique<EventSystem>());
    Audio::Start(std::move(audio));
}

std::vector<ContentError> LoadGameContent(ContentLibrary& library, const std::string& assetsDir,
                                          bool dev, std::optional<uint64_t> checkedBefore) {
    std::vector<ContentError> errors = library.LoadFolder(assetsDir, checkedBefore);
    const bool unread = std::any_of(errors.begin(), errors.end(),
                                    [](const ContentError& e) { return e.unreadable; });
    // A scene that is there but broken has its own errors, and nothing is known of a folder not
    // read.
    auto need = [&](const std::string& scene, const char* what) {
        const std::string file =
            (std::filesystem::path(assetsDir) / "scenes" / (scene + ".json")).string();
        const bool reported = std::any_of(errors.begin(), errors.end(),
                                          [&](const ContentError& e) { return e.file == file; });
        if (!unread && !reported && !library.FindScene(scene)) errors.push_back({file, "", what});
    };
    need("Main", "the main scene is missing");
    if (dev) need("DevTools", "the developer tools scene is missing");
    return errors;
}

Game::Game(const RunOptions& runOptions) : options(runOptions) {
    std::optional<Script> script;
    if (!options.scriptFile.empty()) {
        script = LoadScript(options.scriptFile);
        if (!script->errors.empty()) {
            std::string problems = script->errors.front();
            for (size_t i = 1; i < script->errors.size(); ++i) problems += "\n" + script->errors[i];
            throw StartFailure(problems);
        }
    }
    // Before anything is written: a second game on the folder must not touch its files.
    if (options.dataDir.empty()) options.dataDir = DefaultDataDir();
    dataLock = std::make_unique<DataFolderLock>(options.dataDir);
    if (dataLock->state() == DataFolderLock::State::InUse) throw StartFailure(dataLock->problem());
    // What the devices make on other threads (the sounds) is made from here on, beside the
    // content, the window and its GL context.
    if (!options.headless) devices = MakeRunDevices(options);
    // The trace watches the run's vibrations, which the engine holds.
    gameEngine = StartRunEngine(options.seed);
    if (!options.traceFile.empty()) {
        try {
            trace = std::make_unique<Trace>(options.traceFile);
        } catch (const std::runtime_error& e) {
            throw StartFailure(e.what());
        }
    }
    if (options.assetsDir.empty()) options.assetsDir = DefaultAssetsDir();
    Application::Set(options.dataDir + "/Assets", "BarberShop");
    std::vector<ContentError> errors =
        LoadGameContent(*library, options.assetsDir, options.dev, CheckedContent::Recalled());
    if (!errors.empty()) throw ContentLoadFailure(std::move(errors));
    if (trace) trace->SetClock(&gameEngine->clock);
    if (dataLock->state() == DataFolderLock::State::Unavailable)
        Log::Write(dataLock->problem() + "; another game could use it at the same time");
    gameEngine->SetSettings(SqliteSettingsStore::Open(options.dataDir));
    Analytics::SetOutputFile((std::filesystem::path(options.dataDir) / "analytics.jsonl").string());
    std::unique_ptr<ScriptedInputBackend> scriptInput;
    if (script) {
        // A script stands in for the devices, window or not. Its player comes before the
        // InputService so that what it queues at step 5 is polled in the same frame.
        scriptInput = std::make_unique<ScriptedInputBackend>();
        auto played = std::make_unique<ScriptPlayer>(std::move(*script), *gameEngine, *scriptInput);
        player = played.get();
        gameEngine->AddService(std::move(played));
    }
    if (options.autoplay) {
        // The bot's pointer stands in for the devices, window or not; with a script both play
        // into one device. Like the script player it comes before the InputService.
        if (!scriptInput) scriptInput = std::make_unique<ScriptedInputBackend>();
        auto bot = std::make_unique<AutoplayBot>(*gameEngine, *scriptInput, options.seed);
        autoplayBot = bot.get();
        gameEngine->AddService(std::move(bot));
    }
    // The atlas is plain pixels: it is drawn on another thread while the window and its GL
    // context open, the two slowest steps of a start (where there are threads).
    std::future<std::unique_ptr<UiAtlas>> atlas;
    if (options.headless) {
        // Without a window, input comes from scripts and the bot.
        AddInput(scriptInput ? std::move(scriptInput) : std::make_unique<ScriptedInputBackend>());
    } else {
        atlas = Concurrently(&GlRenderDevice::BuildAtlas);
        devices->OpenSurface();
        AddInput(scriptInput ? std::move(scriptInput) : devices->TakeInput());
    }
    AddRunServices(*gameEngine,
                   devices ? devices->TakeAudio() : std::make_unique<NullAudioDevice>());
    if (devices) {
        try {
            gameEngine->AddService(GlRenderDevice::CreateRenderer(devices->surface(), atlas.get()));
        } catch (const std::runtime_error& e) {
            throw WindowError(std::string("the renderer does not start: ") + e.what());
        }
        if (player) player->SetScreenshotTaker(&Screenshot::Request);
        AndroidEmulation::SetRumble(&devices->rumble());
    }
}

Game::~Game() {
    if (trace) trace->SetClock(nullptr);
    // The state of the run (its sound device, the rumble it was handed) goes with the engine.
    gameEngine.reset();
    Analytics::SetOutputFile("");
    // Freeing the checked content's many small pieces is an eighth of a headless start. Kept in
    // a plain pointer, which no destructor clears before a leak check at exit looks for it.
    if (options.endsProcess) {
        static ContentLibrary* leftToTheSystem = nullptr;
        delete std::exchange(leftToTheSystem, library.release());
    }
}

void Game::Start() {
    const Template& main = *library->FindScene("Main");
    gameEngine->scene.name = main.name;
    try {
        BuildScene(main);
    } catch (const ContentException& e) {
        throw ContentLoadFailure({{main.file, "", e.what()}});
    }
    // Only --dev brings the developer tools: their keys wipe the saved progress.
    if (options.dev) {
        const Template& dev = *library->FindScene("DevTools");
        try {
            BuildScene(dev);
        } catch (const ContentException& e) {
            throw ContentLoadFailure({{dev.file, "", e.what()}});
        }
    }
}

void Game::AddInput(std::unique_ptr<InputBackend> device) {
    if (!trace) {
        gameEngine->AddService(std::make_unique<InputService>(std::move(device)));
        return;
    }
    auto traced = std::make_unique<TracedInputBackend>(std::move(device));
    TracedInputBackend& watched = *traced;
    auto service = std::make_unique<InputService>(std::move(traced));
    InputService& input = *service;
    gameEngine->AddService(std::move(service));
    Trace* to = trace.get();
    gameEngine->AddService(std::make_unique<AppliedInputReporter>(
        input, watched, [to](const InputEvent& event) { to->Input(event); }));
}

Renderer* Game::renderer() const { return gameEngine->Service<Renderer>(); }

void Game::Frame(double seconds) {
    const auto began = std::chrono::steady_clock::now();
    if (devices) devices->PumpEvents();
    gameEngine->Frame(seconds);
    const Renderer* drawing = renderer();
    stats.AddFrame(std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count(),
                   drawing ? drawing->lastRenderSeconds() : 0.0);
}

void Game::Run() {
    stopRequested = 0;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    double elapsed = 0;
    bool scriptDone = false;
    // The first frame is due at once, as if one frame had already passed: a start never waits.
    auto last = std::chrono::steady_clock::now() -
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(kRealtimeFrame));
    while (!stopRequested && !(devices && devices->quitRequested()) &&
           (!options.seconds || elapsed + 1e-9 < *options.seconds)) {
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
        // Without --seconds a script's run ends one frame after its last command.
        if (player && !options.seconds && player->finished()) {
            if (scriptDone) break;
            scriptDone = true;
        }
    }
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
}

bool Game::Finish(std::ostream& out) {
    bool written = !player || player->failedWrites() == 0;
    if (!options.dumpStateFile.empty())
        written = WriteStateDump(gameEngine->scene, options.dumpStateFile) && written;
    if (options.stats) stats.Print(out, renderer() != nullptr, gameEngine->scene.ObjectCount());
    return written;
}
