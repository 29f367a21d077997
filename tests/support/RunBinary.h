#pragma once
// Runs the game's own binary with a command line and collects what it printed.

#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct ProcessResult {
    int status;
    std::string output;  // stdout and stderr together
};

inline ProcessResult RunBinary(const std::string& arguments) {
    const std::string command = std::string(BARBERSHOP_BINARY) + " " + arguments + " 2>&1";
    ProcessResult result{-1, ""};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return result;
    std::array<char, 4096> buffer{};
    size_t read = 0;
    while ((read = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        result.output.append(buffer.data(), read);
    const int raw = pclose(pipe);
    result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return result;
}
