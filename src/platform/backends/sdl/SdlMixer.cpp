/*
 * Opens the mixer library at run time and looks its functions up by name into one table of
 * pointers. Get runs this once and keeps the outcome, a failure included, so later calls give the
 * same answer without a new try.
 */
#include "platform/backends/sdl/SdlMixer.h"

#include <dlfcn.h>

namespace {
constexpr const char* kLibrary = "libSDL2_mixer-2.0.so.0";

struct Loaded {
    SdlMixer functions{};
    std::string error;  // empty when every function was found
};

// F is taken from the table's own field, so the untyped address gets that function's exact type.
// `error` is written only on a miss.
template <class F>
bool Find(void* library, const char* name, F& function, std::string& error) {
    function = reinterpret_cast<F>(dlsym(library, name));
    if (!function) error = std::string("SDL2_mixer has no ") + name;
    return function != nullptr;
}

Loaded Load() {
    Loaded loaded;
    // Kept open for the rest of the run: the mixer's threads and callbacks live in it.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        // dlerror may return null, and a string cannot be built from that; the library's name
        // stands in.
        const char* why = dlerror();
        loaded.error = std::string("SDL2_mixer cannot be loaded: ") + (why ? why : kLibrary);
        return loaded;
    }
    SdlMixer& m = loaded.functions;
    std::string& e = loaded.error;
    // The chain stops at the first missing function, so `error` names that one.
    const bool complete = Find(library, "Mix_OpenAudio", m.OpenAudio, e) &&
                          Find(library, "Mix_CloseAudio", m.CloseAudio, e) &&
                          Find(library, "Mix_LoadWAV_RW", m.LoadWAV_RW, e) &&
                          Find(library, "Mix_FreeChunk", m.FreeChunk, e) &&
                          Find(library, "Mix_AllocateChannels", m.AllocateChannels, e) &&
                          Find(library, "Mix_Volume", m.Volume, e) &&
                          Find(library, "Mix_PlayChannel", m.PlayChannel, e) &&
                          Find(library, "Mix_Playing", m.Playing, e) &&
                          Find(library, "Mix_HaltChannel", m.HaltChannel, e) &&
                          Find(library, "Mix_ExpireChannel", m.ExpireChannel, e) &&
                          Find(library, "Mix_RegisterEffect", m.RegisterEffect, e) &&
                          Find(library, "Mix_QuerySpec", m.QuerySpec, e) &&
                          Find(library, "Mix_SetPostMix", m.SetPostMix, e);
    // Clears the pointers found before the miss, so no half-filled table remains.
    if (!complete) m = SdlMixer{};
    return loaded;
}
}  // namespace

const SdlMixer* SdlMixer::Get(std::string& error) {
    // A static local is initialised once even when threads race here, and the pointer returned
    // stays good until the program's statics are destroyed.
    static const Loaded loaded = Load();
    error = loaded.error;
    return loaded.error.empty() ? &loaded.functions : nullptr;
}
