// The browser build: one run of the game on the page's canvas, a frame each time the browser
// draws one, paused (and silent) while the page is hidden. The saved data is written to IndexedDB
// after each frame in which the store committed a change, and when the page is hidden.

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <exception>
#include <memory>

#include "app/CommandLine.h"
#include "app/Game.h"
#include "platform/backends/web/WebAudioDevice.h"
#include "platform/backends/web/WebDataFolder.h"
#include "platform/backends/web/WebPage.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"

namespace {

// A step after the page was away (or a stall) is cut to this, so the shop does not jump ahead.
constexpr double kLongestStep = 0.1;

class WebRun {
public:
    explicit WebRun(std::unique_ptr<Game> started) : game(std::move(started)) {
        SettingsStore::SetChangeObserver([this](const SettingsStore::Change&) { changed = true; });
        emscripten_set_visibilitychange_callback(this, EM_FALSE, &OnVisibility);
    }

    void Frame() {
        const double now = emscripten_get_now() / 1000.0;
        const double step = std::clamp(now - last, 0.0, kLongestStep);
        last = now;
        game->Frame(step);
        if (!drawn) {
            drawn = true;
            WebPage::FirstFrameDrawn();
            WebAudioDevice::FirstFrameDrawn();
        }
        if (changed) {
            changed = false;
            WebDataFolder::Sync();
        }
    }

private:
    static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* event, void* self) {
        auto& run = *static_cast<WebRun*>(self);
        if (event->hidden) {
            emscripten_pause_main_loop();
            WebAudioDevice::PageHidden();
            WebDataFolder::Sync();
        } else {
            run.last = emscripten_get_now() / 1000.0;
            WebAudioDevice::PageShown();
            emscripten_resume_main_loop();
        }
        return EM_FALSE;
    }

    std::unique_ptr<Game> game;
    double last = emscripten_get_now() / 1000.0;
    bool drawn = false;
    bool changed = false;
};

WebRun* run = nullptr;  // lives as long as the page

}  // namespace

int main() {
    Log::AddSink(std::make_shared<StderrLogSink>());
    RunOptions options;
    options.dataDir = WebDataFolder::kPath;
    try {
        auto game = std::make_unique<Game>(options);
        game->Start();
        run = new WebRun(std::move(game));
    } catch (const std::exception& e) {
        WebPage::ShowFatal(std::string("The game cannot start: ") + e.what());
        return 1;
    }
    emscripten_set_main_loop([] { run->Frame(); }, 0, EM_FALSE);
    return 0;
}
