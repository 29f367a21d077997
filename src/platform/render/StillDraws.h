#pragma once
// Which of a frame's opaque meshes have looked the same for a while: the still part of the shop
// (floor, walls, props, stations), as against what moves (figures, spinning details, money
// in flight). A device that keeps the still part drawn between frames reads the marks and the
// key of what that part looks like. A draw is known by what it draws (mesh, placement, colours,
// pattern), never by the object behind it, so a change of any of those makes it a new draw.

#include <cstdint>
#include <unordered_map>
#include <vector>

struct MeshDraw;
struct RenderList;

class StillDraws {
public:
    // Frames a draw stays the same before it counts as still: a thing that only stops for a
    // moment never costs the still part a redraw.
    static constexpr int kFramesToSettle = 30;

    // Sets `still` on each opaque draw that was in each of the last kFramesToSettle frames
    // marked so far. Called once a frame.
    void Mark(std::vector<MeshDraw>& opaque);
    // What the still part of `frame` looks like, with its view, viewport and sun: equal keys
    // draw equal pixels. 0 when nothing is still. Reads the marks of the last Mark.
    uint64_t KeyOf(const RenderList& frame) const;

private:
    std::vector<uint64_t> looks;                       // of the last marked draws, in their order
    std::unordered_map<uint64_t, int> ages, nextAges;  // frames seen in a row, by look
};
