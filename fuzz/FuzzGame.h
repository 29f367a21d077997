#pragma once
// The game as the fuzz targets run it: the real content files read once per process, and a fresh
// headless engine per input with the services a headless run of the game has.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ContentLibrary;
class Engine;
class ScriptedInputBackend;
class SettingsStore;
struct Template;

struct ContentFile {
    std::string name;  // the stem, as other files name it
    std::string file;  // the path, for error messages
    std::string text;
    bool isScene = false;
};

// scenes/, levels/ and templates/ of the game's own content, in LoadFolder's order.
const std::vector<ContentFile>& GameContentFiles();

// Adds every game file to `library` except the ones named `skipTemplate` / `skipScene`.
void AddGameContent(ContentLibrary& library, const std::string& skipTemplate = "",
                    const std::string& skipScene = "");

// The game's own content loaded once: the main scene, the developer tools and every template.
const ContentLibrary& GameLibrary();

// Adds the services that play into the scripted input device (a script player, the bot); they
// come before the InputService, so what they queue at step 5 is polled in the same frame.
using InputFeeders = std::function<void(Engine&, ScriptedInputBackend&)>;

// A headless engine over `store`, set up as the game sets up its runs (StartRunEngine): scripted
// input (idle unless `feeders` play into it), the UI event system, the null audio device. The
// state of the previous input's run went with its engine. The log is kept in memory.
std::unique_ptr<Engine> StartHeadlessEngine(std::unique_ptr<SettingsStore> store,
                                            const InputFeeders& feeders = {});

// Builds `scene` the way the game starts it. False when content turned out bad while building
// (the error is one ContentException, which is the contract for bad content at run time).
bool BuildMainScene(Engine& engine, const Template& scene);

// Steps `count` frames of `dt` seconds.
void StepFrames(Engine& engine, int count, double dt);

// An empty folder of this process's own (under TMPDIR), emptied again at every call and removed
// at exit: the files one input lets the game write.
const std::filesystem::path& FreshScratchFolder();

// Aborts with "contract broken: `what`" unless `holds`; libFuzzer keeps the input.
void Require(bool holds, const char* what);

// What every run of the game must show, whatever it was fed: a level of 1 or more in play, a
// saved record, the account it holds on the counter and never a negative account.
void CheckPlayable();
