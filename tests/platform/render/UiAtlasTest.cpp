/*
 * Builds the UI atlas on the CPU side and recomputes every mip level from the pixels of the level
 * before it. The walk starts at the full-size image; once a level has been checked, it becomes the
 * source for the next, so each level is judged against its direct parent. Sizes are asserted
 * before pixels are read, and a count of inked pixels keeps a blank atlas from passing.
 */
#include "platform/render/UiAtlas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backends/gl/GlRenderDevice.h"

namespace {

// Each smaller level is the rounded mean of the 2 x 2 pixels above it (the edge repeated where
// a side is odd), as the GL would make them.
TEST(UiAtlasMipLevels, EachHalvesTheOneBeforeByItsMean) {
    const std::unique_ptr<UiAtlas> atlas = GlRenderDevice::BuildAtlas();
    const std::vector<UiAtlas::MipLevel>& levels = atlas->mipLevels();
    ASSERT_EQ(levels.size(), static_cast<size_t>(UiAtlas::kMipLevels));
    const std::vector<uint8_t>* above = &atlas->greyAlpha();
    int aboveWidth = atlas->width(), aboveHeight = atlas->height();
    for (const UiAtlas::MipLevel& level : levels) {
        // Integer division, so a side of 5 gives 2. These are ASSERTs because the loops below
        // index by these sizes and would read out of bounds if they were wrong.
        ASSERT_EQ(level.width, aboveWidth / 2);
        ASSERT_EQ(level.height, aboveHeight / 2);
        ASSERT_EQ(level.greyAlpha.size(), static_cast<size_t>(level.width) *
                                              static_cast<size_t>(level.height) *
                                              UiAtlas::kChannels);
        // Captures by reference, so it reads whichever level `above` points at in this pass.
        // Pixels lie row by row with their channels side by side.
        auto at = [&](int x, int y, int c) {
            x = std::min(x, aboveWidth - 1);
            y = std::min(y, aboveHeight - 1);
            return static_cast<int>(
                (*above)[(static_cast<size_t>(y) * static_cast<size_t>(aboveWidth) +
                          static_cast<size_t>(x)) *
                             UiAtlas::kChannels +
                         static_cast<size_t>(c)]);
        };
        // Mismatches are counted rather than expected one by one, so a broken level reports one
        // failure instead of thousands.
        int wrong = 0, inked = 0;
        for (int y = 0; y < level.height; ++y)
            for (int x = 0; x < level.width; ++x)
                for (int c = 0; c < UiAtlas::kChannels; ++c) {
                    // Adding 2 before dividing by 4 rounds to nearest, halves up: a sum of 2 gives
                    // 4 / 4 = 1, a sum of 1 gives 3 / 4 = 0.
                    const int mean = (at(2 * x, 2 * y, c) + at(2 * x + 1, 2 * y, c) +
                                      at(2 * x, 2 * y + 1, c) + at(2 * x + 1, 2 * y + 1, c) + 2) /
                                     4;
                    const int got =
                        level.greyAlpha[(static_cast<size_t>(y) * static_cast<size_t>(level.width) +
                                         static_cast<size_t>(x)) *
                                            UiAtlas::kChannels +
                                        static_cast<size_t>(c)];
                    if (got != mean) ++wrong;
                    if (c == 1 && got > 0) ++inked;
                }
        EXPECT_EQ(wrong, 0);
        // An image of zeros would match its own means perfectly, so more than one pixel in 50 must
        // have something in the second channel.
        EXPECT_GT(inked, level.width * level.height / 50) << "the glyphs and sprites are gone";
        // Moves on only after the checks, since `at` depends on all three of these values.
        above = &level.greyAlpha;
        aboveWidth = level.width;
        aboveHeight = level.height;
    }
}

}  // namespace
