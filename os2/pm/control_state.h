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
