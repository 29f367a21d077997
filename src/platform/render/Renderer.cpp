/*
 * Builds a draw list from the current engine's scene, has the device draw it, serves the waiting
 * captures and presents the surface. The drawable size is read once per frame, so drawing,
 * read-back and captured picture agree on it. The list and both pixel buffers are members, which
 * lets their storage be reused.
 */
#include "platform/render/Renderer.h"

#include <cstring>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Screen.h"
#include "platform/render/RenderDevice.h"
#include "platform/render/UiAtlas.h"

// The builder gets the atlas through the member, as the parameter has been moved from by then.
Renderer::Renderer(RenderSurface& target, std::unique_ptr<UiAtlas> atlas,
                   std::unique_ptr<RenderDevice> backEnd)
    : surface(target), uiAtlas(std::move(atlas)), device(std::move(backEnd)), builder(*uiAtlas) {}

Renderer::~Renderer() = default;

void Renderer::RequestCapture(std::function<void(const RgbaImage&)> done) {
    captures.push_back(std::move(done));
}

void Renderer::Render() {
    const auto start = std::chrono::steady_clock::now();
    const int width = surface.drawableWidth(), height = surface.drawableHeight();
    builder.Build(Engine::Current().scene, {width, height}, frame);
    device->Draw(frame);
    ++drawn;
    if (!captures.empty()) {
        std::vector<std::function<void(const RgbaImage&)>> serving;
        // Swapped out first, since a callback may call RequestCapture while the loop below runs.
        serving.swap(captures);
        device->ReadPixels(width, height, readBack);
        captured.width = width;
        captured.height = height;
        captured.pixels.resize(readBack.size());
        const size_t row = static_cast<size_t>(width) * 4;
        // The read-back is bottom-up and the picture top-down: with a height of 3, row 0 comes
        // from row 2.
        for (int y = 0; y < height; ++y)
            std::memcpy(captured.pixels.data() + static_cast<size_t>(y) * row,
                        readBack.data() + static_cast<size_t>(height - 1 - y) * row, row);
        for (auto& done : serving) done(captured);
    }
    surface.Present();
    // Marks how long a start takes, for people and for the start-up benchmark alike.
    if (drawn == 1) Log::Write("first frame presented");
    renderSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
