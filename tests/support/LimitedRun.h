#pragma once
// Runs the game's own binary without a shell, so every argument reaches it as written (an empty
// one too), under resource limits set in the child as `ulimit` sets them.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "support/RunBinary.h"

struct ChildLimits {
    std::optional<rlim_t> fileSizeBytes;  // RLIMIT_FSIZE (ulimit -f), none: unlimited
    rlim_t cpuSeconds = 30;               // a run that never ends is killed, not waited for
};

// A child killed by a signal has status -1 and says which at the end of its output.
inline ProcessResult RunBinaryLimited(const std::vector<std::string>& arguments,
                                      const ChildLimits& limits = {}) {
    std::vector<std::string> words{BARBERSHOP_BINARY};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    ProcessResult result{-1, ""};
    int output[2];
    if (pipe(output) != 0) return result;
    const pid_t child = fork();
    if (child == 0) {
        dup2(output[1], 1);
        dup2(output[1], 2);
        close(output[0]);
        close(output[1]);
        const rlimit cpu{limits.cpuSeconds, limits.cpuSeconds};
        setrlimit(RLIMIT_CPU, &cpu);
        if (limits.fileSizeBytes) {
            const rlimit size{*limits.fileSizeBytes, *limits.fileSizeBytes};
            setrlimit(RLIMIT_FSIZE, &size);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(output[1]);
    std::array<char, 4096> buffer{};
    ssize_t got = 0;
    while ((got = read(output[0], buffer.data(), buffer.size())) > 0)
        result.output.append(buffer.data(), static_cast<size_t>(got));
    close(output[0]);
    int raw = 0;
    if (child < 0 || waitpid(child, &raw, 0) != child) return result;
    if (WIFEXITED(raw)) result.status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw))
        result.output += "\n[killed by signal " + std::to_string(WTERMSIG(raw)) + "]";
    return result;
}
