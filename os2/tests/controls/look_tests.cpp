/*
 * Draws with the shared look functions on an Offscreen surface and reads the pixels back to
 * compare them with the look colours. The two edge tests share one table of probe points whose
 * rows carry the colour expected for a raised and for a sunken edge. Most tests call useRgbColors
 * first; one leaves it out to show that fillRect takes RGB regardless.
 */
#include <gtest/gtest.h>

#include "offscreen.h"
#include "pm/controls/look.h"

namespace os2::pm::controls::look {
namespace {

using test::Offscreen;

struct EdgePixel {
    const char *where;
    LONG x, y;
    uint32_t raised;
    uint32_t sunken;
};

// A 20 x 10 edge: column 0 and row 9 are the outer top-left ring, column 19
// and row 0 the outer bottom-right ring; the inner ring is one pixel in.
const EdgePixel kEdgePixels[] = {
    {"outer left", 0, 5, kLight, kShadow},
    {"outer top", 10, 9, kLight, kShadow},
    {"inner left", 1, 5, kLight, kDarkShadow},
    {"outer right", 19, 5, kShadow, kLight},
    {"outer bottom", 10, 0, kShadow, kLight},
    {"inner right", 18, 5, kShadow, kFace},
    {"inside the edge", 2, 5, Offscreen::kUntouched, Offscreen::kUntouched},
};

TEST(Edges, RaisedEdgesAreLitAtTheTopLeftAndShadedAtTheBottomRight)
{
    Offscreen screen(20, 10);
    useRgbColors(screen.hps());
    // The two rings take columns 0 and 1 and rows 9 and 8, so the area left inside starts at x 2
    // and ends, exclusive, at y 8.
    const RECTL inside = drawEdge(screen.hps(), screen.rect(), Edge::Raised);
    EXPECT_EQ(inside.xLeft, 2);
    EXPECT_EQ(inside.yTop, 8);
    for (const EdgePixel &pixel : kEdgePixels)
        EXPECT_EQ(screen.rgb(pixel.x, pixel.y), pixel.raised) << pixel.where;
}

TEST(Edges, SunkenEdgesAreShadedAtTheTopLeftAndLitAtTheBottomRight)
{
    Offscreen screen(20, 10);
    useRgbColors(screen.hps());
    drawEdge(screen.hps(), screen.rect(), Edge::Sunken);
    for (const EdgePixel &pixel : kEdgePixels)
        EXPECT_EQ(screen.rgb(pixel.x, pixel.y), pixel.sunken) << pixel.where;
}

TEST(Edges, FillRectCoversExactlyItsInclusiveExclusiveRectangle)
{
    Offscreen screen(10, 10);
    useRgbColors(screen.hps());
    fillRect(screen.hps(), {2, 3, 5, 7}, kFace);
    // Measuring all ink against the untouched colour shows the fill stopped exactly at the
    // exclusive right 5 and top 7.
    const RECTL filled = screen.inkOn(screen.rect(), Offscreen::kUntouched);
    EXPECT_EQ(filled.xLeft, 2);
    EXPECT_EQ(filled.yBottom, 3);
    EXPECT_EQ(filled.xRight, 5);
    EXPECT_EQ(filled.yTop, 7);
}

TEST(Edges, FillRectTakesAnRgbValueEvenInASpaceThatUsesColourIndexes)
{
    Offscreen screen(4, 4);
    fillRect(screen.hps(), screen.rect(), kFace);
    EXPECT_EQ(screen.rgb(2, 2), kFace);
}

TEST(Edges, ClippingToARectangleKeepsDrawingInsideItAndEndsWithTheScope)
{
    Offscreen screen(10, 10);
    useRgbColors(screen.hps());
    {
        ClipToRect clip(screen.hps(), {0, 0, 5, 10});
        fillRect(screen.hps(), screen.rect(), kFace);
    }
    EXPECT_EQ(screen.rgb(4, 5), kFace);
    // Column 5 is the clip's exclusive right, so it stays untouched; the later full fill reaching
    // x 9 shows the clip ended with its scope.
    EXPECT_EQ(screen.rgb(5, 5), Offscreen::kUntouched);
    fillRect(screen.hps(), screen.rect(), kLight);
    EXPECT_EQ(screen.rgb(9, 5), kLight);
}

} // namespace
} // namespace os2::pm::controls::look
