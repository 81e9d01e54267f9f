/*
 * Tests the frame's pieces without windows. Title bars, frames and ornaments are drawn straight
 * onto Offscreen surfaces, and the frameLayout geometry is checked as plain rectangles. Colours
 * are compared as 0xRRGGBB against the look constants. A frame's title row is laid out from the
 * top border inward: the system menu, the title bar and the minimise button share one row that is
 * titleBarHeight() high.
 */
#include <gtest/gtest.h>

#include "offscreen.h"
#include "pm/controls/frame.h"
#include "pm/controls/frame_ornaments.h"
#include "pm/controls/look.h"
#include "pm/controls/titlebar.h"

namespace os2::pm::controls {
namespace {

using test::Offscreen;

bool isBright(uint32_t rgb)
{
    // Red and green must both be above 0xC0. Blue is not checked, so the 0x000080 background never
    // counts as bright but white text does.
    return (rgb >> 16) > 0xC0 && ((rgb >> 8) & 0xFF) > 0xC0;
}

TEST(TitleBarLook, AnActiveTitleBarIsDarkBlueWithWhiteTextInside)
{
    Offscreen screen(200, titleBarHeight());
    drawTitleBar(screen.hps(), screen.rect(), "Setup", TitleState::Active);
    EXPECT_EQ(screen.rgb(1, 1), 0x000080u);
    // Samples taken just inside two opposite corners, away from the centred text.
    EXPECT_EQ(screen.rgb(198, titleBarHeight() - 2), 0x000080u);
    const RECTL text = screen.extentOf(screen.rect(), isBright);
    ASSERT_FALSE(test::isEmptyRect(text)) << "the title shows in white";
    EXPECT_NEAR(text.xLeft, 200 - text.xRight, 2) << "the title is centred";
    EXPECT_GT(text.yBottom, 0);
    EXPECT_LT(text.yTop, titleBarHeight());
}

TEST(TitleBarLook, AnInactiveTitleBarIsPaleGreyWithoutWhiteText)
{
    Offscreen screen(200, titleBarHeight());
    drawTitleBar(screen.hps(), screen.rect(), "Setup", TitleState::Inactive);
    EXPECT_EQ(screen.rgb(1, 1), look::kInactiveTitle);
    EXPECT_TRUE(test::isEmptyRect(
        screen.extentOf(screen.rect(), [](uint32_t rgb) { return rgb == 0xFFFFFF; })));
}

TEST(FrameLayout, FrameControlsShareOneRowBelowTheTopBorder)
{
    const RECTL window{0, 0, 300, 200};
    const FrameLayout layout =
        frameLayout(window, FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    const LONG height = titleBarHeight();
    EXPECT_EQ(layout.border, kDialogBorderWidth);
    EXPECT_EQ(layout.systemMenu.xLeft, kDialogBorderWidth);
    // With border B and height h in a 300-wide frame, the system menu spans B to B + h. The title
    // bar runs from there to the minimise button, whose right edge is 300 - B.
    EXPECT_EQ(layout.systemMenu.xRight, kDialogBorderWidth + height) << "the system menu is square";
    EXPECT_EQ(layout.titleBar.xLeft, layout.systemMenu.xRight);
    EXPECT_EQ(layout.titleBar.xRight, layout.minimizeButton.xLeft);
    EXPECT_EQ(layout.minimizeButton.xRight, 300 - kDialogBorderWidth);
    EXPECT_EQ(layout.titleBar.yTop, 200 - kDialogBorderWidth);
    // The row's top is the inner side of the top border: 200 - B, with its bottom h lower.
    EXPECT_EQ(layout.titleBar.yBottom, 200 - kDialogBorderWidth - height);
}

TEST(FrameLayout, ATitleBarAloneSpansTheWholeRow)
{
    const FrameLayout layout = frameLayout({0, 0, 300, 200}, FS_DLGBORDER, FCF_TITLEBAR);
    EXPECT_EQ(layout.titleBar.xLeft, kDialogBorderWidth);
    EXPECT_EQ(layout.titleBar.xRight, 300 - kDialogBorderWidth);
    EXPECT_TRUE(isEmptyRect(layout.systemMenu));
    EXPECT_TRUE(isEmptyRect(layout.minimizeButton));
}

TEST(FrameLayout, WithoutFrameControlsThereIsNoTitleRow)
{
    const FrameLayout layout = frameLayout({0, 0, 300, 40}, FS_DLGBORDER, 0);
    EXPECT_TRUE(isEmptyRect(layout.titleRow));
    EXPECT_TRUE(isEmptyRect(layout.titleBar));
}

TEST(FrameLook, TheDialogBorderIsRaisedAndTheFaceIsPaleGrey)
{
    Offscreen screen(120, 80);
    drawFrame(screen.hps(), screen.rect(), frameLayout(screen.rect(), FS_DLGBORDER, 0));
    // Column 0 is the outer ring and column 1 the lit inner ring. On the right, 119 is dark and
    // 118 shaded. Column kDialogBorderWidth already shows the face, so the border is exactly that
    // wide.
    EXPECT_EQ(screen.rgb(1, 40), look::kLight) << "lit inner ring at the left";
    EXPECT_EQ(screen.rgb(119, 40), look::kDarkShadow) << "dark outer ring at the right";
    EXPECT_EQ(screen.rgb(118, 40), look::kShadow) << "shaded inner ring at the right";
    EXPECT_EQ(screen.rgb(60, 40), look::kFace);
    EXPECT_EQ(screen.rgb(kDialogBorderWidth, 40), look::kFace);
}

TEST(FrameLook, TheFrameLeavesTheTitleRowToItsControls)
{
    Offscreen screen(200, 80);
    const FrameLayout layout =
        frameLayout(screen.rect(), FS_DLGBORDER, FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    drawFrame(screen.hps(), screen.rect(), layout);
    // kUntouched means that drawFrame left these pixels for the title bar and system menu windows
    // to paint.
    EXPECT_EQ(screen.rgb(layout.titleBar.xLeft + 5, layout.titleBar.yBottom + 5),
              Offscreen::kUntouched);
    EXPECT_EQ(screen.rgb(layout.systemMenu.xLeft + 5, layout.systemMenu.yBottom + 5),
              Offscreen::kUntouched);
    // The row just below the title row is face colour, so the frame paints up to that row.
    EXPECT_EQ(screen.rgb(100, layout.titleRow.yBottom - 1), look::kFace);
}

TEST(FrameLook, TheOrnamentsAreRaisedButtonsWithAMark)
{
    for (Ornament ornament : {Ornament::SystemMenu, Ornament::MinimizeButton}) {
        Offscreen screen(titleBarHeight(), titleBarHeight());
        // Each ornament is drawn on a square as high as the title bar. The left column is lit and
        // the right column shaded.
        drawOrnament(screen.hps(), screen.rect(), ornament);
        EXPECT_EQ(screen.rgb(0, 5), look::kLight);
        EXPECT_EQ(screen.rgb(titleBarHeight() - 1, 5), look::kShadow);
        const RECTL mark = screen.extentOf(
            insetRect(screen.rect(), 2), [](uint32_t rgb) { return rgb == look::kDarkShadow; });
        ASSERT_FALSE(test::isEmptyRect(mark));
        if (ornament == Ornament::SystemMenu)
            EXPECT_GT(mark.xRight - mark.xLeft, 2 * (mark.yTop - mark.yBottom)) << "a bar";
        else
            EXPECT_EQ(mark.xRight - mark.xLeft, mark.yTop - mark.yBottom) << "a square";
    }
}

} // namespace
} // namespace os2::pm::controls
