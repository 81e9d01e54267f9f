/*
 * Builds the surface filled with kUntouched plus a set top byte, which rgb() masks off, and a
 * presentation space over its whole area that the destructor destroys. extentOf and inkOn turn a
 * colour test on each pixel into the bounding rectangle that extentWhere returns.
 */
#include "offscreen.h"

#include "tests/support/pixel_extent.h"

#include <algorithm>

namespace os2::test {

Offscreen::Offscreen(LONG width, LONG height)
    : surface_(std::make_shared<gpi::Surface>(width, height, 0xFF000000 | kUntouched)),
      hps_(gpi::createPresentationSpace(surface_, POINTL{0, 0}, RECTL{0, 0, width, height},
                                        0x000000, 0xFFFFFF))
{
}

Offscreen::~Offscreen()
{
    gpi::destroyPresentationSpace(hps_);
}

RECTL Offscreen::extentOf(const RECTL &area, const std::function<bool(uint32_t rgb)> &test) const
{
    return extentWhere(area, [&](LONG x, LONG y) { return test(rgb(x, y)); });
}

RECTL Offscreen::inkOn(const RECTL &area, uint32_t background) const
{
    return extentOf(area, [background](uint32_t rgb) { return rgb != background; });
}

bool isEmptyRect(const RECTL &rect)
{
    return rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom;
}

} // namespace os2::test
