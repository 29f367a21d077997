#pragma once
// The browser build's saved-data folder, /data: an IDBFS mount, read from IndexedDB before the
// game's main runs (WebDataFolder.js, linked as a pre-js, holds it under a run dependency), and
// written back by Sync. IDBFS writes every changed file in one IndexedDB transaction, so a
// reload finds the folder as of one whole sync.

class WebDataFolder {
public:
    // Where the pre-js mounts it.
    static constexpr const char* kPath = "/data";

    // Writes the folder to IndexedDB, one sync at a time: a call while a sync runs queues one
    // more, so the folder's last state is the one that stays. Call between frames, when the files
    // hold no half-made change.
    static void Sync();
};
