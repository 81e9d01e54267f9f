// WC_FRAME: the dialog border and the title row. The title bar is a child
// window (FID_TITLEBAR); the system menu and the minimise button are drawn
// by the frame itself as ornaments at the ends of the title row.
#pragma once

#include <os2.h>

namespace os2::pm::controls {

// FS_DLGBORDER: a raised 3D border this wide on every side. A dialog
// template's controls are placed from the frame's lower-left corner, so the
// border is part of the coordinates they are given.
constexpr LONG kDialogBorderWidth = 4;

struct FrameLayout {
    LONG border;          // 0 without FS_DLGBORDER
    RECTL titleRow;       // empty without frame controls
    RECTL systemMenu;     // FCF_SYSMENU, a square at the left of the title row
    RECTL minimizeButton; // FCF_MINBUTTON, a square at the right
    RECTL titleBar;       // FCF_TITLEBAR, what lies between them
};

FrameLayout frameLayout(const RECTL &window, ULONG style, ULONG createFlags);

// The border, the face and the ornaments; the title bar draws itself.
void drawFrame(HPS hps, const RECTL &window, const FrameLayout &layout);

MRESULT EXPENTRY frameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

} // namespace os2::pm::controls
