#pragma once
// The look of each MaterialPattern as a small repeating image, made once at start, so that a
// pixel of a patterned surface costs one filtered texture read instead of the pattern's maths
// (a software rasteriser spends most of a frame shading pixels). Each texel holds two bytes: how
// much of the pattern colour shows over the base colour, and how much a grout or joint line
// darkens the result; lines are covered by the share of the texel they fall on, so they stay
// smooth.

#include <cstdint>
#include <vector>

#include "platform/render/Material.h"

struct PatternImage {
    int width = 0, height = 0;
    int tilesAcross = 1, tilesUp = 1;    // pattern tiles the image repeats after
    std::vector<uint8_t> shareAndShade;  // two bytes a texel, rows bottom-up

    // MaterialPattern::None has no image (empty).
    static PatternImage Of(MaterialPattern pattern);
    // The next smaller mip level: half the size on each axis (at least one texel), each texel
    // the mean of the ones it covers. Made here because a software GL builds mip levels by
    // drawing, which costs it a shader compile at start.
    PatternImage Halved() const;
};
