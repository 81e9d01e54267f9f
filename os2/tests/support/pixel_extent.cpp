/*
 * Scans the area row by row from its bottom and grows an inclusive-exclusive rectangle around
 * every pixel that passes.
 */
#include "tests/support/pixel_extent.h"

#include <algorithm>

namespace os2::test {

RECTL extentWhere(const RECTL &area, const std::function<bool(LONG x, LONG y)> &passes)
{
    // Starts inverted, with left at the area's right and bottom at its top, so the first passing
    // pixel sets all four edges. For example, a single pixel at (3,4) gives 3,4,4,5. With no
    // passing pixel the result stays empty.
    RECTL extent{area.xRight, area.yTop, area.xLeft, area.yBottom};
    for (LONG y = area.yBottom; y < area.yTop; ++y)
        for (LONG x = area.xLeft; x < area.xRight; ++x)
            if (passes(x, y)) {
                extent.xLeft = std::min(extent.xLeft, x);
                extent.yBottom = std::min(extent.yBottom, y);
                extent.xRight = std::max(extent.xRight, x + 1);
                extent.yTop = std::max(extent.yTop, y + 1);
            }
    return extent;
}

} // namespace os2::test
