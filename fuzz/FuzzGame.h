#pragma once
// The game as the fuzz targets run it: the real content files read once per process, and a fresh
// headless engine per input with the services a headless run of the game has.

#include <memory>
#include <string>
#include <vector>

class ContentLibrary;
class Engine;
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

// A headless engine over `store`: scripted (idle) input, the UI event system, the null audio
// device; the process-wide state of the previous input is forgotten. The log is kept in memory.
std::unique_ptr<Engine> StartHeadlessEngine(std::unique_ptr<SettingsStore> store);

// Builds `scene` the way the game starts it. False when content turned out bad while building
// (the error is one ContentException, which is the contract for bad content at run time).
bool BuildMainScene(Engine& engine, const Template& scene);

// Steps `count` frames of `dt` seconds.
void StepFrames(Engine& engine, int count, double dt);
