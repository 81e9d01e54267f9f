/*
 * Tests line breaking and WinDrawText. nextTextLine is checked against a table whose line widths
 * are measured in the system font, so the cases hold for whatever font is in use. A loop walks a
 * text line by line as a caller would, moving on by used each time. The WinDrawText tests draw
 * into an Offscreen surface and look at where ink landed compared with the rectangle given.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "gpi/fonts.h"
#include "offscreen.h"
#include "pm/controls/draw_text.h"
#include "pm/controls/look.h"

namespace os2::pm::controls {
namespace {

using test::Offscreen;

LONG widthOf(const char *text)
{
    // The width in pixels of the system font, measured the same way for every case in the table.
    return gpi::systemTextWidth(text, static_cast<LONG>(std::strlen(text)));
}

// drawCount is the number of characters drawn. used is the number consumed, which also counts the
// blanks and line feeds a break swallows. For example, "alpha beta gamma" at the width of "alpha
// beta" draws 10 characters and uses 11, taking the blank after beta.
struct LineCase {
    const char *what;
    const char *text;
    const char *widthLike; // the line is as wide as this text ...
    LONG widthDelta;       // ... plus this
    Wrap wrap;
    LONG drawCount;
    LONG used;
};

// "alpha\n\nbeta" uses 6, so only the first line feed is consumed and the second one makes an
// empty line. "alpha   \nbeta" draws 5 and uses 9: alpha, three blanks and the line feed.
const LineCase kLineCases[] = {
    {"a line that fits is drawn whole", "alpha beta", "alpha beta", 0, Wrap::AtWordBoundaries,
     10, 10},
    {"a break falls after the last whole word that fits", "alpha beta gamma", "alpha beta", 0,
     Wrap::AtWordBoundaries, 10, 11},
    {"one pixel too few moves the word to the next line", "alpha beta gamma", "alpha beta", -1,
     Wrap::AtWordBoundaries, 5, 6},
    {"every blank at a break is used up", "alpha   beta", "alpha", 0, Wrap::AtWordBoundaries, 5,
     8},
    {"a line feed ends the line and is used up", "alpha\n\nbeta", "alpha beta gamma", 0,
     Wrap::AtWordBoundaries, 5, 6},
    {"a line feed alone is an empty line", "\nbeta", "alpha", 0, Wrap::AtWordBoundaries, 0, 1},
    {"blanks before a line feed are not drawn", "alpha   \nbeta", "alpha", 0,
     Wrap::AtWordBoundaries, 5, 9},
    {"a carriage return before a line feed is not drawn", "alpha\r\nbeta", "alpha", 0,
     Wrap::AtWordBoundaries, 5, 7},
    {"a word wider than the line is broken between characters", "supercalifragilistic", "super",
     0, Wrap::AtWordBoundaries, 5, 5},
    {"without wrapping only a line feed ends the line", "alpha beta gamma", "a", 0,
     Wrap::AtLineFeedsOnly, 16, 16},
};

TEST(TextLines, BreakAtBlanksAndLineFeeds)
{
    for (const LineCase &line : kLineCases) {
        const TextLine result =
            nextTextLine(line.text, static_cast<LONG>(std::strlen(line.text)),
                         widthOf(line.widthLike) + line.widthDelta, line.wrap);
        EXPECT_EQ(result.drawCount, line.drawCount) << line.what;
        EXPECT_EQ(result.used, line.used) << line.what;
    }
}

TEST(TextLines, TwoLineFeedsLeaveAnEmptyLineBetweenParagraphs)
{
    const char *text = "first paragraph\n\nsecond";
    std::string lines;
    // Each step starts where the previous line's used count ended. The empty middle line draws 0
    // characters but uses 1, so the loop still moves forward.
    for (LONG at = 0, length = static_cast<LONG>(std::strlen(text)); at < length;) {
        const TextLine line = nextTextLine(text + at, length - at, 1000, Wrap::AtWordBoundaries);
        lines += "[" + std::string(text + at, static_cast<size_t>(line.drawCount)) + "]";
        at += line.used;
    }
    EXPECT_EQ(lines, "[first paragraph][][second]");
}

TEST(DrawText, ReturnsTheCharactersOfOneLineSoThatTheCallerCanGoOn)
{
    Offscreen screen(200, 40);
    look::useRgbColors(screen.hps());
    RECTL rect{0, 0, widthOf("alpha beta"), 40};
    EXPECT_EQ(WinDrawText(screen.hps(), -1, "alpha beta gamma", &rect, 0x000000, 0xFFFFFF,
                          DT_TOP | DT_LEFT | DT_WORDBREAK),
              11);
    const RECTL ink = screen.inkOn(screen.rect(), Offscreen::kUntouched);
    // The 8-pixel allowance accepts ink for beta that ends a little short of its advance width.
    EXPECT_GT(ink.xRight, widthOf("alpha beta") - 8) << "beta is drawn";
    EXPECT_LE(ink.xRight, widthOf("alpha beta")) << "gamma is not";
}

TEST(DrawText, CentresALineInItsRectangle)
{
    Offscreen screen(200, 40);
    look::useRgbColors(screen.hps());
    RECTL rect = screen.rect();
    WinDrawText(screen.hps(), -1, "Cancel", &rect, 0x000000, 0xFFFFFF, DT_CENTER | DT_VCENTER);
    const RECTL ink = screen.inkOn(screen.rect(), Offscreen::kUntouched);
    // The margins on either side may differ by 2 pixels across and by 4 pixels up and down.
    EXPECT_NEAR(ink.xLeft, 200 - ink.xRight, 2);
    EXPECT_NEAR(ink.yBottom, 40 - ink.yTop, 4);
}

TEST(DrawText, KeepsToItsRectangle)
{
    Offscreen screen(200, 40);
    look::useRgbColors(screen.hps());
    RECTL rect{0, 0, widthOf("alpha") / 2, 40};
    WinDrawText(screen.hps(), -1, "alpha", &rect, 0x000000, 0xFFFFFF, DT_TOP);
    EXPECT_LE(screen.inkOn(screen.rect(), Offscreen::kUntouched).xRight, rect.xRight);
}

TEST(DrawText, RefusesFlagsItDoesNotImplementAndDrawsNothing)
{
    Offscreen screen(200, 40);
    RECTL rect = screen.rect();
    const ULONG queryExtent = 0x0002;
    // This flag must make the call return 0 and leave every pixel untouched.
    EXPECT_EQ(WinDrawText(screen.hps(), -1, "alpha", &rect, CLR_BLACK, CLR_WHITE, queryExtent), 0);
    EXPECT_TRUE(test::isEmptyRect(screen.inkOn(screen.rect(), Offscreen::kUntouched)));
}

} // namespace
} // namespace os2::pm::controls
