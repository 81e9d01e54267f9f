/*
 * Checks that Region::combine reduces rectangles to one canonical list and reports its complexity.
 * It then uses region handles as clip regions: selecting and deselecting them, combining them,
 * destroying them, and how they interact with the window's clip. sameRects compares the lists in
 * order, so the canonical form also fixes the order of the rectangles.
 */
#include <gtest/gtest.h>

#include <vector>

#include "canvas.h"
#include "gpi/region.h"

namespace os2::test {
namespace {

using gpi::Region;

bool sameRects(const std::vector<RECTL> &a, const std::vector<RECTL> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].xLeft != b[i].xLeft || a[i].yBottom != b[i].yBottom ||
            a[i].xRight != b[i].xRight || a[i].yTop != b[i].yTop)
            return false;
    return true;
}

TEST(Region, CombinesRectanglesIntoOneCanonicalForm)
{
    const Region left({{0, 0, 10, 10}});
    const Region right({{10, 0, 20, 10}});
    const Region overlapping({{5, 5, 15, 15}});
    // Each case pairs an operation with the complexity and exact rectangle list it must give. For
    // "a corner cut away", the square 0..10 minus 5..15 leaves a bottom band 0..10×0..5 and a left
    // strip 0..5×5..10. In the pieces case, the overlapping rectangles merge into one square and
    // the zero-width {1,1,1,9} adds nothing.
    const struct {
        const char *what;
        Region result;
        LONG complexity;
        std::vector<RECTL> rectangles;
    } cases[] = {
        {"two halves joined", Region::combine(left, right, Region::Operation::Or), RGN_RECT,
         {{0, 0, 20, 10}}},
        {"overlap of two squares", Region::combine(left, overlapping, Region::Operation::And),
         RGN_RECT, {{5, 5, 10, 10}}},
        {"squares side by side share nothing", Region::combine(left, right, Region::Operation::And),
         RGN_NULL, {}},
        {"a corner cut away", Region::combine(left, overlapping, Region::Operation::Difference),
         RGN_COMPLEX, {{0, 0, 10, 5}, {0, 5, 5, 10}}},
        {"either but not both", Region::combine(left, overlapping, Region::Operation::Xor),
         RGN_COMPLEX,
         {{0, 0, 10, 5}, {0, 5, 5, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}},
        {"rectangles given in pieces", Region({{0, 0, 4, 8}, {4, 0, 8, 8}, {2, 2, 6, 6}, {1, 1, 1, 9}}),
         RGN_RECT, {{0, 0, 8, 8}}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(c.result.complexity(), c.complexity) << c.what;
        EXPECT_TRUE(sameRects(c.result.rectangles(), c.rectangles)) << c.what;
    }
}

TEST(ClipRegion, AndOfTwoRectanglesLimitsDrawingAndHandsBackTheOldRegion)
{
    Canvas canvas(30, 30);
    const HPS hps = canvas.hps();
    const RECTL first{2, 2, 20, 20}, second{10, 10, 28, 28};
    const HRGN previous = GpiCreateRegion(hps, 1, &first);
    const HRGN row = GpiCreateRegion(hps, 1, &second);
    ASSERT_NE(previous, NULLHANDLE);
    // The first region is made the clip so that deselecting it later has an old region to hand
    // back.
    ASSERT_EQ(GpiSetClipRegion(hps, previous, nullptr), RGN_RECT);

    // What a row drawn in an owner-drawn list does: take the clip region
    // off, cut the row by it, and clip to the row.
    HRGN old = NULLHANDLE;
    // Selecting NULLHANDLE takes the current clip region off and hands it back through old.
    ASSERT_NE(GpiSetClipRegion(hps, NULLHANDLE, &old), RGN_ERROR);
    EXPECT_EQ(old, previous);
    // row becomes row AND old, the square 10..20×10..20.
    EXPECT_EQ(GpiCombineRegion(hps, row, row, old, CRGN_AND), RGN_RECT);
    ASSERT_EQ(GpiSetClipRegion(hps, row, nullptr), RGN_RECT);
    GpiSetColor(hps, CLR_BLUE);
    POINTL corner{0, 0}, opposite{29, 29};
    GpiMove(hps, &corner);
    GpiBox(hps, DRO_FILL, &opposite, 0, 0);

    EXPECT_EQ(canvas.countOtherThan({10, 10, 20, 20}, 0x0000FF), 0) << "the overlap is drawn";
    // The overlap is 10×10 = 100 pixels, and no other pixel leaves paper.
    EXPECT_EQ(canvas.countOtherThan(canvas.whole(), kPaper), 10 * 10) << "nothing else is";

    HRGN handedBack = NULLHANDLE;
    // Selecting old again hands back row. Only then is row no longer selected, so it can be
    // destroyed.
    ASSERT_EQ(GpiSetClipRegion(hps, old, &handedBack), RGN_RECT);
    EXPECT_EQ(handedBack, row);
    EXPECT_TRUE(GpiDestroyRegion(hps, row));
}

TEST(ClipRegion, IsInWindowCoordinatesAndTheWindowsClipStillApplies)
{
    CanvasOptions options;
    options.origin = {10, 0};
    options.clip = {10, 0, 20, 10};
    Canvas canvas(30, 10, options);
    // The region is in window coordinates, so with origin (10,0) it would span surface x 5..40.
    // The window's clip still limits drawing to x 10..20.
    const RECTL wide{-5, 2, 30, 4}; // reaches beyond the window on both sides
    const HRGN region = GpiCreateRegion(canvas.hps(), 1, &wide);
    GpiSetClipRegion(canvas.hps(), region, nullptr);
    GpiErase(canvas.hps());
    EXPECT_EQ(canvas.ink().xLeft, 10);
    EXPECT_EQ(canvas.ink().xRight, 20);
    EXPECT_EQ(canvas.ink().yBottom, 2);
    EXPECT_EQ(canvas.ink().yTop, 4);
}

TEST(ClipRegion, ASelectedRegionCannotBeChangedOrDestroyed)
{
    Canvas canvas(10, 10);
    const RECTL rect{0, 0, 5, 5};
    const HRGN selected = GpiCreateRegion(canvas.hps(), 1, &rect);
    const HRGN other = GpiCreateRegion(canvas.hps(), 1, &rect);
    GpiSetClipRegion(canvas.hps(), selected, nullptr);
    // A selected region can neither be destroyed nor used as the target of a combine.
    EXPECT_FALSE(GpiDestroyRegion(canvas.hps(), selected));
    EXPECT_EQ(GpiCombineRegion(canvas.hps(), selected, other, other, CRGN_OR), RGN_ERROR);
    HRGN old = NULLHANDLE;
    GpiSetClipRegion(canvas.hps(), NULLHANDLE, &old);
    EXPECT_EQ(old, selected);
    EXPECT_TRUE(GpiDestroyRegion(canvas.hps(), selected));
    EXPECT_FALSE(GpiDestroyRegion(canvas.hps(), selected)) << "a handle dies once";
    // A destroyed handle is refused for selection, and old receives HRGN_ERROR.
    EXPECT_EQ(GpiSetClipRegion(canvas.hps(), selected, &old), RGN_ERROR);
    EXPECT_EQ(old, HRGN_ERROR);
}

TEST(ClipRegion, CombineCopiesAndReportsEmptyResults)
{
    Canvas canvas(10, 10);
    const RECTL a{0, 0, 4, 4}, b{6, 6, 9, 9};
    const HRGN first = GpiCreateRegion(canvas.hps(), 1, &a);
    const HRGN second = GpiCreateRegion(canvas.hps(), 1, &b);
    const HRGN result = GpiCreateRegion(canvas.hps(), 0, nullptr);
    // The two squares do not touch, so AND is empty and OR is complex. COPY ignores the second
    // source, and 99 is not an operation.
    EXPECT_EQ(GpiCombineRegion(canvas.hps(), result, first, second, CRGN_AND), RGN_NULL);
    EXPECT_EQ(GpiCombineRegion(canvas.hps(), result, first, second, CRGN_OR), RGN_COMPLEX);
    EXPECT_EQ(GpiCombineRegion(canvas.hps(), result, second, NULLHANDLE, CRGN_COPY), RGN_RECT);
    EXPECT_EQ(GpiCombineRegion(canvas.hps(), result, first, second, 99), RGN_ERROR);
}

TEST(ClipRegion, AnEmptyRegionClipsEverythingAway)
{
    Canvas canvas(10, 10);
    const HRGN empty = GpiCreateRegion(canvas.hps(), 0, nullptr);
    // Selecting an empty region reports RGN_NULL, and afterwards erase changes nothing.
    EXPECT_EQ(GpiSetClipRegion(canvas.hps(), empty, nullptr), RGN_NULL);
    GpiErase(canvas.hps());
    EXPECT_EQ(canvas.countOtherThan(canvas.whole(), kPaper), 0);
}

} // namespace
} // namespace os2::test
