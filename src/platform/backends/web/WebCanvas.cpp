/*
 * Creates the WebGL context on the page's canvas and keeps the drawing buffer matched to it. The
 * constructor makes the context current before RefreshSize runs. RefreshSize asks the browser for
 * the size, has BufferSize work out the pixels and passes them to the canvas and Screen.
 */
#include "platform/backends/web/WebCanvas.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/Screen.h"

namespace {
constexpr const char* kCanvas = "#canvas";
}  // namespace

WebCanvas::WebCanvas() {
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.antialias = EM_TRUE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_TRUE;  // the outline's mask
    context = emscripten_webgl_create_context(kCanvas, &attributes);
    if (context <= 0)
        throw WindowError("This browser cannot draw the game: it has no WebGL 2 (error " +
                          std::to_string(context) + ")");
    emscripten_webgl_make_context_current(context);
    RefreshSize();
}

WebCanvas::~WebCanvas() {
    if (context > 0) emscripten_webgl_destroy_context(context);
}

glm::ivec2 WebCanvas::BufferSize(glm::dvec2 css, double devicePixelRatio, double& ratio) {
    css = glm::max(css, glm::dvec2(1.0));
    ratio = std::clamp(devicePixelRatio, 1.0, kMostPixelRatio);
    const double area = css.x * css.y;
    // A canvas of 1000 by 800 at ratio 2 would take 3.2 million pixels, so the ratio drops to
    // about 1.27 and the buffer is 1275 by 1020. For a large canvas it can fall below 1.
    if (area * ratio * ratio > kMostPixels) ratio = std::sqrt(kMostPixels / area);
    return {std::max(1, static_cast<int>(std::lround(css.x * ratio))),
            std::max(1, static_cast<int>(std::lround(css.y * ratio)))};
}

void WebCanvas::RefreshSize() {
    glm::dvec2 css{0.0};
    emscripten_get_element_css_size(kCanvas, &css.x, &css.y);
    const double device = emscripten_get_device_pixel_ratio();
    // Setting a canvas's size clears it, even when the size is the same.
    if (css == cssSize && device == devicePixels) return;
    cssSize = css;
    devicePixels = device;
    drawable = BufferSize(css, device, ratio);
    emscripten_set_canvas_element_size(kCanvas, drawable.x, drawable.y);
    Screen::SetSize(drawable.x, drawable.y);
}
