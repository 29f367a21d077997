#pragma once
// A play script (--script FILE): the commands of the file, one a line, read and checked before
// play starts. Blank lines and lines starting with '#' are comments.
//
//   wait SECONDS        the next command runs once that much game time has passed
//   tap PATH            press and release where the main camera shows the object at scene path
//                       PATH (a UI element of an overlay canvas: the centre of its rectangle)
//   tap-screen X Y      press and release at pixel X, Y (origin at the bottom left)
//   hold PATH SECONDS   press there, stay pressed SECONDS of game time, release
//   key NAME            press and release a key ("A", "Space", "Escape", "Alpha1", ...)
//   screenshot FILE     a picture of the screen, when the run draws one
//   dump FILE           the state dump at that moment
//
// PATH and FILE are the rest of the line and may hold spaces ("tap Main Camera"); for hold the
// last word is the number of seconds.

#include <glm/glm.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/input/InputBackend.h"

struct ScriptCommand {
    enum class Kind { Wait, Tap, TapScreen, Hold, Key, Screenshot, Dump };

    Kind kind = Kind::Wait;
    int line = 0;           // 1-based, in the script's file
    std::string argument;   // the scene path (Tap, Hold) or the file (Screenshot, Dump)
    glm::vec2 point{0.0f};  // TapScreen
    double seconds = 0;     // Wait, Hold: game time, 0 or more
    KeyCode key = KeyCode::None;
};

struct Script {
    std::string file;
    std::vector<ScriptCommand> commands;  // without comments, in line order
    // One per bad line, in line order: "FILE:LINE: what is wrong". A script with errors is not
    // played.
    std::vector<std::string> errors;
};

// Reads `text` as the contents of `file` (the name errors carry).
Script ParseScript(std::string_view text, const std::string& file);
// Reads and parses the file; a file that cannot be read gives the one error
// "cannot read the script FILE".
Script LoadScript(const std::string& file);
