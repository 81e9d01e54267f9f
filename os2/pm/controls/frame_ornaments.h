// The system menu and the minimise button at the ends of a frame's title
// row. Like the title bar they are child windows of the frame (FID_SYSMENU,
// FID_MINMAX), so they stay above the dialog's own controls. There is no
// menu: the system menu button closes the frame as the menu's Close would,
// and the minimise button asks the display to minimise the window.
#pragma once

#include <os2.h>

namespace os2::pm::controls {

constexpr PCSZ kFrameOrnamentClass = "#FrameOrnament";

enum class Ornament { SystemMenu, MinimizeButton };

void drawOrnament(HPS hps, const RECTL &rect, Ornament ornament);

MRESULT EXPENTRY frameOrnamentWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

} // namespace os2::pm::controls
