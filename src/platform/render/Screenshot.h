#pragma once
// Pictures of the drawn frame: the app's screenshot call (scripts' `screenshot FILE`, the
// developer key) and the PNG writer behind it.

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <optional>
#include <string>
#include <vector>

// A captured frame, rows top-down, four bytes per pixel.
struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;

    // Row 0 is the top of the picture; x, y must lie inside it.
    glm::u8vec4 At(int x, int y) const {
        const size_t i =
            (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    }
};

class Screenshot {
public:
    // Told what went wrong with a picture, or nothing when its file was written.
    using Done = std::function<void(const std::optional<std::string>& problem)>;

    // Writes the frame into `path` (PNG) right after the next frame is drawn, before it is
    // shown; `done` then hears how that went. False, and nothing is called, when the running
    // engine has no renderer (a headless run).
    static bool Request(const std::string& path, Done done = {});

    // Replaces `path` whole (see AtomicFile): a picture that cannot be written leaves the old
    // file as it was, and the result says why.
    static std::optional<std::string> WritePng(const std::string& path, const RgbaImage& image);
};
