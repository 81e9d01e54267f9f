// The focus window and the active top-level window, for the layer's own use.
#pragma once

#include <os2.h>

namespace os2::pm {

// Gives hwnd the focus; its top-level window becomes the active one and
// comes to the top. 0 takes the focus away from every window.
bool setFocus(HWND hwnd);

// Makes the top-level window of hwnd active, with the focus on the control
// inside it that had it last (or on the top-level window itself).
void activate(HWND hwnd);

// After windows were hidden or destroyed: when the focus or the active
// window went with them, the owner of what left (when it can take it) or
// else the topmost visible, enabled top-level window becomes active.
void recoverFocus(HWND formerOwner);

} // namespace os2::pm
