/*
 * Turns the argument words into a CommandLine, or throws std::invalid_argument with text that says
 * what was wrong. The first word may choose a tool command, then one loop reads the options and
 * hands the words it does not take itself to `toolArgs` for store and fence-walls. Small parsers
 * check the numbers and insist that the whole word was used, since the standard conversions stop
 * quietly at trailing text. Folders not named stay empty here; the default folders come from
 * separate functions.
 */
#include "app/CommandLine.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>

namespace {

// The whole of `text` as a number; nothing when it is not one.
std::optional<double> NumberIn(const std::string& text) {
    size_t used = 0;
    double value = 0;
    try {
        // For "12abc" stod returns 12 and sets `used` to 2, which the size test below turns away.
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        // Reached for text that does not begin with a number and for one out of range, such as
        // "1e999".
        return std::nullopt;
    }
    // stod accepts "nan", and only a NaN differs from itself. Infinity passes here and is stopped
    // by the limits of the callers.
    if (used != text.size() || !(value == value)) return std::nullopt;
    return value;
}

double ParseNumber(const std::string& flag, const std::string& text, bool positive) {
    const std::optional<double> value = NumberIn(text);
    // With `positive` set, 0 is refused as well; without it, 0 is allowed. The upper limit of 1e9
    // also catches infinity.
    if (!value || (positive ? *value <= 0 : *value < 0) || *value > 1e9)
        throw std::invalid_argument(flag + " needs a " + (positive ? "positive" : "non-negative") +
                                    " number, not '" + text + "'");
    return *value;
}

// The frame durations a run can take: with a shorter one a run would crawl through its seconds
// (or never end, once the steps vanish beside the time already run); a longer one is far past the
// engine's cap on a frame (a third of a second) and is not a frame any more.
constexpr double kMinFixedDt = 0.0001;
constexpr double kMaxFixedDt = 1;

double ParseFixedDt(const std::string& text) {
    const std::optional<double> value = NumberIn(text);
    if (!value || *value < kMinFixedDt || *value > kMaxFixedDt)
        throw std::invalid_argument(
            "--fixed-dt needs a frame duration from 0.0001 to 1 second, not '" + text + "'");
    return *value;
}

// "WxH" in points, each side from 16 to 16384.
void ParseWindowSize(const std::string& text, RunOptions& run) {
    // In "540x960" the x is at index 3, so the width must use 3 characters and the height 7 - 3 -
    // 1 = 3.
    const size_t x = text.find('x');
    int width = 0, height = 0;
    size_t usedW = 0, usedH = 0;
    try {
        // Without an x, or with nothing on one side of it, neither number is read and `usedW`
        // stays 0, which is the sign of failure below.
        if (x != std::string::npos && x > 0 && x + 1 < text.size()) {
            width = std::stoi(text.substr(0, x), &usedW);
            height = std::stoi(text.substr(x + 1), &usedH);
        }
    } catch (const std::exception&) {
        // The width may have been read before the height failed, so its count has to be cleared
        // for the error to show.
        usedW = 0;
    }
    // `usedW == 0` has to come early: when there is no x, it ends the test before `x` is used in
    // the subtraction.
    if (usedW == 0 || usedW != x || usedH != text.size() - x - 1 || width < 16 || height < 16 ||
        width > 16384 || height > 16384)
        throw std::invalid_argument("--window needs a size such as 540x960, not '" + text + "'");
    // Written only after both sides have passed, so a bad size leaves the options as they were.
    run.windowWidth = width;
    run.windowHeight = height;
}

unsigned long long ParseSeed(const std::string& text) {
    size_t used = 0;
    unsigned long long value = 0;
    try {
        // stoull would take "-1" and wrap it round to the largest value, so a leading minus is
        // refused first. Empty text leaves `used` at 0 and fails below.
        if (!text.empty() && text[0] != '-') value = std::stoull(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size())
        throw std::invalid_argument("--seed needs a whole number, not '" + text + "'");
    return value;
}

// A level number as the saved "LevelNum" counts them: 1 and up.
int ParseLevel(const std::string& text) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // "0" is read without trouble, so the range needs its own test beside the one for leftover
    // text.
    if (used == 0 || used != text.size() || value < 1)
        throw std::invalid_argument("balance needs a level number from 1, not '" + text + "'");
    return value;
}

}  // namespace

// A command word counts only in first place: after "--headless", the word "check" is an unknown
// option. When an option is repeated, the later value replaces the earlier one.
CommandLine ParseCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    size_t i = 0;
    if (!args.empty() && args[0] == "store") {
        line.kind = CommandLine::Kind::Store;
        i = 1;
    } else if (!args.empty() && args[0] == "check") {
        line.kind = CommandLine::Kind::Check;
        i = 1;
    } else if (!args.empty() && args[0] == "fence-walls") {
        line.kind = CommandLine::Kind::FenceWalls;
        i = 1;
    } else if (!args.empty() && args[0] == "balance") {
        line.kind = CommandLine::Kind::Balance;
        if (args.size() < 2) throw std::invalid_argument("balance needs a level number");
        // The level must follow directly, so "balance --seed 3 2" fails here on "--seed".
        line.balanceLevel = ParseLevel(args[1]);
        i = 2;
    }
    RunOptions& run = line.run;
    for (; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw std::invalid_argument(arg + " needs a value");
            // Moves the loop's own index, so the value is not read again as an option: in "--seed
            // 7 --dev" the index goes from 0 to 1 here and the loop then steps on to "--dev". The
            // next word is taken whatever it looks like.
            return args[++i];
        };
        // An empty name would quietly mean the default folder or no file at all.
        auto path = [&]() -> const std::string& {
            const std::string& named = value();
            if (named.empty()) throw std::invalid_argument(arg + " needs a path, not an empty one");
            return named;
        };
        if (arg == "--help" || arg == "-h") {
            // Only changes the kind. The remaining words are still parsed, and a bad option after
            // it still throws.
            line.kind = CommandLine::Kind::Help;
        } else if (arg == "--data-dir") {
            // This option and the next are tested before the words of store and fence-walls are
            // set aside, so they work with those commands and never land in `toolArgs`.
            run.dataDir = path();
        } else if (arg == "--assets") {
            run.assetsDir = path();
        } else if (arg == "--remember" && line.kind == CommandLine::Kind::Check) {
            // Only check knows this option. With store or fence-walls the word goes to `toolArgs`,
            // otherwise it ends as an unknown option.
            line.rememberCheck = true;
        } else if (line.kind == CommandLine::Kind::Store ||
                   line.kind == CommandLine::Kind::FenceWalls) {
            // "store set --int Gold 5" leaves "set", "--int", "Gold" and "5" here, in that order.
            // A new option for these two commands has to be tested above this branch, or it will
            // be swallowed by it.
            line.toolArgs.push_back(arg);
        } else if (arg == "--headless") {
            // From here on the options are accepted for check and balance as well as for a run,
            // whether or not the command makes use of them.
            run.headless = true;
        } else if (arg == "--seconds") {
            run.seconds = ParseNumber(arg, value(), true);
        } else if (arg == "--fixed-dt") {
            run.fixedDt = ParseFixedDt(value());
        } else if (arg == "--seed") {
            run.seed = ParseSeed(value());
        } else if (arg == "--log") {
            run.logFile = path();
        } else if (arg == "--dump-state") {
            run.dumpStateFile = path();
        } else if (arg == "--script") {
            run.scriptFile = path();
        } else if (arg == "--trace") {
            run.traceFile = path();
        } else if (arg == "--window") {
            ParseWindowSize(value(), run);
        } else if (arg == "--fullscreen") {
            run.fullscreen = true;
        } else if (arg == "--autoplay") {
            run.autoplay = true;
        } else if (arg == "--stats") {
            run.stats = true;
        } else if (arg == "--dev") {
            run.dev = true;
        } else {
            throw std::invalid_argument("unknown option '" + arg + "'");
        }
    }
    // Counted after the loop because --assets may stand before or after the file. "fence-walls
    // --help" passes, as the kind is Help by then.
    if (line.kind == CommandLine::Kind::FenceWalls && line.toolArgs.size() != 1)
        throw std::invalid_argument("fence-walls needs exactly one level file");
    return line;
}

// Written by hand, apart from the parser: a new option, or a changed default such as the seed 1 or
// the size 540x960 in RunOptions, has to be repeated here.
std::string UsageText() {
    return "usage: barbershop [--headless] [--seconds N] [--fixed-dt S] [--seed K] [--data-dir D]\n"
           "                  [--assets DIR] [--log FILE] [--dump-state FILE] [--window WxH] "
           "[--fullscreen]\n"
           "                  [--script FILE] [--trace FILE] [--autoplay] [--stats] [--dev]\n"
           "       barbershop store list|get KEY|set [--int|--float|--string] KEY VALUE|delete KEY "
           "[--data-dir D]\n"
           "       barbershop check [--assets DIR] [--remember]\n"
           "       barbershop fence-walls FILE [--assets DIR]\n"
           "       barbershop balance LEVEL [--seconds N] [--seed K] [--assets DIR]\n"
           "\n"
           "  --headless         run without a window\n"
           "  --seconds N        quit after N seconds of game time\n"
           "  --fixed-dt S       step every frame by S seconds (0.0001 to 1) instead of the\n"
           "                     measured time\n"
           "  --seed K           seed of the game's random source (default 1)\n"
           "  --data-dir D       folder of the saved data (default $XDG_DATA_HOME/barbershop)\n"
           "  --assets DIR       content folder (default the game's own)\n"
           "  --log FILE         also write the log to FILE\n"
           "  --dump-state FILE  write every object and its fields to FILE at the end\n"
           "  --script FILE      play the commands of FILE as input, one a line: wait SECONDS,\n"
           "                     tap PATH, tap-screen X Y, hold PATH SECONDS, key NAME,\n"
           "                     screenshot FILE, dump FILE; without --seconds the run ends\n"
           "                     one frame after the last command\n"
           "  --trace FILE       write JSON lines of the log, saved-data changes, haptic pulses,\n"
           "                     analytics events and input, each with game time and frame\n"
           "  --window WxH       size of the window in points (default 540x960)\n"
           "  --fullscreen       play full screen at the desktop's resolution\n"
           "  --autoplay         a bot plays through the pointer, as a person would\n"
           "  --stats            print frame times, live objects and peak memory at exit\n"
           "  --dev              developer tools: D deletes all saved keys, Q adds 2000 money,\n"
           "                     R restarts the level, Space pauses and A resumes, the middle\n"
           "                     button takes a screenshot, a frame counter on the screen\n"
           "  store ...          read and edit the saved keys\n"
           "  check              validate every content file and print each error\n"
           "  fence-walls FILE   rebuild the walls of every FenceWall in a level file\n"
           "  balance LEVEL      the bot plays LEVEL headless from an empty store and prints\n"
           "                     when it bought each unlock, money over time, customers served\n"
           "                     and lost, and when it paid the gate\n";
}

std::string DefaultDataDir() {
    // A variable that is set but empty counts as not set; otherwise the folder would become
    // "/barbershop" at the root.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/barbershop";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/barbershop";
    // With neither variable, the folder is relative to the directory the game was started from.
    return "barbershop-data";
}

// The path comes from a macro, so it is settled at compile time and not looked up during a run.
std::string DefaultAssetsDir() { return BARBERSHOP_ASSETS_DIR; }
