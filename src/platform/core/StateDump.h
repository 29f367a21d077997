#pragma once
// A JSON picture of the running scene: every object with its path, flags, tag, layer, world
// placement, and the registered editor and state fields of each component.

#include <string>

#include "platform/content/ContentError.h"

class Scene;

// Time and frame are the running engine's. A field whose dump throws leaves its component with
// "dumpError" instead of its fields; the rest of the picture is complete.
Json DumpState(const Scene& scene);

// DumpState written to `file` (replaced whole, see AtomicFile), indented; text that is not valid
// UTF-8 is written with replacement characters. False, with one log line naming the file and the
// reason, when it cannot be written; the old file is then left as it was.
bool WriteStateDump(const Scene& scene, const std::string& file);
