/*
 * drawImage takes pixels with alpha in the top byte, top row first, and blends each one over the
 * surface by its alpha. The two tests check the blending and row order at a known spot, and that
 * drawing is held to the window's clip.
 */
#include <gtest/gtest.h>

#include "canvas.h"

namespace os2::test {
namespace {

TEST(DrawImage, BlendsEachPixelByItsAlphaTopRowFirst)
{
    Canvas canvas(10, 10);
    GpiErase(canvas.hps()); // white
    const uint32_t image[] = {
        0xFFFF0000, 0x00FF0000, // top row: opaque red, transparent red
        0x800000FF, 0xFF00FF00, // bottom row: half blue, opaque green
    };
    gpi::drawImage(canvas.hps(), 3, 4, 2, 2, image);
    EXPECT_EQ(canvas.rgb(3, 5), 0xFF0000u);
    EXPECT_EQ(canvas.rgb(4, 5), 0xFFFFFFu);
    // Half-transparent blue (alpha 0x80) over white keeps about half of red and green, 0x7F each,
    // and full blue.
    EXPECT_EQ(canvas.rgb(3, 4), 0x7F7FFFu);
    EXPECT_EQ(canvas.rgb(4, 4), 0x00FF00u);
    EXPECT_EQ(canvas.countOtherThan(canvas.whole(), 0xFFFFFF), 3);
}

TEST(DrawImage, IsClippedToTheWindow)
{
    CanvasOptions options;
    options.origin = {2, 2};
    options.clip = {2, 2, 6, 6};
    Canvas canvas(10, 10, options);
    std::vector<uint32_t> image(8 * 8, 0xFF000000);
    // The 8×8 image starts 2 pixels before the window on both axes and reaches past the clip on
    // every side. Only the 4×4 clip area may turn black.
    gpi::drawImage(canvas.hps(), -2, -2, 8, 8, image.data());
    EXPECT_EQ(canvas.ink().xLeft, 2);
    EXPECT_EQ(canvas.ink().yBottom, 2);
    EXPECT_EQ(canvas.ink().xRight, 6);
    EXPECT_EQ(canvas.ink().yTop, 6);
    EXPECT_EQ(canvas.countOtherThan({2, 2, 6, 6}, 0x000000), 0);
}

} // namespace
} // namespace os2::test
