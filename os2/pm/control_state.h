// What built-in controls need from the windowing half beyond the public
// calls: private state that is not the application's window words, and the
// presentation parameters a window was created with.
#pragma once

#include <os2.h>

#include <cstdint>
#include <memory>

namespace os2::pm {

void setControlState(HWND hwnd, std::shared_ptr<void> state);
std::shared_ptr<void> controlState(HWND hwnd);

template <class T> T *controlStateAs(HWND hwnd) { return static_cast<T *>(controlState(hwnd).get()); }
// The state, held by the caller: a window procedure keeps it alive while
// the owner it notifies may destroy the window.
template <class T> std::shared_ptr<T> heldControlState(HWND hwnd)
{
    return std::static_pointer_cast<T>(controlState(hwnd));
}

// What a control does with a message it has no use of its own for: a new
// text (WM_SETWINDOWPARAMS) repaints it, the rest is WinDefWindowProc's.
MRESULT controlDefaultProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The window procedure of a control that keeps state. create(hwnd, mp1)
// answers WM_CREATE (mp1 is the control data); a window whose state is gone
// gets the default handling; paint(hwnd, state) answers WM_PAINT; and
// handle(hwnd, state, msg, mp1, mp2) every other message, with the state
// held while the owner it notifies may destroy the window.
template <class State, auto create, auto paint, auto handle>
MRESULT EXPENTRY statefulControlProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE)
        return create(hwnd, mp1);
    const std::shared_ptr<State> state = heldControlState<State>(hwnd);
    if (!state)
        return controlDefaultProc(hwnd, msg, mp1, mp2);
    if (msg != WM_PAINT)
        return handle(hwnd, *state, msg, mp1, mp2);
    paint(hwnd, *state);
    return MRFROMLONG(0);
}

// The RGB value of presentation parameter id (PP_*), when the window has it.
bool queryPresParam(HWND hwnd, ULONG id, uint32_t *rgb);

// A list box answers this private query, sent by the UI automation so that
// it can click an entry where a user would: mp1 = item index, mp2 = PRECTL
// that receives the item's row in the list box's window coordinates. The
// reply is TRUE when the row is shown now (LM_SETTOPINDEX brings it into
// view), FALSE otherwise.
constexpr ULONG kListBoxQueryItemRect = 0x0FF0;

} // namespace os2::pm

namespace os2::pm::controls {

// Registers WC_FRAME, WC_TITLEBAR, WC_STATIC, WC_BUTTON, WC_LISTBOX and
// WC_SLIDER; called once when PM is first initialised.
void registerControlClasses();

} // namespace os2::pm::controls
