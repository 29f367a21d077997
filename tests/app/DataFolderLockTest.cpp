// One program at a time on a data folder: while a game runs on it, a second game stops with a
// message and `store` refuses changes but still reads; once the holder ends, however it ends,
// the folder is free again.

#include "platform/store/DataFolderLock.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "platform/store/SqliteSettingsStore.h"
#include "support/GameFixture.h"
#include "support/RunBinary.h"
#include "support/TempDir.h"

namespace {

using State = DataFolderLock::State;

// The lock reports this text as it is, the game adds a line break, and `store` puts its own words
// around it.
std::string InUse(const std::string& folder) {
    return "the data folder \"" + folder + "\" is in use by another barbershop process";
}

TEST(DataFolderLock, OneHolderAtATimePerFolderAndFreeOnceItLetsGo) {
    TempDir dir;
    const std::string folder = dir / "data";
    {
        const DataFolderLock first(folder);
        EXPECT_EQ(first.state(), State::Held) << first.problem();
        EXPECT_EQ(first.problem(), "");
        // Both locks belong to this process, so the lock has to exclude a second holder within one
        // process as well as between processes.
        const DataFolderLock second(folder);
        EXPECT_EQ(second.state(), State::InUse);
        EXPECT_EQ(second.problem(), InUse(folder));
        EXPECT_EQ(DataFolderLock(dir / "other").state(), State::Held)
            << "another folder is another lock";
    }
    // The block's end destroyed `first`, and the refused `second` must not have left anything
    // behind that keeps the folder taken.
    EXPECT_EQ(DataFolderLock(folder).state(), State::Held);
}

TEST(DataFolderLock, AFolderThatCannotBeMadeIsReportedAndNotHeld) {
    TempDir dir;
    // A plain file stands where a parent folder is needed, so `plain/data` cannot be created.
    std::ofstream(dir / "plain") << "a file";
    const DataFolderLock lock(dir / "plain/data");
    EXPECT_EQ(lock.state(), State::Unavailable);
    EXPECT_EQ(lock.problem(), "the data folder \"" + (dir / "plain/data") +
                                  "\" cannot be locked (Not a directory)");
}

TEST(DataFolderLock, AHolderKilledOutrightLeavesTheFolderFree) {
    TempDir dir;
    const std::string folder = dir / "data";
    // The child writes one byte once it has the lock; without that the parent could try the folder
    // too early and find it free.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const DataFolderLock held(folder);
        if (held.state() != State::Held) _exit(1);
        const char byte = 1;
        if (write(ready[1], &byte, 1) != 1) _exit(1);
        // pause() returns after a handled signal, hence the loop. The child never leaves this
        // scope, so `held` is not destroyed and the lock ends only with the process.
        for (;;) pause();
    }
    // With the parent's write end closed, a child that exits early makes the read return 0;
    // otherwise the read would wait forever.
    close(ready[1]);
    char byte = 0;
    const bool holding = read(ready[0], &byte, 1) == 1;
    close(ready[0]);
    if (holding) {
        EXPECT_EQ(DataFolderLock(folder).state(), State::InUse);
    }
    // The child is killed and reaped before `holding` is asserted, so a failure leaves no paused
    // process behind, and the last check runs only once the holder is really gone.
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(holding) << "the child could not take the lock";
    EXPECT_EQ(DataFolderLock(folder).state(), State::Held);
}

// The first game runs in this process; the second and the store commands are the real binary.
class DataFolderInUse : public GameFixture {
protected:
    ProcessResult Binary(const std::string& arguments) {
        return RunBinary(arguments + " --data-dir " + data.path);
    }
};

TEST_F(DataFolderInUse, ASecondGameStopsAndStoreChangesAreRefusedWhileReadsGoOn) {
    // The temporary store is closed at the end of the statement, before the game opens the same
    // folder.
    SqliteSettingsStore(data.path).SetInt("Probe", 7);
    Start();

    const ProcessResult second = Binary("--headless --seconds 0.1 --fixed-dt 0.02");
    EXPECT_EQ(second.status, 2);
    EXPECT_EQ(second.output, InUse(data.path) + "\n") << "one message and nothing else";
    for (const char* change : {"store set Probe 8", "store delete Probe"}) {
        const ProcessResult refused = Binary(change);
        EXPECT_EQ(refused.status, 1) << change;
        EXPECT_EQ(refused.output, "store: " + InUse(data.path) + "; nothing was changed\n")
            << change;
    }
    // Still 7: neither the refused set nor the refused delete touched the value.
    const ProcessResult read = Binary("store get Probe");
    EXPECT_EQ(read.status, 0) << read.output;
    EXPECT_EQ(read.output, "7\n");
    EXPECT_EQ(Binary("store list").status, 0);

    // Destroying the game in this process frees the folder, so the same commands that were refused
    // above now succeed.
    game.reset();
    const ProcessResult next = Binary("--headless --seconds 0.1 --fixed-dt 0.02");
    EXPECT_EQ(next.status, 0) << next.output;
    EXPECT_EQ(Binary("store set Probe 8").status, 0);
    EXPECT_EQ(Binary("store get Probe").output, "8\n");
}

}  // namespace
