#include "offscreen.h"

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
    RECTL extent{area.xRight, area.yTop, area.xLeft, area.yBottom};
    for (LONG y = area.yBottom; y < area.yTop; ++y)
        for (LONG x = area.xLeft; x < area.xRight; ++x)
            if (test(rgb(x, y))) {
                extent.xLeft = std::min(extent.xLeft, x);
                extent.yBottom = std::min(extent.yBottom, y);
                extent.xRight = std::max(extent.xRight, x + 1);
                extent.yTop = std::max(extent.yTop, y + 1);
            }
    return extent;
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
