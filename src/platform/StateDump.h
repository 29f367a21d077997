#pragma once
// A JSON picture of the running scene: every object with its path, flags, tag, layer, world
// placement, and the registered editor and state fields of each component.

#include "platform/ContentError.h"

class Scene;

Json DumpState(const Scene& scene);
