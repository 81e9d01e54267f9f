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

// The RGB value of presentation parameter id (PP_*), when the window has it.
bool queryPresParam(HWND hwnd, ULONG id, uint32_t *rgb);

} // namespace os2::pm

namespace os2::pm::controls {

// Registers WC_FRAME, WC_TITLEBAR, WC_STATIC, WC_BUTTON, WC_LISTBOX and
// WC_SLIDER; called once when PM is first initialised.
void registerControlClasses();

} // namespace os2::pm::controls
