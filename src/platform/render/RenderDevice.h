#pragma once
// The graphics back-end behind the renderer: it draws a RenderList into the surface's back
// buffer and reads the pixels back. Headless runs have none (and no Renderer at all).

#include <cstdint>
#include <stdexcept>
#include <vector>

struct RenderList;

class RenderDevice {
public:
    virtual ~RenderDevice() = default;
    virtual void Draw(const RenderList& frame) = 0;
    // The back buffer as drawn so far, RGBA rows bottom-up; call before the surface presents it.
    virtual void ReadPixels(int width, int height, std::vector<uint8_t>& rgbaBottomUp) = 0;
};

// The window or canvas to draw in, or its GL context, cannot be made.
struct WindowError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Where frames are shown: the window's drawable pixels and its buffer swap.
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    virtual int drawableWidth() const = 0;
    virtual int drawableHeight() const = 0;
    virtual void Present() = 0;
};
