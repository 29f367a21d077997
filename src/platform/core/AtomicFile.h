#pragma once
// Files the game writes whole (level files, screenshots, state dumps): the new contents go to a
// temporary file beside the target and replace it only once every byte is on disk, so a full
// disk, a file-size limit or a crash never leaves a half-written file in its place.

#include <optional>
#include <string>
#include <string_view>

namespace AtomicFile {

// Replaces `path` with `bytes` (text or binary). On failure the target is left as it was, no
// temporary file stays behind, and the result says what went wrong ("No space left on device");
// nothing on success.
std::optional<std::string> Write(const std::string& path, std::string_view bytes);

}  // namespace AtomicFile
