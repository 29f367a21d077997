/*
 * Writes the in-memory files back to IndexedDB through FS.syncfs, keeping its state on Module
 * between calls.
 */
#include "platform/backends/web/WebDataFolder.h"

#include <emscripten/emscripten.h>

// clang-format off
EM_JS(void, SyncDataFolder, (), {
    var state = Module.dataFolderSync || (Module.dataFolderSync = {running: false, again: false});
    if (state.running) {
        state.again = true;
        return;
    }
    state.running = true;
    var done = function(error) {
        if (error) console.warn("the saved data could not be written to IndexedDB: " + error);
        // However many calls came during the sync, one more covers them all; `running` stays true
        // until it ends.
        if (state.again) {
            state.again = false;
            FS.syncfs(false, done);
            return;
        }
        state.running = false;
    };
    FS.syncfs(false, done);
});
// clang-format on

void WebDataFolder::Sync() { SyncDataFolder(); }
