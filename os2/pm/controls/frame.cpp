/*
 * WC_FRAME's window procedure. On WM_CREATE it stores the FCF_ create flags as the frame's control
 * state, then makes a child title bar, system menu and minimise button wherever frameLayout gives
 * a non-empty rectangle. The layout is never stored: layoutOf rebuilds it each time from the
 * window rectangle, the style and the stored flags. That is why the state must be set before the
 * first layout, and why WM_SIZE can just move the children to a freshly computed layout. Text
 * changes and activation go to the FID_TITLEBAR child, which draws the title.
 */
#include "pm/controls/frame.h"

#include <memory>

#include "base/diagnostics.h"
#include "pm/control_state.h"
#include "pm/controls/frame_ornaments.h"
#include "pm/controls/look.h"
#include "pm/controls/titlebar.h"
#include "pm/controls/window_text.h"

namespace os2::pm::controls {

namespace {

// Flags outside these three are reported when the frame is created, but they stay in the stored
// flags.
constexpr ULONG kFrameControls = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON;

struct FrameState {
    ULONG createFlags = 0;
};

// A frame without state, such as one whose WM_CREATE carried no data, counts as having no frame
// controls.
ULONG createFlagsOf(HWND hwnd)
{
    const auto *state = controlStateAs<FrameState>(hwnd);
    return state ? state->createFlags : 0;
}

FrameLayout layoutOf(HWND hwnd)
{
    RECTL window{};
    WinQueryWindowRect(hwnd, &window);
    return frameLayout(window, WinQueryWindowULong(hwnd, QWL_STYLE), createFlagsOf(hwnd));
}

struct FrameControl {
    ULONG id;
    PCSZ windowClass;
    // A pointer to member picks which rectangle of a FrameLayout belongs to each child, so one
    // loop both creates and places all three.
    RECTL FrameLayout::*rect;
};

const FrameControl kFrameControlWindows[] = {
    {FID_TITLEBAR, WC_TITLEBAR, &FrameLayout::titleBar},
    {FID_SYSMENU, kFrameOrnamentClass, &FrameLayout::systemMenu},
    {FID_MINMAX, kFrameOrnamentClass, &FrameLayout::minimizeButton},
};

void placeFrameControls(HWND hwnd)
{
    const FrameLayout layout = layoutOf(hwnd);
    for (const FrameControl &control : kFrameControlWindows) {
        const HWND child = WinWindowFromID(hwnd, control.id);
        const RECTL &rect = layout.*control.rect;
        // A child whose flag was not given was never created, so its layout entry is read but not
        // used.
        if (child != NULLHANDLE)
            WinSetWindowPos(child, NULLHANDLE, rect.xLeft, rect.yBottom,
                            rect.xRight - rect.xLeft, rect.yTop - rect.yBottom,
                            SWP_MOVE | SWP_SIZE);
    }
}

void create(HWND hwnd, const FRAMECDATA *data)
{
    auto state = std::make_shared<FrameState>();
    // Without FRAMECDATA the flags stay 0, and the frame is only a border and a face.
    if (data)
        state->createFlags = data->flCreateFlags;
    if (state->createFlags & ~kFrameControls)
        diagnostic("WC_FRAME: frame controls 0x%lx are not supported",
                   static_cast<unsigned long>(state->createFlags & ~kFrameControls));
    // This must come before layoutOf, which reads the flags back from this state.
    setControlState(hwnd, state);
    // Created on top, they stay above the controls a dialog adds below them.
    const FrameLayout layout = layoutOf(hwnd);
    for (const FrameControl &control : kFrameControlWindows) {
        const RECTL &rect = layout.*control.rect;
        // Without FCF_MINBUTTON, for example, minimizeButton stays all zero and no child is made
        // for it.
        if (isEmptyRect(rect))
            continue;
        // Only the title bar takes the frame's text; the ornaments get an empty text, and each
        // child has the frame as its owner.
        WinCreateWindow(hwnd, control.windowClass,
                        control.id == FID_TITLEBAR ? windowText(hwnd).c_str() : "", WS_VISIBLE,
                        rect.xLeft, rect.yBottom, rect.xRight - rect.xLeft,
                        rect.yTop - rect.yBottom, hwnd, HWND_TOP, control.id, nullptr, nullptr);
    }
}

} // namespace

FrameLayout frameLayout(const RECTL &window, ULONG style, ULONG createFlags)
{
    FrameLayout layout{};
    layout.border = (style & FS_DLGBORDER) ? look::px(kDialogBorderWidth) : 0;
    // Without any frame control flags only the border is set, and the title row stays empty.
    if (!(createFlags & kFrameControls))
        return layout;
    // For example, a frame 200 by 100 with a 4-pixel border and a 20-pixel title height gives a
    // title row {4, 76, 196, 96}. The system menu then takes {4, 76, 24, 96}, the minimise button
    // {176, 76, 196, 96}, and the title bar the space 24..176 between them.
    const RECTL inside = insetRect(window, layout.border);
    const LONG height = titleBarHeight();
    layout.titleRow = {inside.xLeft, inside.yTop - height, inside.xRight, inside.yTop};
    layout.titleBar = layout.titleRow;
    if (createFlags & FCF_SYSMENU) {
        layout.systemMenu = {inside.xLeft, inside.yTop - height, inside.xLeft + height,
                             inside.yTop};
        layout.titleBar.xLeft = layout.systemMenu.xRight;
    }
    if (createFlags & FCF_MINBUTTON) {
        layout.minimizeButton = {inside.xRight - height, inside.yTop - height, inside.xRight,
                                 inside.yTop};
        layout.titleBar.xRight = layout.minimizeButton.xLeft;
    }
    // Without FCF_TITLEBAR the middle of the row belongs to no child, and drawFrame fills the row
    // with the face colour itself.
    if (!(createFlags & FCF_TITLEBAR))
        layout.titleBar = RECTL{};
    return layout;
}

void drawFrame(HPS hps, const RECTL &window, const FrameLayout &layout)
{
    look::useRgbColors(hps);
    RECTL inside = window;
    if (layout.border > 0) {
        look::drawRing(hps, window, look::kFace, look::kDarkShadow);
        look::drawRing(hps, insetRect(window, look::px(1)), look::kLight, look::kShadow);
        const LONG edge = look::px(look::kEdgeWidth);
        // The two one-pixel rings form the raised edge, and the rest of the border width inside
        // them is filled with the face colour.
        look::frameRect(hps, insetRect(window, edge), look::kFace, layout.border - edge);
        inside = insetRect(window, layout.border);
    }
    if (!isEmptyRect(layout.titleRow)) {
        // The frame controls paint their own parts of the row.
        if (isEmptyRect(layout.titleBar))
            look::fillRect(hps, layout.titleRow, look::kFace);
        // The face below is filled only up to the title row's bottom, leaving the row to the frame
        // controls.
        inside.yTop = layout.titleRow.yBottom;
    }
    look::fillRect(hps, inside, look::kFace);
}

MRESULT EXPENTRY frameWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_CREATE:
        create(hwnd, static_cast<const FRAMECDATA *>(PVOIDFROMMP(mp1)));
        // FALSE lets window creation go on.
        return MRFROMLONG(FALSE);
    case WM_SIZE:
        placeFrameControls(hwnd);
        return MRFROMLONG(0);
    case WM_PAINT: {
        look::Painting painting(hwnd);
        drawFrame(painting.hps(), painting.window(), layoutOf(hwnd));
        return MRFROMLONG(0);
    }
    case WM_SETWINDOWPARAMS: {
        const auto *params = static_cast<const WNDPARAMS *>(PVOIDFROMMP(mp1));
        const HWND titleBar = WinWindowFromID(hwnd, FID_TITLEBAR);
        // Only a text change is passed on; the reply is TRUE whether or not there is a title bar
        // to take it.
        if (params && (params->fsStatus & WPM_TEXT) && titleBar != NULLHANDLE)
            WinSetWindowText(titleBar, params->pszText ? params->pszText : "");
        return MRFROMLONG(TRUE);
    }
    case WM_ACTIVATE: {
        const HWND titleBar = WinWindowFromID(hwnd, FID_TITLEBAR);
        // The activation flag in mp1 is sent on to the title bar as its highlight, and the message
        // then gets the default handling as well.
        if (titleBar != NULLHANDLE)
            WinSendMsg(titleBar, TBM_SETHILITE, mp1, MPVOID);
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

} // namespace os2::pm::controls
