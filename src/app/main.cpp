#include <csignal>
#include <iostream>
#include <memory>

#include "app/App.h"
#include "platform/core/Log.h"

int main(int argc, char** argv) {
    // Past a file-size limit (ulimit -f) a write then fails like a full disk instead of killing
    // the game halfway through a file.
    std::signal(SIGXFSZ, SIG_IGN);
    Log::AddSink(std::make_shared<StderrLogSink>());
    return RunApp(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr, true);
}
