#include "app/App.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>

#include "app/BalanceCommand.h"
#include "app/CommandLine.h"
#include "app/FenceWallCommand.h"
#include "app/Game.h"
#include "app/StoreCommand.h"
#include "platform/backends/sdl/SdlWindow.h"
#include "platform/core/Log.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/SqliteSettingsStore.h"

namespace {

int Check(const RunOptions& options, std::ostream& out, std::ostream& err) {
    RegisterAllComponents();
    ContentLibrary library;
    const auto errors = LoadGameContent(
        library, options.assetsDir.empty() ? DefaultAssetsDir() : options.assetsDir, false);
    for (const ContentError& error : errors) err << error.ToString() << '\n';
    if (errors.empty()) {
        out << "all content is valid\n";
        return 0;
    }
    // Content that could not be read was not checked: the check failed, not the content.
    return std::any_of(errors.begin(), errors.end(),
                       [](const ContentError& e) { return e.unreadable; })
               ? 2
               : 1;
}

int Play(const RunOptions& options, std::ostream& out, std::ostream& err) {
    std::shared_ptr<LogSink> file;
    if (!options.logFile.empty()) {
        try {
            file = std::make_shared<FileLogSink>(options.logFile);
        } catch (const std::exception& e) {
            err << e.what() << '\n';
            return 2;
        }
        Log::AddSink(file);
    }
    int status = 0;
    try {
        Game game(options);
        game.Start();
        game.Run();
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

int RunApp(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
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
            return Check(line.run, out, err);
        case CommandLine::Kind::Store: {
            const std::string dataDir =
                line.run.dataDir.empty() ? DefaultDataDir() : line.run.dataDir;
            // A running game would overwrite the change at its next save; reading is harmless.
            std::optional<DataFolderLock> lock;
            if (StoreCommandChanges(line.toolArgs)) {
                lock.emplace(dataDir);
                if (lock->state() != DataFolderLock::State::Held) {
                    err << "store: " << lock->problem() << "; nothing was changed\n";
                    return 1;
                }
            }
            auto store = SqliteSettingsStore::Open(dataDir);
            return RunStoreCommand(line.toolArgs, *store, out, err);
        }
        case CommandLine::Kind::FenceWalls:
            return RunFenceWallCommand(
                line.toolArgs[0],
                line.run.assetsDir.empty() ? DefaultAssetsDir() : line.run.assetsDir, out, err);
        case CommandLine::Kind::Balance:
            return RunBalanceCommand(line.balanceLevel, line.run, out, err);
        case CommandLine::Kind::Run:
            break;
    }
    return Play(line.run, out, err);
}
