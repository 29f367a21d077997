#pragma once
// One program at a time on a saved-data folder: a running game, or a `store` command that
// changes keys, holds an advisory lock on <folder>/settings.lock for as long as it lives. The
// operating system drops the lock when the process ends, however it ends, so a crash never
// leaves the folder locked.

#include <string>

class DataFolderLock {
public:
    enum class State {
        Held,         // this process has the folder to itself
        InUse,        // another process holds it
        Unavailable,  // no lock file can be made there (see problem())
    };

    // Creates `folder` if missing and takes the lock without waiting. Never throws.
    explicit DataFolderLock(const std::string& folder);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    State state() const { return lockState; }
    // For the user when the lock is not held: "the data folder "D" is in use by another
    // barbershop process" or "the data folder "D" cannot be locked (reason)". Empty when held.
    const std::string& problem() const { return why; }

private:
    int fd = -1;
    State lockState = State::Unavailable;
    std::string why;
};
