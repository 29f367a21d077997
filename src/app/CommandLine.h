#pragma once
// The command line of `barbershop`: a run of the game (window or headless) or a tool command.

#include <optional>
#include <string>
#include <vector>

struct RunOptions {
    bool headless = false;
    std::optional<double> seconds;  // game time to run before quitting; none: until closed
    std::optional<double> fixedDt;  // fixed frame duration; none: the measured one
    unsigned long long seed = 1;
    std::string dataDir;    // empty: the user's data folder
    std::string assetsDir;  // empty: the game's own content
    std::string logFile;
    std::string dumpStateFile;
    std::string scriptFile;  // input from a play script (app/Script.h) instead of a device
    std::string traceFile;   // JSON lines of what happens (app/Trace.h)
    int windowWidth = 540;   // points; a window run only
    int windowHeight = 960;
    bool fullscreen = false;
    bool autoplay = false;  // the bot plays through the pointer (app/AutoplayBot.h)
    bool stats = false;     // frame-time figures, live objects and peak memory at exit
    bool dev = false;       // the developer tools: debug keys, screenshot key, frame counter
    // Not on the command line: main() ends the process right after the run, which then leaves
    // the content to the system instead of freeing it piece by piece.
    bool endsProcess = false;
};

struct CommandLine {
    enum class Kind { Run, Help, Store, Check, FenceWalls, Balance };
    Kind kind = Kind::Run;
    RunOptions run;
    std::vector<std::string> toolArgs;  // the words after "store" or "fence-walls"
    int balanceLevel = 0;               // "balance LEVEL": from 1
    bool rememberCheck = false;         // "check --remember": note valid content beside the binary
};

// Throws std::invalid_argument with a message for the user on a bad command line.
CommandLine ParseCommandLine(const std::vector<std::string>& args);

std::string UsageText();

// $XDG_DATA_HOME/barbershop, else ~/.local/share/barbershop.
std::string DefaultDataDir();
std::string DefaultAssetsDir();
