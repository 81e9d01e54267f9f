/*
 * Tests frames created by WinCreateWindow with a FRAMECDATA. It checks that FCF_ flags create
 * title bar, system menu and minimise button child windows at the places frameLayout gives, that a
 * title passes between the frame and its title bar, and how painting and activation show. The
 * fixture's ControlOwner initialises PM for the thread. The frame itself is top-level and is
 * destroyed in TearDown.
 */
#include <gtest/gtest.h>

#include "control_windows.h"
#include "display/display.h"
#include "pm/controls/frame.h"
#include "pm/controls/look.h"
#include "pm/controls/titlebar.h"
#include "pm/controls/window_text.h"

namespace os2::test {
namespace {

namespace controls = pm::controls;

class FrameWindow : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The frame is destroyed even when an assertion ends the test early.
        if (frame != NULLHANDLE)
            WinDestroyWindow(frame);
    }

    // A frame as a dialog template makes it, FCF_ flags in its control data.
    HWND createFrame(ULONG createFlags, LONG width = 339, LONG height = 392)
    {
        // cb, then the FCF_ flags; the two zeros are the resource module and id.
        FRAMECDATA data{sizeof(FRAMECDATA), createFlags, 0, 0};
        frame = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", WS_VISIBLE | FS_DLGBORDER, 200, 100,
                                width, height, NULLHANDLE, HWND_TOP, 300, &data, nullptr);
        return frame;
    }

    uint32_t framePixel(HWND window, LONG x, LONG y)
    {
        POINTL point{x, y};
        // Maps a point from the window's coordinates into the frame's and reads it from the
        // frame's top-level surface. When the frame is not showing, the test is marked failed and
        // 0 is returned so that the test can go on.
        WinMapWindowPoints(window, frame, &point, 1);
        for (const display::TopLevelView &view : pm::visibleTopLevels())
            if (view.hwnd == frame)
                return view.surface->pixel(point.x, point.y) & 0xFFFFFF;
        ADD_FAILURE() << "the frame is not showing";
        return 0;
    }

    // Declared before frame so that PM is running before any frame is created.
    ControlOwner owner; // initialises PM for the thread
    HWND frame = NULLHANDLE;
};

TEST_F(FrameWindow, ATitleBarFlagMakesATitleBarAcrossTheTopInsideTheBorder)
{
    createFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    const HWND titleBar = WinWindowFromID(frame, FID_TITLEBAR);
    ASSERT_NE(titleBar, NULLHANDLE);
    RECTL rect{};
    WinQueryWindowRect(titleBar, &rect);
    POINTL corner{0, 0};
    WinMapWindowPoints(titleBar, frame, &corner, 1);
    const LONG height = controls::titleBarHeight();
    EXPECT_EQ(rect.yTop, height);
    // For border B and bar height h in a 339 x 392 frame, the bar's bottom is at 392 - B - h and
    // its left at B + h. Its width is 339 - 2B - 2h, which leaves h for the minimise button.
    EXPECT_EQ(corner.y, 392 - controls::kDialogBorderWidth - height);
    EXPECT_EQ(corner.x, controls::kDialogBorderWidth + height) << "after the system menu";
    EXPECT_EQ(rect.xRight, 339 - 2 * controls::kDialogBorderWidth - 2 * height)
        << "up to the minimise button";
}

TEST_F(FrameWindow, TheSystemMenuAndMinimiseButtonAreWindowsAtTheEndsOfTheTitleRow)
{
    createFrame(FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON);
    const HWND systemMenu = WinWindowFromID(frame, FID_SYSMENU);
    const HWND minimize = WinWindowFromID(frame, FID_MINMAX);
    ASSERT_NE(systemMenu, NULLHANDLE);
    ASSERT_NE(minimize, NULLHANDLE);
    POINTL left{0, 0};
    WinMapWindowPoints(systemMenu, frame, &left, 1);
    // The point (h, 0) in the minimise button maps to the button's right edge, which must be the
    // inner side of the right border.
    POINTL right{controls::titleBarHeight(), 0};
    WinMapWindowPoints(minimize, frame, &right, 1);
    EXPECT_EQ(left.x, controls::kDialogBorderWidth);
    EXPECT_EQ(right.x, 339 - controls::kDialogBorderWidth);
    EXPECT_EQ(left.y, right.y);
}

TEST_F(FrameWindow, WithoutFrameControlsThereIsNoTitleBar)
{
    createFrame(0, 216, 36);
    EXPECT_EQ(WinWindowFromID(frame, FID_TITLEBAR), NULLHANDLE);
    EXPECT_EQ(WinWindowFromID(frame, FID_SYSMENU), NULLHANDLE);
}

TEST_F(FrameWindow, TheTitleShowsWhetherItIsSetOnTheFrameOrOnTheTitleBar)
{
    createFrame(FCF_TITLEBAR);
    const HWND titleBar = WinWindowFromID(frame, FID_TITLEBAR);
    // The frame's text reaches the title bar through the WM_SETWINDOWPARAMS that WinSetWindowText
    // sends. Setting the title bar's own text shows as well.
    WinSetWindowText(frame, "Product Setup");
    EXPECT_EQ(controls::windowText(titleBar), "Product Setup");
    WinSetWindowText(titleBar, "Another Title");
    EXPECT_EQ(controls::windowText(titleBar), "Another Title");
}

TEST_F(FrameWindow, TheTitleBarIsDarkBlueOnAPaleGreyFrame)
{
    createFrame(FCF_TITLEBAR);
    const HWND titleBar = WinWindowFromID(frame, FID_TITLEBAR);
    WinSetWindowText(frame, "Product Setup");
    // Both windows are painted, because the frame leaves the title row for the title bar to draw.
    ControlOwner::paint(frame);
    ControlOwner::paint(titleBar);
    EXPECT_EQ(framePixel(titleBar, 1, 1), controls::look::kActiveTitle);
    EXPECT_EQ(framePixel(frame, 100, 100), controls::look::kFace);
    EXPECT_EQ(framePixel(frame, 1, 100), controls::look::kLight);
}

TEST_F(FrameWindow, ADeactivatedFrameShowsAnInactiveTitleBar)
{
    createFrame(FCF_TITLEBAR);
    const HWND titleBar = WinWindowFromID(frame, FID_TITLEBAR);
    // WM_ACTIVATE with FALSE in mp1 must drop the title bar's highlight, and TRUE must bring it
    // back.
    WinSendMsg(frame, WM_ACTIVATE, MPFROMSHORT(FALSE), nullptr);
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(titleBar, TBM_QUERYHILITE, nullptr, nullptr)));
    WinSendMsg(frame, WM_ACTIVATE, MPFROMSHORT(TRUE), nullptr);
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(titleBar, TBM_QUERYHILITE, nullptr, nullptr)));
}

} // namespace
} // namespace os2::test
