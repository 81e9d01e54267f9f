// WC_TITLEBAR: the frame's title, dark blue with white text while active.
#pragma once

#include <os2.h>

namespace os2::pm::controls {

enum class TitleState { Active, Inactive };

// The height of a title bar: the system font's line and a few pixels.
LONG titleBarHeight();

void drawTitleBar(HPS hps, const RECTL &rect, const char *text, TitleState state);

MRESULT EXPENTRY titleBarWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

} // namespace os2::pm::controls
