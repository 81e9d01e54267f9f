// WC_FRAME: the dialog border and the title row. The title bar
// (FID_TITLEBAR), the system menu (FID_SYSMENU) and the minimise button
// (FID_MINMAX) are child windows that the frame makes for its FCF_ flags.
#pragma once

#include <os2.h>

namespace os2::pm::controls {

// FS_DLGBORDER: a raised 3D border this wide (at scale 1) on every side. A dialog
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

// The border and the face; the frame controls draw the title row.
void drawFrame(HPS hps, const RECTL &window, const FrameLayout &layout);

MRESULT EXPENTRY frameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

} // namespace os2::pm::controls
