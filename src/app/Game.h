#pragma once
// One run of the game: the engine with its saved data and content, the main scene, and the
// frame loop until the run ends.

#include <memory>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "platform/ContentError.h"
#include "platform/ContentLibrary.h"
#include "platform/Engine.h"

class Game {
public:
    // Loads and checks all content and opens the saved data; throws ContentLoadFailure.
    explicit Game(const RunOptions& options);
    ~Game();

    // Builds the main scene, the managers' creation steps run, the first level loads.
    void Start();
    // Runs frames until the time of the options is reached (or, without it, until stopped).
    void Run();
    void Frame(double seconds);
    // Writes the state dump when the options ask for one.
    void Finish();

    Engine& engine() { return *gameEngine; }
    const ContentLibrary& content() const { return library; }

private:
    RunOptions options;
    ContentLibrary library;
    std::unique_ptr<Engine> gameEngine;
};

struct ContentLoadFailure : std::runtime_error {
    std::vector<ContentError> errors;
    explicit ContentLoadFailure(std::vector<ContentError> found);
};

// Registers the engine's and the game's component types, once per process.
void RegisterAllComponents();
