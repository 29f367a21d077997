/*
 * Takes an exclusive flock on a file in the folder and keeps the descriptor open, since the lock
 * lasts as long as that does. Any failing step leaves its reason in one error code, from which the
 * state and message are chosen.
 */
#include "platform/store/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

DataFolderLock::DataFolderLock(const std::string& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (!error) {
        const std::string file = (std::filesystem::path(folder) / "settings.lock").string();
        // Close-on-exec: a program the game starts must not keep the folder locked after it quits.
        fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) {
            lockState = State::Held;
            return;
        }
        // Saved before close(), which may overwrite errno.
        error = std::error_code(errno, std::generic_category());
    }
    if (fd >= 0) close(fd);
    fd = -1;
    const std::string named = "the data folder \"" + folder + "\"";
    // With LOCK_NB, flock reports a lock held elsewhere this way instead of waiting.
    if (error == std::errc::operation_would_block) {
        lockState = State::InUse;
        why = named + " is in use by another barbershop process";
    } else {
        why = named + " cannot be locked (" + error.message() + ")";
    }
}

DataFolderLock::~DataFolderLock() {
    if (fd >= 0) close(fd);
}
