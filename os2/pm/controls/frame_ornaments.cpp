/*
 * Paints and handles the two square buttons at the ends of a frame's title row. One window
 * procedure serves both and tells them apart by window id: FID_SYSMENU is the system menu, and any
 * other id is the minimise button. A left button press acts on the parent frame at once, without
 * waiting for the button to be released.
 */
#include "pm/controls/frame_ornaments.h"

#include "display/display.h"
#include "pm/controls/look.h"
#include "pm/input.h"

namespace os2::pm::controls {

namespace {

Ornament ornamentOf(HWND hwnd)
{
    // Every id other than FID_SYSMENU is drawn and handled as the minimise button.
    return WinQueryWindowUShort(hwnd, QWS_ID) == FID_SYSMENU ? Ornament::SystemMenu
                                                             : Ornament::MinimizeButton;
}

} // namespace

void drawOrnament(HPS hps, const RECTL &rect, Ornament ornament)
{
    look::useRgbColors(hps);
    // drawEdge gives back the face inside the raised edge, and both glyphs are placed within that
    // face.
    const RECTL face = look::drawEdge(hps, rect, look::Edge::Raised);
    look::fillRect(hps, face, look::kFace);
    const LONG width = face.xRight - face.xLeft;
    const LONG height = face.yTop - face.yBottom;
    if (ornament == Ornament::SystemMenu) {
        // The system menu glyph is a bar three scaled pixels tall, spanning the middle half of the
        // face just around its centre line.
        const LONG bottom = face.yBottom + height / 2 - look::px(1);
        look::fillRect(hps, {face.xLeft + width / 4, bottom, face.xRight - width / 4,
                             bottom + look::px(3)},
                       look::kDarkShadow);
        return;
    }
    // The minimise glyph is a square a third of the face's width, centred across and resting a
    // quarter of the way up: a 16 by 16 face gives a side of 5 at offsets (5, 4).
    const LONG side = width / 3;
    const LONG left = face.xLeft + (width - side) / 2;
    const LONG bottom = face.yBottom + height / 4;
    look::fillRect(hps, {left, bottom, left + side, bottom + side}, look::kDarkShadow);
}

MRESULT EXPENTRY frameOrnamentWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_PAINT: {
        look::Painting painting(hwnd);
        drawOrnament(painting.hps(), painting.window(), ornamentOf(hwnd));
        return MRFROMLONG(0);
    }
    case WM_BUTTON1DOWN: {
        // The parent is the frame, since the frame creates both ornaments as its own children.
        const HWND frame = WinQueryWindow(hwnd, QW_PARENT);
        // With no menu to open, the system menu button does what the
        // menu's Close does.
        if (ornamentOf(hwnd) == Ornament::SystemMenu)
            input::closeFrame(frame);
        else
            display::minimize(frame);
        return MRFROMLONG(TRUE);
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace os2::pm::controls
