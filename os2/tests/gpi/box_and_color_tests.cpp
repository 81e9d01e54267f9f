/*
 * Draws through a Canvas's presentation space and inspects the surface pixels afterwards: boxes,
 * lines, colour tables, back colour, erase, and refusals. Each test builds its own Canvas, so
 * nothing carries over between them. ink() and countOtherThan() treat any pixel still equal to
 * kPaper as untouched, so a colour that no drawing uses is what lets the tests prove where drawing
 * did and did not land.
 */
#include <gtest/gtest.h>

#include "canvas.h"
#include "gpi/surface.h"

namespace os2::test {
namespace {

// Moves the current position to from, then draws the box to to with no corner rounding. An ASSERT
// inside this void helper only returns from the helper, so the calling test goes on.
void box(HPS hps, LONG control, POINTL from, POINTL to)
{
    GpiMove(hps, &from);
    ASSERT_EQ(GpiBox(hps, control, &to, 0, 0), GPI_OK);
}

TEST(Box, FillsFromTheCurrentPositionToTheCornerBothInclusive)
{
    // Both the fill and the outline-plus-fill controls must cover exactly the same pixels.
    for (LONG control : {DRO_FILL, DRO_OUTLINEFILL}) {
        Canvas canvas(20, 20);
        GpiSetColor(canvas.hps(), CLR_BLUE);
        // With both corners inclusive, (12,9) and (3,4) give the half-open rectangle x 3..13, y
        // 4..10, that is 10×6 pixels.
        box(canvas.hps(), control, {12, 9}, {3, 4}); // corners in either order
        EXPECT_EQ(canvas.ink().xLeft, 3);
        EXPECT_EQ(canvas.ink().yBottom, 4);
        EXPECT_EQ(canvas.ink().xRight, 13);
        EXPECT_EQ(canvas.ink().yTop, 10);
        // No pixel other than blue inside that rectangle, together with the ink bounds, means
        // everything inside is blue and nothing outside is drawn.
        EXPECT_EQ(canvas.countOtherThan({3, 4, 13, 10}, 0x0000FF), 0) << "control " << control;
    }
}

TEST(Box, OutlineIsOnePixelOnTheBoxsEdge)
{
    Canvas canvas(20, 20);
    GpiSetColor(canvas.hps(), CLR_RED);
    box(canvas.hps(), DRO_OUTLINE, {3, 4}, {12, 9});
    // Each edge strip is one pixel thick. The bottom edge, for example, is row y=4 across x 3..12.
    EXPECT_EQ(canvas.countOtherThan({3, 4, 13, 5}, 0xFF0000), 0) << "bottom edge";
    EXPECT_EQ(canvas.countOtherThan({3, 9, 13, 10}, 0xFF0000), 0) << "top edge";
    EXPECT_EQ(canvas.countOtherThan({3, 4, 4, 10}, 0xFF0000), 0) << "left edge";
    EXPECT_EQ(canvas.countOtherThan({12, 4, 13, 10}, 0xFF0000), 0) << "right edge";
    // The interior, x 4..11 by y 5..8, must still be paper.
    EXPECT_EQ(canvas.countOtherThan({4, 5, 12, 9}, kPaper), 0) << "inside is untouched";
    EXPECT_EQ(canvas.ink().xRight, 13);
}

TEST(Box, LeavesTheCurrentPositionWhereItWas)
{
    Canvas canvas(20, 20);
    box(canvas.hps(), DRO_FILL, {2, 3}, {10, 11});
    POINTL position{};
    GpiQueryCurrentPosition(canvas.hps(), &position);
    EXPECT_EQ(position.x, 2);
    EXPECT_EQ(position.y, 3);
}

TEST(Box, RefusesRoundedCornersAndUnknownControlsWithoutDrawing)
{
    Canvas canvas(20, 20);
    POINTL corner{10, 10};
    // Nonzero corner rounding is refused, and 7 is not a known control. Neither call may leave any
    // ink.
    EXPECT_EQ(GpiBox(canvas.hps(), DRO_FILL, &corner, 4, 4), GPI_ERROR);
    EXPECT_EQ(GpiBox(canvas.hps(), 7, &corner, 0, 0), GPI_ERROR);
    EXPECT_EQ(canvas.countOtherThan(canvas.whole(), kPaper), 0);
}

TEST(Line, DrawsBothEndPointsAndMovesTheCurrentPosition)
{
    Canvas canvas(20, 20);
    POINTL from{2, 2}, to{9, 5};
    GpiMove(canvas.hps(), &from);
    ASSERT_EQ(GpiLine(canvas.hps(), &to), GPI_OK);
    EXPECT_EQ(canvas.rgb(2, 2), 0x000000u);
    EXPECT_EQ(canvas.rgb(9, 5), 0x000000u);
    // From (2,2) to (9,5) the line spans 8 columns but only 4 rows, so it has one pixel per
    // column, 8 in all. Black comes from the default foreground in CanvasOptions.
    EXPECT_EQ(canvas.countOtherThan(canvas.whole(), kPaper), 8) << "one pixel per column";
    POINTL position{};
    GpiQueryCurrentPosition(canvas.hps(), &position);
    EXPECT_EQ(position.x, 9);
    EXPECT_EQ(position.y, 5);
}

// A box whose corner equals the current position fills a single pixel at (0,0), which is then read
// back. A refused colour is recorded as a failure, but drawing still happens with the old colour.
uint32_t drawnColor(HPS hps, const Canvas &canvas, LONG color)
{
    EXPECT_TRUE(GpiSetColor(hps, color)) << "colour " << color;
    POINTL at{0, 0};
    GpiMove(hps, &at);
    GpiBox(hps, DRO_FILL, &at, 0, 0);
    return canvas.rgb(0, 0);
}

TEST(Colors, IndexesOfTheDefaultTableDrawTheirColours)
{
    CanvasOptions options;
    options.foreground = 0x102030;
    options.background = 0xFEFEFE;
    // The foreground and background are chosen so that none of the table's other colours equal
    // them. That is how CLR_DEFAULT and CLR_BACKGROUND are shown to come from the space's options.
    Canvas canvas(2, 2, options);
    const struct {
        LONG index;
        uint32_t rgb;
    } table[] = {
        {CLR_WHITE, 0xFFFFFF},     {CLR_BLACK, 0x000000},    {CLR_DEFAULT, 0x102030},
        {CLR_BACKGROUND, 0xFEFEFE}, {CLR_BLUE, 0x0000FF},     {CLR_RED, 0xFF0000},
        {CLR_PINK, 0xFF00FF},      {CLR_GREEN, 0x00FF00},    {CLR_CYAN, 0x00FFFF},
        {CLR_YELLOW, 0xFFFF00},    {CLR_NEUTRAL, 0x000000},  {CLR_DARKGRAY, 0x808080},
        {CLR_DARKBLUE, 0x000080},  {CLR_DARKRED, 0x800000},  {CLR_DARKPINK, 0x800080},
        {CLR_DARKGREEN, 0x008000}, {CLR_DARKCYAN, 0x008080}, {CLR_BROWN, 0x808000},
        {CLR_PALEGRAY, 0xCCCCCC},
    };
    for (const auto &entry : table) {
        EXPECT_EQ(drawnColor(canvas.hps(), canvas, entry.index), entry.rgb) << entry.index;
        EXPECT_EQ(gpi::rgbFromColor(canvas.hps(), entry.index), entry.rgb) << entry.index;
        EXPECT_EQ(GpiQueryColor(canvas.hps()), entry.index);
    }
}

TEST(Colors, AFreshSpaceDrawsWithItsDefaultForegroundAndRefusesUnknownIndexes)
{
    CanvasOptions options;
    options.foreground = 0x123456;
    Canvas canvas(2, 2, options);
    EXPECT_EQ(GpiQueryColor(canvas.hps()), CLR_DEFAULT);
    EXPECT_EQ(GpiQueryBackColor(canvas.hps()), CLR_DEFAULT);
    // 16 lies past the default table, and 0x00CC00 is an RGB value that an index table does not
    // take.
    EXPECT_FALSE(GpiSetColor(canvas.hps(), 16));
    EXPECT_FALSE(GpiSetColor(canvas.hps(), 0x00CC00));
    EXPECT_EQ(GpiQueryColor(canvas.hps()), CLR_DEFAULT) << "a refused colour changes nothing";
    POINTL at{0, 0};
    GpiMove(canvas.hps(), &at);
    GpiBox(canvas.hps(), DRO_FILL, &at, 0, 0);
    // The fill uses the options' foreground, 0x123456, because the refused colours left
    // CLR_DEFAULT in place.
    EXPECT_EQ(canvas.rgb(0, 0), 0x123456u);
}

TEST(Colors, AnRgbTableTakesRgbValuesUntilItIsReset)
{
    Canvas canvas(2, 2);
    // After LCOLF_RGB, colours are read as 24-bit RGB values: CLR_BLUE's number draws as 0x000001,
    // CLR_WHITE still draws white, and 0x1000000 does not fit in 24 bits.
    ASSERT_TRUE(GpiCreateLogColorTable(canvas.hps(), 0, LCOLF_RGB, 0, 0, nullptr));
    EXPECT_EQ(drawnColor(canvas.hps(), canvas, 0xFEFEFE), 0xFEFEFEu);
    EXPECT_EQ(drawnColor(canvas.hps(), canvas, CLR_BLUE), 0x000001u) << "1 is an RGB value now";
    EXPECT_EQ(drawnColor(canvas.hps(), canvas, CLR_WHITE), 0xFFFFFFu);
    EXPECT_FALSE(GpiSetColor(canvas.hps(), 0x1000000));

    // A reset with no entries brings back the default index table, so blue is blue again and a
    // plain RGB value is refused.
    ASSERT_TRUE(GpiCreateLogColorTable(canvas.hps(), LCOL_RESET, LCOLF_CONSECRGB, 0, 0, nullptr));
    EXPECT_EQ(drawnColor(canvas.hps(), canvas, CLR_BLUE), 0x0000FFu);
    EXPECT_FALSE(GpiSetColor(canvas.hps(), 0xFEFEFE));
}

TEST(Colors, ConsecutiveEntriesRedefineAndExtendTheIndexTable)
{
    Canvas canvas(2, 2);
    LONG entries[] = {0x112233, 0x445566};
    // Entries start at index 15, so index 15 is redefined and index 16, refused by the default
    // table, is added. The other indexes keep their colours.
    ASSERT_TRUE(GpiCreateLogColorTable(canvas.hps(), 0, LCOLF_CONSECRGB, 15, 2, entries));
    EXPECT_EQ(drawnColor(canvas.hps(), canvas, CLR_PALEGRAY), 0x112233u);
    EXPECT_EQ(drawnColor(canvas.hps(), canvas, 16), 0x445566u);
    EXPECT_EQ(drawnColor(canvas.hps(), canvas, CLR_RED), 0xFF0000u) << "other entries stay";
}

TEST(Colors, BackColorIsKeptAndCanBeQueried)
{
    Canvas canvas(2, 2);
    ASSERT_TRUE(GpiSetBackColor(canvas.hps(), CLR_BLUE));
    EXPECT_EQ(GpiQueryBackColor(canvas.hps()), CLR_BLUE);
    // 99 is not in the table, and the refusal leaves the back colour as it was.
    EXPECT_FALSE(GpiSetBackColor(canvas.hps(), 99));
    EXPECT_EQ(GpiQueryBackColor(canvas.hps()), CLR_BLUE);
}

TEST(Erase, FillsTheWindowWithItsBackgroundAndNothingElse)
{
    CanvasOptions options;
    options.origin = {5, 5};
    options.clip = {5, 5, 15, 12};
    options.background = 0xCCCCCC;
    Canvas canvas(20, 20, options);
    // Red foreground and back colour are set to show that erase ignores both and uses the window
    // background from the options.
    GpiSetColor(canvas.hps(), CLR_RED);
    GpiSetBackColor(canvas.hps(), CLR_RED);
    ASSERT_TRUE(GpiErase(canvas.hps()));
    EXPECT_EQ(canvas.countOtherThan({5, 5, 15, 12}, 0xCCCCCC), 0);
    // Only the clip area, 10×7 = 70 pixels, changes; the rest of the surface stays paper.
    EXPECT_EQ(canvas.countOtherThan(canvas.whole(), kPaper), 10 * 7);
}

TEST(Erase, UsesTheBackgroundOfTheWindowInAnRgbTableToo)
{
    CanvasOptions options;
    options.background = 0xFEFEFE;
    Canvas canvas(4, 4, options);
    // Even after switching to an RGB table, erase still uses the window's background.
    GpiCreateLogColorTable(canvas.hps(), 0, LCOLF_RGB, 0, 0, nullptr);
    GpiErase(canvas.hps());
    EXPECT_EQ(canvas.countOtherThan(canvas.whole(), 0xFEFEFE), 0);
}

TEST(PresentationSpace, AnEmptyClipDrawsNothingAndADestroyedSpaceIsRefused)
{
    CanvasOptions options;
    // A clip whose left and right are both 3 has no width, so the box reports success yet leaves
    // no pixel.
    options.clip = {3, 3, 3, 9};
    Canvas canvas(10, 10, options);
    POINTL corner{9, 9};
    EXPECT_EQ(GpiBox(canvas.hps(), DRO_FILL, &corner, 0, 0), GPI_OK);
    EXPECT_EQ(canvas.countOtherThan(canvas.whole(), kPaper), 0);

    auto surface = std::make_shared<gpi::Surface>(4, 4, 0);
    // The arguments are the window origin, the clip, a foreground of 0 and a white background. The
    // handle is destroyed at once, so the calls that follow get a dead handle.
    const HPS hps = gpi::createPresentationSpace(surface, {0, 0}, {0, 0, 4, 4}, 0, 0xFFFFFF);
    gpi::destroyPresentationSpace(hps);
    EXPECT_FALSE(GpiSetColor(hps, CLR_RED));
    EXPECT_FALSE(GpiErase(hps));
}

} // namespace
} // namespace os2::test
