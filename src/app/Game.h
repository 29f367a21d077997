#pragma once
// One run of the game: the engine with its saved data and content, the main scene, and the
// frame loop until the run ends.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/RunStats.h"
#include "platform/content/ContentError.h"
#include "platform/content/ContentLibrary.h"
#include "platform/core/Engine.h"

class AudioDevice;
class AutoplayBot;
class DataFolderLock;
class InputBackend;
class Renderer;
class RunDevices;
class ScriptPlayer;
class Trace;
class SdlWindow;

class Game {
public:
    // With --script the script is read first; then the data folder is locked (DataFolderLock)
    // until the game is destroyed; then with --trace the trace starts. A bad script line, a data
    // folder another process holds or a trace file that cannot be written throws StartFailure,
    // the first two before anything is written.
    // Loads and checks all content and opens the saved data; throws ContentLoadFailure. Without
    // `headless` it also opens the platform's devices (MakeRunDevices) with the renderer on
    // their surface (WindowError when the surface or the renderer cannot start).
    explicit Game(const RunOptions& options);
    ~Game();

    // Builds the main scene, the managers' creation steps run, the first level loads.
    void Start();
    // Runs frames until the time of the options is reached (or, without it, until stopped).
    void Run();
    // With a window: its events first (input, size, close), then one frame, drawn at step 10.
    void Frame(double seconds);
    // Writes the state dump when the options ask for one, and with --stats prints the run's
    // figures to `out`. False when a file the run was asked to write (the state dump, a
    // script's screenshot or dump) could not be written; each such failure has been logged.
    bool Finish(std::ostream& out);

    Engine& engine() { return *gameEngine; }
    const ContentLibrary& content() const { return *library; }
    // Null in a headless run; the desktop's only (app/desktop/).
    SdlWindow* window() const;
    Renderer* renderer() const;
    // Null without --script.
    ScriptPlayer* scriptPlayer() const { return player; }
    // Null without --autoplay.
    AutoplayBot* autoplay() const { return autoplayBot; }

private:
    RunOptions options;
    std::unique_ptr<DataFolderLock> dataLock;  // outlives everything that uses the folder
    std::unique_ptr<ContentLibrary> library = std::make_unique<ContentLibrary>();
    std::unique_ptr<Trace> trace;  // outlives the engine, so its last log lines are traced
    // Outlive the engine, whose renderer needs their context and whose run state their rumble.
    std::unique_ptr<RunDevices> devices;
    std::unique_ptr<Engine> gameEngine;
    ScriptPlayer* player = nullptr;      // owned by the engine
    AutoplayBot* autoplayBot = nullptr;  // owned by the engine
    RunStats stats;

    // The InputService over `device`, watched by the trace when there is one.
    void AddInput(std::unique_ptr<InputBackend> device);
};

// The run cannot start: the data folder is in use, the script has bad lines (one
// "FILE:LINE: problem" a line) or the trace file cannot be written.
struct StartFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct ContentLoadFailure : std::runtime_error {
    std::vector<ContentError> errors;
    explicit ContentLoadFailure(std::vector<ContentError> found);
};

// Registers the engine's and the game's component types, once per process.
void RegisterAllComponents();

// The engine of one run, set up as every run is (the game, the fuzz targets): every component type
// registered, the engine seeded and current, with the state of the run fresh (RunState). The
// input services come next, then AddRunServices.
std::unique_ptr<Engine> StartRunEngine(uint64_t seed);
// What follows a run's input services: the UI event system, then `audio` opened as the run's
// sound device (see Audio::Start).
void AddRunServices(Engine& engine, std::unique_ptr<AudioDevice> audio);

// Reads and checks the content folder of a run: every file, and the main scene (with `dev` the
// developer tools scene too) must be there. Content whose fingerprint is `checkedBefore` was
// found valid already (CheckedContent) and is not checked again.
std::vector<ContentError> LoadGameContent(ContentLibrary& library, const std::string& assetsDir,
                                          bool dev, std::optional<uint64_t> checkedBefore = {});
