/*
 * Moves a window, keeping its size, so that its rectangle sits centred in the desktop's.
 */
#include "common/center_window.h"

BOOL CenterWindow(HWND hwnd)
{
    RECTL rclDesktop;
    RECTL rclWindow;
    WinQueryWindowRect(HWND_DESKTOP, &rclDesktop);
    WinQueryWindowRect(hwnd, &rclWindow);
    // For example, a desktop 800 wide and a window 200 wide give x = (800 + 0 - 200) / 2 = 300.
    return WinSetWindowPos(
        hwnd, NULLHANDLE, (rclDesktop.xRight + rclWindow.xLeft - rclWindow.xRight) / 2,
        (rclDesktop.yTop + rclWindow.yBottom - rclWindow.yTop) / 2, 0, 0, SWP_MOVE);
}
