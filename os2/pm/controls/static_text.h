// WC_STATIC with SS_TEXT: a line or a word-wrapped paragraph of text.
#pragma once

#include <os2.h>

#include <cstdint>

namespace os2::pm::controls {

struct StaticTextLook {
    ULONG flags; // DT_* alignment and DT_WORDBREAK, as in the control's style
    uint32_t foreground;
    uint32_t background;
};

void drawStaticText(HPS hps, const RECTL &rect, const char *text, const StaticTextLook &look);

MRESULT EXPENTRY staticTextWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

} // namespace os2::pm::controls
