/*
 * Paints an image onto a space's surface through its drawable area, blending each source pixel by
 * its own alpha byte.
 */
#include "gpi/presentation_space.h"
#include "gpi/raster.h"
#include "gpi/surface.h"

namespace os2::gpi {

void drawImage(HPS hps, LONG x, LONG y, LONG cx, LONG cy, const uint32_t *pixels)
{
    SpaceAccess space(hps, "drawImage");
    if (!space || !pixels || cx <= 0 || cy <= 0)
        return;
    const RECTL area = raster::toSurface(*space, RECTL{x, y, x + cx, y + cy});
    raster::paintArea(*space, area, [&](LONG px, LONG py, uint32_t &pixel) {
        // Surface rows count up but image rows count down; an area over rows 5 and 6 has yTop 7,
        // so row 6 reads image row 0.
        const LONG row = area.yTop - 1 - py; // the image's top row comes first
        const uint32_t source = pixels[static_cast<size_t>(row) * cx + (px - area.xLeft)];
        pixel = raster::blend(pixel, source, source >> 24);
    });
}

} // namespace os2::gpi
