/*
 * Reports a fatal problem to the log before the page, and calls a page hook only where the page
 * defines it.
 */
#include "platform/backends/web/WebPage.h"

#include <emscripten/emscripten.h>

#include "platform/core/Log.h"

void WebPage::ShowFatal(const std::string& problem) {
    Log::Write(problem);
    EM_ASM(
        {
            if (Module.showFatal) Module.showFatal(UTF8ToString($0));
        },
        problem.c_str());
}

void WebPage::FirstFrameDrawn() {
    EM_ASM({
        if (Module.onFirstFrame) Module.onFirstFrame();
    });
}
