#include "platform/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <system_error>

namespace {

std::string Reason(const char* step, int error) {
    return std::string(step) + ": " + std::generic_category().message(error);
}

// A name no other write uses, made with O_EXCL so that a temporary left by a process that died
// (whose id may come round again) is never written into. Returns -1 with errno set on failure.
int CreateTemporary(const std::string& path, std::string& temporary) {
    static std::atomic<unsigned> made{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = path + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(made++);
        // 0666 so that the umask, not this helper, decides who may read the finished file.
        const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

std::optional<std::string> WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            return Reason("writing", errno);
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    // On disk before the rename, or a crash right after it could leave an empty target.
    if (fsync(fd) != 0) return Reason("flushing", errno);
    return std::nullopt;
}

}  // namespace

std::optional<std::string> AtomicFile::Write(const std::string& path, std::string_view bytes) {
    std::string temporary;
    const int fd = CreateTemporary(path, temporary);
    if (fd < 0) return Reason("creating a temporary file beside it", errno);
    std::optional<std::string> problem = WriteAll(fd, bytes);
    if (close(fd) != 0 && !problem) problem = Reason("closing", errno);
    if (!problem && std::rename(temporary.c_str(), path.c_str()) != 0)
        problem = Reason("replacing it", errno);
    if (problem) unlink(temporary.c_str());
    return problem;
}
