/*
 * Tests GpiCharStringAt in the system font. Each test draws on a fresh Canvas through its
 * presentation space and checks the result: the ink's bounding box, single pixel colours or whole
 * pixel buffers. inkOfText serves the placement checks. Other tests build their own canvas when
 * they need a fill first, a window origin and clip, or the current position afterwards. The tests
 * cover vertical placement against FONTMETRICS, how far the current position moves, colour
 * blending, code page 437 bytes, window clipping, drawing from two threads and the refusal of bad
 * arguments.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "canvas.h"
#include "gpi/fonts.h"

namespace os2::test {
namespace {

// Draws the whole NUL-terminated string at `at` on a blank canvas of the given size (120 by 40
// unless told otherwise) and returns canvas.ink(), which the tests read as the box around the
// drawn ink.
RECTL inkOfText(const char *text, POINTL at, LONG width = 120, LONG height = 40)
{
    Canvas canvas(width, height);
    GpiCharStringAt(canvas.hps(), &at, static_cast<LONG>(std::strlen(text)), text);
    return canvas.ink();
}

TEST(CharStringAt, PutsTheBaselineAtThePointAndTheInkWhereTheMetricsSay)
{
    const FONTMETRICS &metrics = gpi::systemFontMetrics();
    const POINTL at{10, 20};

    const RECTL x = inkOfText("x", at);
    EXPECT_EQ(x.yBottom, at.y) << "a letter without descender sits on the baseline row";
    // An x spans exactly from the baseline up to the x-height: with at.y at 20, its top row must
    // be 20 + lXHeight.
    EXPECT_EQ(x.yTop, at.y + metrics.lXHeight);

    const RECTL p = inkOfText("p", at);
    EXPECT_EQ(p.yBottom, at.y - metrics.lLowerCaseDescent);

    // Only bounds are checked for the mixed string: its descent may not pass lMaxDescender, its
    // ascent may not pass lMaxAscender, and no ink may start left of the point.
    const RECTL mixed = inkOfText("\x8F\x90gjpqy|[]{}", at);
    EXPECT_GE(mixed.yBottom, at.y - metrics.lMaxDescender);
    EXPECT_LE(mixed.yTop, at.y + metrics.lMaxAscender);
    EXPECT_GE(mixed.xLeft, at.x);
}

TEST(CharStringAt, MovesTheCurrentPositionToTheEndOfTheString)
{
    Canvas canvas(100, 30);
    POINTL at{5, 10};
    ASSERT_EQ(GpiCharStringAt(canvas.hps(), &at, 6, "Cancel"), GPI_OK);
    POINTL position{};
    GpiQueryCurrentPosition(canvas.hps(), &position);
    // The six letters are expected to advance exactly 40 pixels from the start x of 5; y stays at
    // 10 because text runs along the baseline.
    EXPECT_EQ(position.x, 5 + 40);
    EXPECT_EQ(position.y, 10);
    EXPECT_LE(canvas.ink().xRight, position.x + 1) << "ink stays within the advance";
}

TEST(CharStringAt, BlendsTheForegroundColourOverWhatIsThere)
{
    Canvas canvas(60, 30);
    POINTL corner{0, 0}, opposite{59, 29};
    GpiSetColor(canvas.hps(), CLR_WHITE);
    GpiMove(canvas.hps(), &corner);
    // A white box filled over the whole 60 by 30 surface gives a known background, so any blend of
    // red over it keeps red at full strength.
    GpiBox(canvas.hps(), DRO_FILL, &opposite, 0, 0);
    GpiSetColor(canvas.hps(), CLR_RED);
    POINTL at{4, 10};
    GpiCharStringAt(canvas.hps(), &at, 4, "HELL");

    int solid = 0, partial = 0;
    for (LONG y = 0; y < 30; ++y)
        for (LONG x = 0; x < 60; ++x) {
            const uint32_t rgb = canvas.rgb(x, y);
            const uint32_t green = (rgb >> 8) & 0xFF, blue = rgb & 0xFF;
            // Red over white can only lower green and blue, and lowers both by the same amount, so
            // a pixel with red below 0xFF or green unequal to blue was blended with something
            // else.
            ASSERT_EQ(rgb >> 16, 0xFFu) << "every pixel lies between red and white";
            ASSERT_EQ(green, blue);
            solid += rgb == 0xFF0000;
            partial += rgb != 0xFF0000 && rgb != 0xFFFFFF;
        }
    EXPECT_GT(solid, 20) << "stems and bars are fully covered";
    EXPECT_GT(partial, 0) << "edges are antialiased";
}

TEST(CharStringAt, MapsBytesFromCodePage437)
{
    // 0x82 is e acute in code page 437: the letter e with ink above it.
    const RECTL plain = inkOfText("e", {10, 10});
    const RECTL accented = inkOfText("\x82", {10, 10});
    EXPECT_EQ(accented.yBottom, plain.yBottom);
    EXPECT_GT(accented.yTop, plain.yTop);
    // The accent must not change the advance: both one-byte strings measure the same width.
    EXPECT_EQ(gpi::systemTextWidth("\x82", 1), gpi::systemTextWidth("e", 1));
}

TEST(CharStringAt, DrawsInWindowCoordinatesWithinTheWindowsClip)
{
    // A window whose (0,0) lies at (20,5) of the surface and that owns only
    // the surface's columns 20 to 39.
    CanvasOptions options;
    options.origin = {20, 5};
    options.clip = {20, 0, 40, 30};
    Canvas canvas(80, 30, options);
    POINTL at{2, 10};
    GpiCharStringAt(canvas.hps(), &at, 12, "WWWWWWWWWWWW");
    const RECTL ink = canvas.ink();
    // Window x 2 plus origin x 20 puts the ink at surface column 22 or later, and window y 10 plus
    // origin y 5 puts the baseline of the W's on surface row 15.
    EXPECT_GE(ink.xLeft, 22);
    EXPECT_EQ(ink.xRight, 40) << "text is cut at the window's edge";
    EXPECT_EQ(ink.yBottom, 15);
}

TEST(CharStringAt, RendersTheSameFromTwoThreadsAtOnce)
{
    const char *text = "Extracting installation files... 0123456789 \x81\x84\x94";
    const LONG count = static_cast<LONG>(std::strlen(text));
    // `at` is made fresh on each call, so all twenty passes draw over the same spot and each
    // canvas gets twenty identical draws blended on top of one another.
    auto draw = [&](Canvas &canvas) {
        POINTL at{1, 5};
        for (int i = 0; i < 20; ++i)
            GpiCharStringAt(canvas.hps(), &at, count, text);
    };
    Canvas alone(400, 20), first(400, 20), second(400, 20);
    {
        std::thread one([&] { draw(first); });
        std::thread two([&] { draw(second); });
        one.join();
        two.join();
    }
    draw(alone);
    // The canvas drawn alone afterwards is the reference; each canvas drawn from a thread must
    // equal it pixel for pixel.
    EXPECT_EQ(first.surface()->pixels, alone.surface()->pixels);
    EXPECT_EQ(second.surface()->pixels, alone.surface()->pixels);
}

TEST(CharStringAt, RefusesAnUnknownSpaceAndANegativeCount)
{
    POINTL at{0, 0};
    // A handle that no canvas gave out must make the call fail.
    EXPECT_EQ(GpiCharStringAt(0x12345, &at, 1, "x"), GPI_ERROR);
    Canvas canvas(10, 10);
    // A count of -1 must fail before anything reaches the surface, which the next line checks for
    // the whole canvas.
    EXPECT_EQ(GpiCharStringAt(canvas.hps(), &at, -1, "x"), GPI_ERROR);
    EXPECT_EQ(canvas.countOtherThan(canvas.whole(), kPaper), 0) << "nothing is drawn";
}

} // namespace
} // namespace os2::test
