#include "canvas.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace os2::test {

Canvas::Canvas(LONG width, LONG height, const CanvasOptions &options)
    : surface_(std::make_shared<gpi::Surface>(width, height, 0xFF000000 | kPaper))
{
    hps_ = gpi::createPresentationSpace(surface_, options.origin, options.clip.value_or(whole()),
                                        options.foreground, options.background);
}

Canvas::~Canvas()
{
    gpi::destroyPresentationSpace(hps_);
}

RECTL Canvas::ink() const
{
    RECTL extent{surface_->width, surface_->height, 0, 0};
    for (LONG y = 0; y < surface_->height; ++y)
        for (LONG x = 0; x < surface_->width; ++x)
            if (rgb(x, y) != kPaper) {
                extent.xLeft = std::min(extent.xLeft, x);
                extent.yBottom = std::min(extent.yBottom, y);
                extent.xRight = std::max(extent.xRight, x + 1);
                extent.yTop = std::max(extent.yTop, y + 1);
            }
    return extent;
}

int Canvas::countOtherThan(const RECTL &area, uint32_t color) const
{
    int count = 0;
    for (LONG y = area.yBottom; y < area.yTop; ++y)
        for (LONG x = area.xLeft; x < area.xRight; ++x)
            count += rgb(x, y) != color;
    return count;
}

} // namespace os2::test
