#include "platform/render/Screenshot.h"

#include <stb_image_write.h>

#include "platform/Engine.h"
#include "platform/render/Renderer.h"

bool Screenshot::Request(const std::string& path, std::function<void(bool written)> done) {
    if (!Engine::HasCurrent()) return false;
    Renderer* renderer = Engine::Current().Service<Renderer>();
    if (!renderer) return false;
    renderer->RequestCapture([path, done = std::move(done)](const RgbaImage& image) {
        const bool written = WritePng(path, image);
        if (done) done(written);
    });
    return true;
}

bool Screenshot::WritePng(const std::string& path, const RgbaImage& image) {
    if (image.width <= 0 || image.height <= 0 || image.pixels.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4)
        return false;
    return stbi_write_png(path.c_str(), image.width, image.height, 4, image.pixels.data(), image.width * 4) != 0;
}
