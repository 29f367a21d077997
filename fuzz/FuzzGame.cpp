/*
 * Reads the game's JSON content once per process, checks it, and offers it as separate files that
 * can be recombined or as one loaded library. The rest are the steps for one input: start an
 * engine, build a scene into it, step frames, then check the state of play. Both ways to the
 * content pass through GameContentFiles, which also registers the components, so it has to run
 * before content is validated or built. Broken expectations abort the process, while content that
 * fails during building comes back as false.
 */
#include "FuzzGame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

#include "app/Game.h"
#include "economy/GameManager.h"
#include "levels/DataManager.h"
#include "levels/LevelManager.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/backends/null/ScriptedInputBackend.h"
#include "platform/content/ContentLibrary.h"
#include "platform/content/Instantiate.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/store/SettingsStore.h"
#include "platform/ui/Text.h"
#include "ui/UIManager.h"

namespace fs = std::filesystem;

namespace {

std::vector<ContentFile> ReadGameContent() {
    std::vector<ContentFile> files;
    for (const char* folder : {"scenes", "levels", "templates"}) {
        const fs::path dir = fs::path(BARBERSHOP_ASSETS_DIR) / folder;
        std::vector<fs::path> paths;
        // A folder that is missing or cannot be opened throws here, so it is not taken for an
        // empty one.
        for (const auto& entry : fs::directory_iterator(dir))
            if (entry.is_regular_file() && entry.path().extension() == ".json")
                paths.push_back(entry.path());
        // A directory iterator promises no order; sorting gives the files the same order on each
        // run.
        std::sort(paths.begin(), paths.end());
        for (const fs::path& path : paths) {
            std::ifstream in(path, std::ios::binary);
            std::ostringstream text;
            text << in.rdbuf();
            // Only scenes/ sets the flag: scenes/Main.json becomes name "Main" with isScene true,
            // while files from levels/ and templates/ both count as templates.
            files.push_back({path.stem().string(), path.string(), text.str(),
                             std::string_view(folder) == "scenes"});
        }
    }
    return files;
}

// Log lines of one input; written to stderr as well when FUZZ_LOG is set.
std::shared_ptr<MemoryLogSink> CapturedLog() {
    // The initializer runs once, so the sinks are replaced on the first call alone and later calls
    // return the same memory sink.
    static const std::shared_ptr<MemoryLogSink> sink = [] {
        auto memory = std::make_shared<MemoryLogSink>();
        Log::ClearSinks();
        Log::AddSink(memory);
        if (std::getenv("FUZZ_LOG")) Log::AddSink(std::make_shared<StderrLogSink>());
        return memory;
    }();
    return sink;
}

}  // namespace

const std::vector<ContentFile>& GameContentFiles() {
    static const std::vector<ContentFile> files = [] {
        std::vector<ContentFile> read = ReadGameContent();
        // The real content must load cleanly, or every input would be judged against broken files.
        ContentLibrary check;
        for (const ContentFile& f : read) check.AddText(f.name, f.file, f.text, f.isScene);
        // Registration belongs to the one-time initializer and comes before Validate, so callers
        // of GameContentFiles need not do it themselves.
        RegisterAllComponents();
        if (auto errors = check.Validate(); !errors.empty()) {
            std::fprintf(stderr, "the game's own content does not validate: %s\n",
                         errors.front().ToString().c_str());
            std::abort();
        }
        return read;
    }();
    return files;
}

void AddGameContent(ContentLibrary& library, const std::string& skipTemplate,
                    const std::string& skipScene) {
    for (const ContentFile& f : GameContentFiles()) {
        // Each name is compared within its own kind: skipScene "Main" leaves out the scene Main
        // but would still add a template called Main. The caller can then add its own text under
        // the name left free.
        if (f.isScene ? f.name == skipScene : f.name == skipTemplate) continue;
        library.AddText(f.name, f.file, f.text, f.isScene);
    }
}

const ContentLibrary& GameLibrary() {
    static ContentLibrary library;
    // The comma expression makes loading part of a static's initialization, so the library is
    // filled once, on the first call.
    static const bool loaded = (AddGameContent(library), true);
    (void)loaded;
    return library;
}

std::unique_ptr<Engine> StartHeadlessEngine(std::unique_ptr<SettingsStore> store,
                                            const InputFeeders& feeders) {
    CapturedLog()->Clear();
    std::unique_ptr<Engine> engine = StartRunEngine(1);
    engine->SetSettings(std::move(store));
    auto input = std::make_unique<ScriptedInputBackend>();
    // Feeders get the backend before its pointer moves into the InputService. The move leaves the
    // object where it is, so a reference kept by a feeder stays valid while the service owns it.
    if (feeders) feeders(*engine, *input);
    engine->AddService(std::make_unique<InputService>(std::move(input)));
    AddRunServices(*engine, std::make_unique<NullAudioDevice>());
    return engine;
}

// Only ContentException turns into false; other exceptions pass through, so they are not mistaken
// for bad content.
bool BuildMainScene(Engine& engine, const Template& scene) {
    engine.scene.name = scene.name;
    try {
        BuildScene(scene);
    } catch (const ContentException&) {
        return false;
    }
    return true;
}

void StepFrames(Engine& engine, int count, double dt) {
    for (int i = 0; i < count; ++i) engine.Frame(dt);
}

const fs::path& FreshScratchFolder() {
    struct Folder {
        fs::path path;
        Folder() {
            std::string pattern =
                (fs::temp_directory_path() / "barbershop-fuzz-scratch-XXXXXX").string();
            // mkdtemp replaces the X characters in place, so the pattern must be a writable string
            // and afterwards holds the real path.
            if (!mkdtemp(pattern.data())) {
                std::perror("cannot make the fuzzer's scratch folder");
                std::abort();
            }
            path = pattern;
        }
        ~Folder() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const Folder folder;
    std::error_code ignored;
    // Removes the entries and not the folder, so the path stays the same for each input.
    for (const auto& entry : fs::directory_iterator(folder.path, ignored))
        fs::remove_all(entry.path(), ignored);
    return folder.path;
}

// Unlike assert, this also checks in builds that define NDEBUG.
void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "contract broken: %s\n", what);
    std::abort();
}

// Call it while the engine is alive and after frames have run. Each null check must stay ahead of
// the lines that use the pointer: Require does not return on failure, which is what guards them.
void CheckPlayable() {
    const LevelManager* levels = LevelManager::Instance();
    Require(levels != nullptr, "the level manager runs");
    Require(levels->LevelNum() >= 1, "the level number is 1 or more");
    Require(levels->CurrentLevel() != nullptr, "a level is in play");
    const GameManager* game = GameManager::Instance();
    Require(game != nullptr, "the game manager runs");
    Require(game->Money() >= 0, "the account is never negative");
    const UIManager* ui = UIManager::instance.get();
    // The counter counts for a moment after each change; it must be counting to the account.
    Require(ui && ui->money && ui->MoneyCountedTo() == game->Money(),
            "the counter counts to the account");
    Require(DataManager::gameData().has_value(), "a saved record is current");
}
