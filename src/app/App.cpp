/*
 * Turns a command line into one action and an exit status. RunApp parses the arguments and either
 * hands them to a tool or falls through to Play, which builds a Game, runs it and finishes it. The
 * failures caught on the way become a message on the caller's error stream and a status. A
 * windowed run that would open off-screen gets two extra steps: a notice, with a time limit if
 * needed, before the game is built, and a saved picture after it has run.
 */
#include "app/App.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "app/BalanceCommand.h"
#include "app/CheckedContent.h"
#include "app/CommandLine.h"
#include "app/FenceWallCommand.h"
#include "app/Game.h"
#include "app/StoreCommand.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/core/Log.h"
#include "platform/render/Screenshot.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

// Prints each error, then picks the status: with three errors of which one is an unreadable file
// the result is 2, with three errors in readable files it is 1.
int Check(const RunOptions& options, bool remember, std::ostream& out, std::ostream& err) {
    RegisterAllComponents();
    ContentLibrary library;
    const auto errors = LoadGameContent(
        library, options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir, false);
    for (const ContentError& error : errors) err << error.ToString() << '\n';
    if (errors.empty()) {
        out << "all content is valid\n";
        if (!remember) return 0;
        std::string problem;
        // Reached only when loading gave no errors, so a fingerprint is never noted for content
        // that failed. If the note cannot be written the status is 1, although the content itself
        // is valid.
        if (!CheckedContent::Remember(library.fingerprint(), problem)) {
            err << "check: the check could not be remembered: " << problem << '\n';
            return 1;
        }
        out << "remembered in " << CheckedContent::NotePath()
            << ": a start on this content skips the checks\n";
        return 0;
    }
    // Content that could not be read was not checked: the check failed, not the content.
    return std::any_of(errors.begin(), errors.end(),
                       [](const ContentError& e) { return e.unreadable; })
               ? 2
               : 1;
}

// A run without a display draws off-screen (SdlWindow), where nobody sees it. It says so, keeps
// its last frame as a picture, and unless the command line ends it, stops after a few seconds
// instead of playing unseen until killed.
constexpr int kUnseenSeconds = 5;
constexpr const char* kUnseenPicture = "offscreen.png";

// Changes the caller's options, so it must run before a Game is made from them. Returns the path
// that SaveLastFrame needs later.
std::string AnnounceUnseenRun(RunOptions& options, std::ostream& err) {
    // A time limit or a script counts as an end the user chose, and then the options stay as they
    // are. Otherwise the run gets 5 seconds and the notice says so.
    const bool bounded = options.seconds || !options.scriptFile.empty();
    if (!bounded) options.seconds = kUnseenSeconds;
    std::string picture =
        (options.dataDir.empty() ? DefaultDataDir() : options.dataDir) + "/" + kUnseenPicture;
    err << "barbershop: no display (DISPLAY and WAYLAND_DISPLAY are unset): the game plays "
           "off-screen and nothing is shown"
        << (bounded ? "" : ", for " + std::to_string(kUnseenSeconds) + " s")
        << "; its last frame will be saved to " << picture
        << ". To watch it, run it on a desktop.\n";
    return picture;
}

// Must be called while the game can still draw, since the picture comes from one more frame.
void SaveLastFrame(Game& game, const std::string& picture, std::ostream& err) {
    // The renderer keeps the request until it draws; a frame that is never drawn leaves it unheard.
    auto problem = std::make_shared<std::optional<std::string>>("nothing was drawn");
    // The callback shares ownership of the result, so it stays valid even if it is called after
    // this function has returned. An accepted request needs a frame to be drawn, hence the extra
    // step of 1/60 s.
    if (Screenshot::Request(
            picture, [problem](const std::optional<std::string>& result) { *problem = result; }))
        game.Frame(1.0 / 60);
    // An empty optional means success. The initial text remains if the callback never ran, so
    // silence is reported as a failure.
    if (*problem)
        err << "barbershop: the last frame could not be saved to " << picture << ": " << **problem
            << '\n';
    else
        err << "barbershop: the last frame of the off-screen run is in " << picture << '\n';
}

// Takes the options by value because an off-screen run may add a time limit to them.
int Play(RunOptions options, std::ostream& out, std::ostream& err) {
    std::string unseenPicture;
    if (!options.headless && SdlWindow::OpensOffscreen())
        unseenPicture = AnnounceUnseenRun(options, err);
    std::shared_ptr<LogSink> file;
    if (!options.logFile.empty()) {
        try {
            // A log file that cannot be opened ends the run with status 2 before a game exists.
            file = std::make_shared<FileLogSink>(options.logFile);
        } catch (const std::exception& e) {
            err << e.what() << '\n';
            return 2;
        }
        Log::AddSink(file);
    }
    int status = 0;
    try {
        // The game lives inside the try block, so it is destroyed before the file sink is removed
        // below, and what it logs on the way out still reaches the file.
        Game game(options);
        game.Start();
        game.Run();
        // Comes before Finish, so the picture shows the game as the run left it.
        if (!unseenPicture.empty()) SaveLastFrame(game, unseenPicture, err);
        if (!game.Finish(out)) status = 1;
    } catch (const ContentLoadFailure& failure) {
        for (const ContentError& error : failure.errors) err << error.ToString() << '\n';
        status = 2;
    } catch (const StartFailure& failure) {
        err << failure.what() << '\n';
        status = 2;
    } catch (const WindowError& failure) {
        err << "barbershop: " << failure.what() << " (--headless runs without a window)\n";
        status = 1;
    }
    if (file) Log::RemoveSink(file);
    return status;
}

}  // namespace

// Bad arguments put the usage text on `err` with status 2; a request for help puts the same text
// on `out` with status 0.
int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
           bool endsProcess) {
    CommandLine line;
    try {
        line = ParseCommandLine(args);
    } catch (const std::invalid_argument& e) {
        err << "barbershop: " << e.what() << "\n\n" << UsageText();
        return 2;
    }
    switch (line.kind) {
        case CommandLine::Kind::Help:
            out << UsageText();
            return 0;
        case CommandLine::Kind::Check:
            return Check(line.run, line.rememberCheck, out, err);
        case CommandLine::Kind::Store: {
            const std::string dataDir =
                line.run.dataDir.empty() ? DefaultDataDir() : line.run.dataDir;
            // A running game would overwrite the change at its next save; reading is harmless.
            std::optional<DataFolderLock> lock;
            // Only commands that change data take the lock. The optional lives to the end of this
            // case, so the folder stays locked while the command runs.
            if (StoreCommandChanges(line.toolArgs)) {
                lock.emplace(dataDir);
                if (lock->state() != DataFolderLock::State::Held) {
                    err << "store: " << lock->problem() << "; nothing was changed\n";
                    return 1;
                }
            }
            // Declared after the lock and so destroyed before it: the store is let go while the
            // folder is still held.
            auto store = SqliteSettingsStore::Open(dataDir);
            return RunStoreCommand(line.toolArgs, *store, out, err);
        }
        case CommandLine::Kind::FenceWalls:
            // The index is not checked here; it relies on ParseCommandLine giving this kind at
            // least one tool argument.
            return RunFenceWallCommand(
                line.toolArgs[0],
                line.run.assetsDir.empty() ? DefaultAssetsDir() : line.run.assetsDir, out, err);
        case CommandLine::Kind::Balance:
            return RunBalanceCommand(line.balanceLevel, line.run, out, err);
        case CommandLine::Kind::Run:
            break;
    }
    // Only a played run gets this far, as the other kinds have returned from the switch.
    line.run.endsProcess = endsProcess;
    return Play(line.run, out, err);
}
