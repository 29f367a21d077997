/*
 * Turns a captured frame into a PNG file. Request leaves a callback with the renderer, which calls
 * it during the next Render; encoding and writing happen inside that call, so the frame is shown
 * only after them.
 */
#include "platform/render/Screenshot.h"

#include <stb_image_write.h>

#include "platform/core/AtomicFile.h"
#include "platform/core/Engine.h"
#include "platform/render/Renderer.h"

namespace {

// The encoder may deliver one picture in several pieces, hence the append.
void AppendTo(void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data),
                                               static_cast<size_t>(size));
}

}  // namespace

bool Screenshot::Request(const std::string& path, Done done) {
    if (!Engine::HasCurrent()) return false;
    Renderer* renderer = Engine::Current().Service<Renderer>();
    if (!renderer) return false;
    // The path and callback are held by value, because this runs after Request has returned.
    renderer->RequestCapture([path, done = std::move(done)](const RgbaImage& image) {
        const std::optional<std::string> problem = WritePng(path, image);
        if (done) done(problem);
    });
    return true;
}

std::optional<std::string> Screenshot::WritePng(const std::string& path, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() <
            static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return "the captured frame is empty";
    // Encoded in memory first, so that a failed encoding leaves the file untouched.
    std::string png;
    if (stbi_write_png_to_func(AppendTo, &png, image.width, image.height, 4, image.pixels.data(),
                               image.width * 4) == 0)
        return "the frame could not be encoded as PNG";
    return AtomicFile::Write(path, png);
}
