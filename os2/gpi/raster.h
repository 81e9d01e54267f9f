// Pixel work behind every drawing call: whatever a call paints goes through
// the space's drawable area, so nothing lands outside the window or the
// clip region. Areas are in surface coordinates, inclusive-exclusive.
#pragma once

#include <os2.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "base/rectangles.h"
#include "gpi/presentation_space.h"

namespace os2::gpi::raster {

constexpr uint32_t kOpaque = 0xFF000000;

// `over` laid on `under` with coverage 0 (nothing) to 255 (all of it).
inline uint32_t blend(uint32_t under, uint32_t over, uint32_t coverage)
{
    uint32_t result = kOpaque;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t below = (under >> shift) & 0xFF;
        const uint32_t above = (over >> shift) & 0xFF;
        result |= ((above * coverage + below * (255 - coverage) + 127) / 255) << shift;
    }
    return result;
}

// Calls paint(x, y, pixel) for every pixel of area that may be drawn on.
template <class Paint> void paintArea(PresentationSpace &space, const RECTL &area, Paint paint)
{
    Surface &surface = *space.surface;
    for (const RECTL &part : space.drawable.rectangles()) {
        const RECTL painted = intersectRect(area, part);
        for (LONG y = painted.yBottom; y < painted.yTop; ++y)
            for (LONG x = painted.xLeft; x < painted.xRight; ++x)
                paint(x, y, surface.pixel(x, y));
    }
}

inline void fill(PresentationSpace &space, const RECTL &area, uint32_t rgb)
{
    const uint32_t color = kOpaque | rgb;
    paintArea(space, area, [color](LONG, LONG, uint32_t &pixel) { pixel = color; });
}

// Fills an area as a background: the strings it covers are gone.
void fillBackground(PresentationSpace &space, const RECTL &area, uint32_t rgb);

// Notes a string drawn with its cell at `cell` when any of it could be seen.
void noteText(PresentationSpace &space, const RECTL &cell, std::string text);

// A rectangle given in the space's window coordinates, in the surface's.
inline RECTL toSurface(const PresentationSpace &space, const RECTL &rect)
{
    return offsetRect(rect, space.origin.x, space.origin.y);
}

} // namespace os2::gpi::raster
