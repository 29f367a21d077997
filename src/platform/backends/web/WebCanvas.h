#pragma once
// The page's canvas ("#canvas") with its WebGL 2 context. Its drawing buffer is the canvas's CSS
// size times the screen's pixel ratio, capped so that a phone's GPU keeps up; Screen always holds
// that size in pixels, as the desktop's window keeps it.

#include <glm/glm.hpp>

#include "platform/render/RenderDevice.h"

class WebCanvas final : public RenderSurface {
public:
    // The buffer never has more pixels per CSS pixel than this, nor more pixels than
    // kMostPixels in all.
    static constexpr double kMostPixelRatio = 2.0;
    static constexpr double kMostPixels = 1.3e6;

    // Makes the context, current from then on; throws WindowError where the browser has no
    // WebGL 2.
    WebCanvas();
    ~WebCanvas() override;
    WebCanvas(const WebCanvas&) = delete;
    WebCanvas& operator=(const WebCanvas&) = delete;

    // Follows the canvas's CSS size and the pixel ratio: read each frame, since a turn of the
    // phone, a resize or the page's own layout may change them.
    void RefreshSize();

    int drawableWidth() const override { return drawable.x; }
    int drawableHeight() const override { return drawable.y; }
    // The browser shows the frame once the frame's callback returns.
    void Present() override {}

    // Drawing-buffer pixels per CSS pixel.
    double pixelRatio() const { return ratio; }

    // The buffer's size for a canvas of `css` CSS pixels on a screen of `devicePixelRatio`.
    static glm::ivec2 BufferSize(glm::dvec2 css, double devicePixelRatio, double& ratio);

private:
    int context = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    glm::dvec2 cssSize{0.0};
    double devicePixels = 0;
    double ratio = 1;
    glm::ivec2 drawable{1};
};
