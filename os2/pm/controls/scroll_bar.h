// The scroll bars a list box draws inside itself: arrows at both ends, a
// shaft, and a thumb whose size and place show the part that is in view.
#pragma once

#include <os2.h>

namespace os2::pm::controls {

enum class Orientation { Horizontal, Vertical };

constexpr LONG kScrollBarSize = 16;

struct ScrollRange {
    LONG position; // the first unit in view
    LONG visible;  // how many units are in view
    LONG total;    // how many units there are
};

struct ScrollBarParts {
    RECTL back;    // the arrow towards position 0 (up or left)
    RECTL forward; // the arrow away from it
    RECTL shaft;
    RECTL thumb; // empty when everything is in view
};

ScrollBarParts scrollBarParts(const RECTL &bar, Orientation orientation, const ScrollRange &range);

void drawScrollBar(HPS hps, const RECTL &bar, Orientation orientation, const ScrollRange &range);

enum class ScrollAction { None, LineBack, LineForward, PageBack, PageForward };

ScrollAction scrollActionAt(const RECTL &bar, Orientation orientation, const ScrollRange &range,
                            POINTL point);

} // namespace os2::pm::controls
