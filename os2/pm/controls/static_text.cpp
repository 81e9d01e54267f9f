/*
 * Paints SS_TEXT static controls and keeps no state. paint reads the alignment and DT_WORDBREAK
 * bits from the style, and the colours from presentation parameters, on every repaint, so
 * WM_ENABLE only needs to invalidate. drawStaticText fills the background, then either draws one
 * line with a single WinDrawText call or hands wrapped text to drawWrapped, which places and draws
 * the lines one by one.
 */
#include "pm/controls/static_text.h"

#include <cstring>

#include "base/diagnostics.h"
#include "pm/controls/draw_text.h"
#include "pm/controls/look.h"
#include "pm/controls/window_text.h"
#include "pm/control_state.h"

namespace os2::pm::controls {

namespace {

constexpr ULONG kStaticTypeMask = 0x3F;
constexpr ULONG kHorizontalFlags = static_cast<ULONG>(DT_LEFT | DT_CENTER | DT_RIGHT);
constexpr ULONG kVerticalFlags = static_cast<ULONG>(DT_TOP | DT_VCENTER | DT_BOTTOM);

LONG countLines(const char *text, LONG length, LONG width)
{
    LONG lines = 0;
    for (LONG at = 0; at < length; ++lines)
        at += nextTextLine(text + at, length - at, width, Wrap::AtWordBoundaries).used;
    return lines;
}

void drawWrapped(HPS hps, const RECTL &rect, const char *text, const StaticTextLook &look)
{
    const LONG length = static_cast<LONG>(std::strlen(text));
    const LONG lineHeight = textLineHeight();
    LONG top = rect.yTop;
    // Wrapped text is placed by the height of the whole block, counted with nextTextLine. Example:
    // a rect from 0 to 100 and three 16-pixel lines make a 48-pixel block, so top = (100 + 48) / 2
    // = 74 when centred, and 48 at the bottom.
    if (look.flags & (DT_VCENTER | DT_BOTTOM)) {
        const LONG blockHeight = countLines(text, length, rect.xRight - rect.xLeft) * lineHeight;
        top = (look.flags & DT_VCENTER)
                  ? rect.yBottom + (rect.yTop - rect.yBottom + blockHeight) / 2
                  : rect.yBottom + blockHeight;
    }
    // Each pass draws one band from the top down. WinDrawText with DT_WORDBREAK returns how many
    // characters fit. The loop ends at the end of the text, at the rectangle's bottom, or when
    // nothing fits.
    for (LONG at = 0; at < length && top > rect.yBottom; top -= lineHeight) {
        // The intersection keeps every band inside the control, including one above the top of a
        // tall centred block.
        RECTL line = intersectRect({rect.xLeft, top - lineHeight, rect.xRight, top}, rect);
        const LONG used = WinDrawText(hps, length - at, text + at, &line, look.foreground,
                                      look.background,
                                      (look.flags & kHorizontalFlags) | DT_TOP | DT_WORDBREAK);
        if (used == 0)
            break;
        at += used;
    }
}

void paint(HWND hwnd)
{
    look::Painting painting(hwnd);
    const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    const bool enabled = WinIsWindowEnabled(hwnd);
    const StaticTextLook textLook{
        style & (kHorizontalFlags | kVerticalFlags | static_cast<ULONG>(DT_WORDBREAK)),
        enabled ? look::presParamColor(hwnd, PP_FOREGROUNDCOLOR, look::kText)
                : look::presParamColor(hwnd, PP_DISABLEDFOREGROUNDCOLOR, look::kDisabledText),
        look::presParamColor(hwnd, PP_BACKGROUNDCOLOR, look::kFace)};
    drawStaticText(painting.hps(), painting.window(), windowText(hwnd).c_str(), textLook);
}

} // namespace

void drawStaticText(HPS hps, const RECTL &rect, const char *text, const StaticTextLook &textLook)
{
    look::useRgbColors(hps);
    look::fillRect(hps, rect, textLook.background);
    if (textLook.flags & DT_WORDBREAK) {
        drawWrapped(hps, rect, text, textLook);
        return;
    }
    // WinDrawText takes a non-const rectangle, so it gets a copy.
    RECTL line = rect;
    WinDrawText(hps, -1, text, &line, textLook.foreground, textLook.background,
                textLook.flags & (kHorizontalFlags | kVerticalFlags));
}

MRESULT EXPENTRY staticTextWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        if ((WinQueryWindowULong(hwnd, QWL_STYLE) & kStaticTypeMask) != SS_TEXT) {
            diagnostic("WC_STATIC: only SS_TEXT is supported");
            return MRFROMLONG(TRUE); // refuses the creation
        }
        return MRFROMLONG(FALSE);
    case WM_PAINT:
        paint(hwnd);
        return MRFROMLONG(0);
    case WM_ENABLE:
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(TRUE);
    default:
        return controlDefaultProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace os2::pm::controls
