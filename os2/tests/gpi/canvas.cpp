/*
 * Gives each test a surface filled with opaque kPaper and a presentation space over it, which the
 * destructor destroys. The clip defaults to the whole surface. ink and countOtherThan find what
 * drawing changed by comparing pixels with kPaper or with a given colour.
 */
#include "canvas.h"

#include "tests/support/pixel_extent.h"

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
    return extentWhere({0, 0, surface_->width, surface_->height},
                       [this](LONG x, LONG y) { return rgb(x, y) != kPaper; });
}

int Canvas::countOtherThan(const RECTL &area, uint32_t color) const
{
    int count = 0;
    // The area is half-open, so an area with no width or height counts zero pixels.
    for (LONG y = area.yBottom; y < area.yTop; ++y)
        for (LONG x = area.xLeft; x < area.xRight; ++x)
            count += rgb(x, y) != color;
    return count;
}

} // namespace os2::test
