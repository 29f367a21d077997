#pragma once
// One content file: a template (one hierarchy, instantiated on demand) or a scene (a list of
// root objects, built once at start).

#include <string>

#include "platform/content/ContentError.h"

class ContentLibrary;

// Its implicit moves only move: the exception check follows the JSON library's debug assertions.
// NOLINTNEXTLINE(bugprone-exception-escape)
struct Template {
    std::string name;  // the file's stem, as other files name it
    std::string file;  // for error messages
    Json root;         // a template's root object, or a scene's {"objects": [...]}
    bool isScene = false;
    const ContentLibrary* library = nullptr;
};
