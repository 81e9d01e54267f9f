// Dialog units: one horizontal unit is a quarter of the system font's
// average character width, one vertical unit an eighth of its height
// (lMaxBaselineExt). Each edge of a rectangle is rounded to the nearest
// pixel on its own (halves upwards), so that items which touch in dialog
// units touch in pixels too.
#pragma once

#include <os2.h>

namespace os2::pm {

struct PixelRect {
    LONG x;
    LONG y;
    LONG cx;
    LONG cy;
};

PixelRect dialogUnitsToPixels(LONG x, LONG y, LONG cx, LONG cy);

} // namespace os2::pm
