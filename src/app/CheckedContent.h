#pragma once
// A note beside the game's binary that this very binary found a set of content valid: the build
// writes it (`barbershop check --remember`), and a start on the same content skips the checks, a
// fifth of a headless start. The note names the content by its fingerprint and the binary by its
// size and modification time, so a changed content file or a rebuilt binary makes it stale and
// the checks run again. Where the binary cannot be found (the page) there is no note.

#include <cstdint>
#include <optional>
#include <string>

namespace CheckedContent {

// The fingerprint of the content this binary found valid, when the note is there and its own.
std::optional<uint64_t> Recalled();
// Writes the note for `fingerprint`; false with `problem` set when it cannot be written.
bool Remember(uint64_t fingerprint, std::string& problem);
// Where the note lives: beside the binary; empty where the binary cannot be found.
std::string NotePath();

}  // namespace CheckedContent
