#include <iostream>
#include <memory>

#include "app/App.h"
#include "platform/Log.h"

int main(int argc, char** argv) {
    Log::AddSink(std::make_shared<StderrLogSink>());
    return RunApp(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
