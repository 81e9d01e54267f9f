// WC_BUTTON with BS_PUSHBUTTON: a raised 3D button whose click sends
// WM_COMMAND to its owner.
#pragma once

#include <os2.h>

namespace os2::pm::controls {

struct ButtonLook {
    bool isDefault; // BS_DEFAULT: a black frame around the raised edge
    bool pressed;
    bool enabled;
    bool focused;
};

void drawPushButton(HPS hps, const RECTL &rect, const char *text, const ButtonLook &look);

MRESULT EXPENTRY pushButtonWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

} // namespace os2::pm::controls
