/*
 * Tests list box geometry and drawing without a window. listLayout splits a window into the rows'
 * interior and the scroll bars, depending on the style and the number of items. scrollBarParts and
 * scrollActionAt turn a ScrollRange into a thumb and an action for a point. The ranges read as
 * {first in view, number in view, total}: {0, 4, 8} shows half, {4, 4, 8} shows the end.
 */
#include <gtest/gtest.h>

#include "offscreen.h"
#include "pm/controls/listbox.h"
#include "pm/controls/look.h"

namespace os2::pm::controls {
namespace {

using test::Offscreen;

constexpr RECTL kWindow{0, 0, 200, 100};
constexpr LONG kItemHeight = 18;
// Owner-drawn rows with a horizontal scroll bar.
constexpr ULONG kDriveListStyle = LS_OWNERDRAW | LS_HORZSCROLL;

TEST(ListLayout, ItemsThatFitNeedNoVerticalScrollBar)
{
    // Four rows of 18 (72 pixels) fit the interior's height, while five (90 pixels) in the next
    // test do not.
    const ListLayout layout = listLayout(kWindow, kDriveListStyle, 4, kItemHeight);
    EXPECT_TRUE(isEmptyRect(layout.verticalBar));
    EXPECT_EQ(layout.interior.xLeft, look::kEdgeWidth);
    EXPECT_EQ(layout.interior.xRight, 200 - look::kEdgeWidth);
    EXPECT_EQ(layout.interior.yTop, 100 - look::kEdgeWidth);
    EXPECT_EQ(layout.horizontalBar.yBottom, look::kEdgeWidth);
    EXPECT_EQ(layout.interior.yBottom, layout.horizontalBar.yTop)
        << "the horizontal scroll bar lies below the rows";
}

TEST(ListLayout, ItemsThatDoNotFitGetAVerticalScrollBarBesideTheRows)
{
    const ListLayout layout = listLayout(kWindow, kDriveListStyle, 5, kItemHeight);
    ASSERT_FALSE(isEmptyRect(layout.verticalBar));
    EXPECT_EQ(layout.verticalBar.xRight, 200 - look::kEdgeWidth);
    EXPECT_EQ(layout.interior.xRight, layout.verticalBar.xLeft);
    EXPECT_EQ(layout.horizontalBar.xRight, layout.verticalBar.xLeft);
}

TEST(ListLayout, WithoutHorizontalScrollingTheRowsReachTheBottomEdge)
{
    const ListLayout layout = listLayout(kWindow, LS_OWNERDRAW, 4, kItemHeight);
    EXPECT_TRUE(isEmptyRect(layout.horizontalBar));
    EXPECT_EQ(layout.interior.yBottom, look::kEdgeWidth);
}

TEST(ListLook, TheListIsSunkenWithAWhiteInterior)
{
    Offscreen screen(kWindow.xRight, kWindow.yTop);
    const ListLayout layout = listLayout(kWindow, kDriveListStyle, 10, kItemHeight);
    drawListFrame(screen.hps(), kWindow, layout, {0, 4, 10}, {0, 150, 300});
    // Sunken is the reverse of the raised frame: shaded outer and dark inner ring on the left, lit
    // on the right.
    EXPECT_EQ(screen.rgb(0, 50), look::kShadow);
    EXPECT_EQ(screen.rgb(1, 50), look::kDarkShadow);
    EXPECT_EQ(screen.rgb(199, 50), look::kLight);
    EXPECT_EQ(screen.rgb(20, 50), look::kWindow);
}

TEST(ScrollBarLook, TheThumbShowsWhichPartIsInView)
{
    const RECTL bar{0, 0, kScrollBarSize, 100};
    const ScrollBarParts top = scrollBarParts(bar, Orientation::Vertical, {0, 4, 8});
    const ScrollBarParts bottom = scrollBarParts(bar, Orientation::Vertical, {4, 4, 8});
    EXPECT_EQ(top.thumb.yTop, top.shaft.yTop);
    EXPECT_EQ(bottom.thumb.yBottom, bottom.shaft.yBottom);
    EXPECT_EQ(top.thumb.yTop - top.thumb.yBottom, (top.shaft.yTop - top.shaft.yBottom) / 2)
        << "half the items in view, half the shaft";
    // With all 8 items in view the thumb is empty.
    EXPECT_TRUE(isEmptyRect(scrollBarParts(bar, Orientation::Vertical, {0, 8, 8}).thumb))
        << "no thumb when everything is in view";
}

TEST(ScrollBarLook, ClicksOnArrowsScrollByALineAndBesideTheThumbByAPage)
{
    const RECTL bar{0, 0, 100, kScrollBarSize};
    // A quarter in view, so the thumb covers the first quarter of the shaft. x = 2 lies on the
    // left arrow, x = 98 on the right arrow, and just right of the thumb is a page forward.
    const ScrollRange range{0, 50, 200};
    const ScrollBarParts parts = scrollBarParts(bar, Orientation::Horizontal, range);
    EXPECT_EQ(scrollActionAt(bar, Orientation::Horizontal, range, {2, 8}), ScrollAction::LineBack);
    EXPECT_EQ(scrollActionAt(bar, Orientation::Horizontal, range, {98, 8}),
              ScrollAction::LineForward);
    EXPECT_EQ(scrollActionAt(bar, Orientation::Horizontal, range, {parts.thumb.xRight + 1, 8}),
              ScrollAction::PageForward);
    EXPECT_EQ(scrollActionAt(bar, Orientation::Horizontal, {0, 200, 200}, {98, 8}),
              ScrollAction::None)
        << "nothing scrolls when everything is in view";
}

} // namespace
} // namespace os2::pm::controls
