/*
 * Runs a push button: creation refuses any other button style, handle keeps one pressed flag in
 * the ButtonState attached to the window, and paint reads that flag through drawPushButton. A
 * button-1 press takes the focus and marks the button pressed. A release inside the window, or the
 * space key going down, posts WM_COMMAND to the owner. Each change to the flag, the enabled state
 * or the focus invalidates the whole window so paint redraws it.
 */
#include "pm/controls/push_button.h"

#include <memory>

#include "base/diagnostics.h"
#include "pm/control_state.h"
#include "pm/controls/look.h"
#include "pm/controls/window_text.h"

namespace os2::pm::controls {

namespace {

constexpr ULONG kButtonTypeMask = 0x000F;
constexpr ULONG kHelpOrSystemCommand = 0x0300; // BS_HELP, BS_SYSCOMMAND

struct ButtonState {
    // Set from a button-1 press until its release, a disable or a loss of focus. It decides both
    // the sunken look and whether a release clicks.
    bool pressed = false;
};

enum class Source { Pointer, Keyboard };

bool inside(HWND hwnd, MPARAM position)
{
    RECTL window{};
    WinQueryWindowRect(hwnd, &window);
    return containsPoint(window, look::pointFromMP(position));
}

void setPressed(HWND hwnd, ButtonState &state, bool pressed)
{
    if (state.pressed == pressed)
        return;
    state.pressed = pressed;
    WinInvalidateRect(hwnd, nullptr, FALSE);
}

// PM posts the command, so the owner handles it after the input that caused it.
void click(HWND hwnd, Source source)
{
    // The first parameter carries the button's window ID. The second says a push button sent the
    // command, and its high half says whether the pointer rather than the keyboard caused it.
    WinPostMsg(WinQueryWindow(hwnd, QW_OWNER), WM_COMMAND,
               MPFROMSHORT(WinQueryWindowUShort(hwnd, QWS_ID)),
               MPFROM2SHORT(CMDSRC_PUSHBUTTON, source == Source::Pointer));
}

bool isSpace(MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    // Space counts whether it arrives as the virtual key or as the character.
    return ((flags & KC_VIRTUALKEY) && SHORT2FROMMP(mp2) == VK_SPACE) ||
           ((flags & KC_CHAR) && SHORT1FROMMP(mp2) == ' ');
}

void paint(HWND hwnd, const ButtonState &state)
{
    look::Painting painting(hwnd);
    // The dark default frame follows BS_DEFAULT in the style. The dotted focus frame appears only
    // while this button has the input focus.
    const ButtonLook buttonLook{(WinQueryWindowULong(hwnd, QWL_STYLE) & BS_DEFAULT) != 0,
                                state.pressed, WinIsWindowEnabled(hwnd) != FALSE,
                                WinQueryFocus(HWND_DESKTOP) == hwnd};
    drawPushButton(painting.hps(), painting.window(), windowText(hwnd).c_str(), buttonLook);
}

MRESULT create(HWND hwnd, MPARAM) // a button has no control data
{
    const ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
    // Any other button type is refused, and so is one with BS_HELP or BS_SYSCOMMAND, since click
    // only posts WM_COMMAND.
    if ((style & kButtonTypeMask) != BS_PUSHBUTTON || (style & kHelpOrSystemCommand)) {
        diagnostic("WC_BUTTON: only push buttons that send WM_COMMAND are supported");
        return MRFROMLONG(TRUE); // refuses the creation
    }
    setControlState(hwnd, std::make_shared<ButtonState>());
    return MRFROMLONG(FALSE);
}

} // namespace

void drawPushButton(HPS hps, const RECTL &rect, const char *text, const ButtonLook &buttonLook)
{
    look::useRgbColors(hps);
    RECTL edge = rect;
    // A default button gives up one pixel on each side to its dark frame before the 3D edge is
    // drawn inside it.
    if (buttonLook.isDefault) {
        look::frameRect(hps, edge, look::kDarkShadow, look::px(1));
        edge = insetRect(edge, look::px(1));
    }
    RECTL face = look::drawEdge(hps, edge,
                                buttonLook.pressed ? look::Edge::Sunken : look::Edge::Raised);
    look::fillRect(hps, face, look::kFace);
    if (buttonLook.focused)
        look::drawDottedFrame(hps, insetRect(face, look::px(1)), look::kDarkShadow);
    // The caption shifts one pixel right and one down (y grows upwards), so the text looks pressed
    // in.
    if (buttonLook.pressed) {
        face.xLeft += 1;
        face.xRight += 1;
        face.yBottom -= 1;
        face.yTop -= 1;
    }
    WinDrawText(hps, -1, text, &face,
                static_cast<LONG>(buttonLook.enabled ? look::kText : look::kDisabledText),
                static_cast<LONG>(look::kFace), DT_CENTER | DT_VCENTER);
}

namespace {

MRESULT handle(HWND hwnd, ButtonState &state, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg) {
    case WM_BUTTON1DOWN:
    case WM_BUTTON1DBLCLK:
        // A disabled button swallows the press without taking the focus or looking pressed.
        if (!WinIsWindowEnabled(hwnd))
            return MRFROMLONG(TRUE);
        WinSetFocus(HWND_DESKTOP, hwnd);
        setPressed(hwnd, state, true);
        return MRFROMLONG(TRUE);
    case WM_BUTTON1UP:
        // A release with no press before it does nothing, such as one after disabling or a focus
        // loss cancelled the press.
        if (!state.pressed)
            return MRFROMLONG(TRUE);
        setPressed(hwnd, state, false);
        // Releasing outside the window still pops the button up but sends no command.
        if (WinIsWindowEnabled(hwnd) && inside(hwnd, mp1))
            click(hwnd, Source::Pointer);
        return MRFROMLONG(TRUE);
    case WM_CHAR:
        if (!isSpace(mp1, mp2))
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        // Only the key going down clicks. The key-up is swallowed too.
        if (WinIsWindowEnabled(hwnd) && !(SHORT1FROMMP(mp1) & KC_KEYUP))
            click(hwnd, Source::Keyboard);
        return MRFROMLONG(TRUE);
    case WM_ENABLE:
        // Without this, a button disabled while held down would stay sunken.
        if (!WinIsWindowEnabled(hwnd))
            state.pressed = false;
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(0);
    case WM_SETFOCUS:
        // A button that loses the focus while held down will not see the release.
        if (!SHORT1FROMMP(mp2))
            state.pressed = false;
        WinInvalidateRect(hwnd, nullptr, FALSE);
        return MRFROMLONG(0);
    default:
        return controlDefaultProc(hwnd, msg, mp1, mp2);
    }
}


} // namespace

MRESULT EXPENTRY pushButtonWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return statefulControlProc<ButtonState, create, paint, handle>(hwnd, msg, mp1, mp2);
}

} // namespace os2::pm::controls
