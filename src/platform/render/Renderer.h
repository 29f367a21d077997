#pragma once
// Draws the scene at step 10 of each frame into the window, and hands out captures of what it
// drew. Added only when a window exists; a headless run has no renderer, and game code that asks
// for one (Engine::Service<Renderer>()) then gets null.

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/FrameService.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/RenderList.h"
#include "platform/render/Screenshot.h"

class RenderDevice;
class RenderSurface;
class UiAtlas;

class Renderer final : public FrameService {
public:
    Renderer(RenderSurface& surface, std::unique_ptr<UiAtlas> atlas,
             std::unique_ptr<RenderDevice> device);
    ~Renderer() override;

    // Step 10: builds the frame from the scene, draws it, serves the captures asked for, shows it.
    void Render() override;

    // `done` gets the next drawn frame, read before it is shown; requests made inside `done`
    // wait for the frame after.
    void RequestCapture(std::function<void(const RgbaImage&)> done);

    uint64_t framesDrawn() const { return drawn; }
    // The last frame's description, as drawn.
    const RenderList& lastFrame() const { return frame; }
    // Wall-clock seconds the last Render took (building, drawing, capturing and presenting),
    // for the run's statistics; never read by game code.
    double lastRenderSeconds() const { return renderSeconds; }
    const UiAtlas& atlas() const { return *uiAtlas; }

private:
    RenderSurface& surface;
    std::unique_ptr<UiAtlas> uiAtlas;
    std::unique_ptr<RenderDevice> device;
    FrameBuilder builder;
    RenderList frame;
    std::vector<std::function<void(const RgbaImage&)>> captures;
    RgbaImage captured;
    std::vector<uint8_t> readBack;
    uint64_t drawn = 0;
    double renderSeconds = 0;
};
