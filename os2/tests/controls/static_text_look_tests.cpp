/*
 * Tests drawStaticText by drawing a string into an Offscreen with a StaticTextLook of flags, text
 * colour and face colour, then reading back where ink landed. inkOfLine cuts the picture into
 * bands one textLineHeight tall, counted from the top. widthOf gives the system font's pixel width
 * of a string, so the checks compare ink edges with word widths instead of fixed pixel counts.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "gpi/fonts.h"
#include "offscreen.h"
#include "pm/controls/draw_text.h"
#include "pm/controls/look.h"
#include "pm/controls/static_text.h"

namespace os2::pm::controls {
namespace {

using test::Offscreen;

LONG widthOf(const char *text)
{
    return gpi::systemTextWidth(text, static_cast<LONG>(std::strlen(text)));
}

const StaticTextLook kWrapped{DT_LEFT | DT_TOP | DT_WORDBREAK, look::kText, look::kFace};

// The ink of text line n (0 at the top) of a static text drawn from the top.
RECTL inkOfLine(const Offscreen &screen, LONG line)
{
    // Y grows upward, so band n starts n line heights below yTop and reaches one more line height
    // down.
    const LONG top = screen.rect().yTop - line * textLineHeight();
    return screen.inkOn({0, top - textLineHeight(), screen.rect().xRight, top}, look::kFace);
}

TEST(StaticTextLook, WrapsAtWordBoundaries)
{
    const LONG width = widthOf("alpha beta") + 3;
    Offscreen screen(width, 4 * textLineHeight());
    drawStaticText(screen.hps(), screen.rect(), "alpha beta gamma", kWrapped);

    const RECTL first = inkOfLine(screen, 0);
    EXPECT_GT(first.xRight, widthOf("alpha ")) << "beta stays on the first line";
    EXPECT_LE(first.xRight, widthOf("alpha beta"));
    const RECTL second = inkOfLine(screen, 1);
    EXPECT_LE(second.xLeft, 1) << "the second line starts with a word, not a blank";
    EXPECT_GT(second.xRight, widthOf("gamm"));
    EXPECT_LE(second.xRight, widthOf("gamma"));
    EXPECT_TRUE(test::isEmptyRect(inkOfLine(screen, 2)));
}

TEST(StaticTextLook, TwoLineFeedsMakeAParagraph)
{
    Offscreen screen(200, 4 * textLineHeight());
    drawStaticText(screen.hps(), screen.rect(), "first\n\nsecond", kWrapped);
    EXPECT_FALSE(test::isEmptyRect(inkOfLine(screen, 0)));
    EXPECT_TRUE(test::isEmptyRect(inkOfLine(screen, 1))) << "an empty line between paragraphs";
    EXPECT_FALSE(test::isEmptyRect(inkOfLine(screen, 2)));
}

TEST(StaticTextLook, CentredTextStandsInTheMiddleOfAPaleGreyFace)
{
    Offscreen screen(200, 20);
    drawStaticText(screen.hps(), screen.rect(), "Removing temporary files...",
                   {DT_CENTER, look::kText, look::kFace});
    // Corner (0,0) lies outside the text, so it shows the face fill.
    EXPECT_EQ(screen.rgb(0, 0), look::kFace);
    const RECTL ink = screen.inkOn(screen.rect(), look::kFace);
    // The left gap xLeft and the right gap 200 - xRight may differ by two pixels at most.
    EXPECT_NEAR(ink.xLeft, 200 - ink.xRight, 2);
}

TEST(StaticTextLook, WithoutWordBreakOnlyTheFirstLineShows)
{
    Offscreen screen(400, 4 * textLineHeight());
    drawStaticText(screen.hps(), screen.rect(), "first\nsecond", {DT_LEFT, look::kText, look::kFace});
    EXPECT_FALSE(test::isEmptyRect(inkOfLine(screen, 0)));
    EXPECT_TRUE(test::isEmptyRect(inkOfLine(screen, 1)));
}

} // namespace
} // namespace os2::pm::controls
