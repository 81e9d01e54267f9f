// WC_LISTBOX: a single-selection list of items, each with a text and a
// handle, drawn by the list or by its owner (LS_OWNERDRAW), with a vertical
// scroll bar when the items do not fit and a horizontal one (LS_HORZSCROLL)
// whose range is the widest measured item.
#pragma once

#include <os2.h>

#include "pm/controls/scroll_bar.h"

namespace os2::pm::controls {

struct ListLayout {
    RECTL interior;      // where the rows are, inside the sunken edge and the scroll bars
    RECTL verticalBar;   // empty while every item fits
    RECTL horizontalBar; // empty without LS_HORZSCROLL
};

ListLayout listLayout(const RECTL &window, ULONG style, LONG itemCount, LONG itemHeight);

// The sunken edge, the empty interior and the scroll bars; the rows are
// drawn over the interior afterwards.
void drawListFrame(HPS hps, const RECTL &window, const ListLayout &layout,
                   const ScrollRange &vertical, const ScrollRange &horizontal);

MRESULT EXPENTRY listBoxWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

} // namespace os2::pm::controls
