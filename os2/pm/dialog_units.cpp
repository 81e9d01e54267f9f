/*
 * Converts a dialog-unit rectangle to pixels from the system font's metrics, rounding each edge
 * separately and taking width and height as differences of rounded edges.
 */
#include "pm/dialog_units.h"

#include "gpi/fonts.h"

namespace os2::pm {

namespace {

// units * perUnitNumerator / perUnitDenominator, rounded to the nearest
// integer with halves going up, for negative positions too.
LONG scaleRounded(LONG units, LONG perUnitNumerator, LONG perUnitDenominator)
{
    // Adding half before dividing rounds to nearest: 3 units at width 7 gives (42+4)/8 = 5 for
    // 5.25.
    const long long twice = 2LL * units * perUnitNumerator + perUnitDenominator;
    const long long divisor = 2LL * perUnitDenominator;
    long long quotient = twice / divisor;
    // Division truncates toward zero, so -38/8 = -4 is lowered to -5, the nearest to -5.25.
    if (twice % divisor != 0 && twice < 0)
        --quotient;
    return static_cast<LONG>(quotient);
}

} // namespace

PixelRect dialogUnitsToPixels(LONG x, LONG y, LONG cx, LONG cy)
{
    const FONTMETRICS &metrics = gpi::systemFontMetrics();
    const LONG width = metrics.lAveCharWidth;
    const LONG height = metrics.lMaxBaselineExt;
    const LONG left = scaleRounded(x, width, 4);
    const LONG right = scaleRounded(x + cx, width, 4);
    const LONG bottom = scaleRounded(y, height, 8);
    const LONG top = scaleRounded(y + cy, height, 8);
    return {left, bottom, right - left, top - bottom};
}

} // namespace os2::pm
