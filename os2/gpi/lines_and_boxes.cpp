/*
 * Carries the current-position calls and the line, box and erase drawing built on them. Each call
 * finds and locks its space through SpaceAccess for its whole run. Lines and outlines are stepped
 * one pixel at a time, and each pixel is filled as a one-pixel area, so the drawable area clips
 * it. Filled boxes and GpiErase go through fillBackground, which also drops the strings they
 * cover. Colours come from the space's foreground or window background, resolved through its
 * colour table at the time of the call.
 */
#include <algorithm>
#include <cstdlib>

#include "base/diagnostics.h"
#include "gpi/presentation_space.h"
#include "gpi/raster.h"

using os2::gpi::PresentationSpace;
using os2::gpi::SpaceAccess;
namespace raster = os2::gpi::raster;

namespace {

// Takes window coordinates; adding the origin gives the surface coordinates that raster::fill
// expects.
void plot(PresentationSpace &space, LONG x, LONG y, uint32_t rgb)
{
    const POINTL at{x + space.origin.x, y + space.origin.y};
    raster::fill(space, RECTL{at.x, at.y, at.x + 1, at.y + 1}, rgb);
}

// Both end points are drawn, as GPI's inclusive coordinates have it.
void drawLine(PresentationSpace &space, POINTL from, POINTL to, uint32_t rgb)
{
    const LONG dx = std::abs(to.x - from.x);
    const LONG dy = -std::abs(to.y - from.y);
    const LONG stepX = from.x < to.x ? 1 : -1;
    const LONG stepY = from.y < to.y ? 1 : -1;
    // The integer error steps x, y or both on each pass; from (0,0) to (3,1): dx 3, dy -1, error
    // 2, plotting (0,0), (1,0), (2,1), (3,1).
    LONG error = dx + dy;
    for (POINTL at = from;;) {
        plot(space, at.x, at.y, rgb);
        if (at.x == to.x && at.y == to.y)
            return;
        const LONG twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            at.x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            at.y += stepY;
        }
    }
}

} // namespace

extern "C" BOOL APIENTRY GpiSetCurrentPosition(HPS hps, PPOINTL pptlPoint)
{
    SpaceAccess space(hps, "GpiSetCurrentPosition");
    if (!space || !pptlPoint)
        return FALSE;
    space->position = *pptlPoint;
    return TRUE;
}

extern "C" BOOL APIENTRY GpiQueryCurrentPosition(HPS hps, PPOINTL pptlPoint)
{
    SpaceAccess space(hps, "GpiQueryCurrentPosition");
    if (!space || !pptlPoint)
        return FALSE;
    *pptlPoint = space->position;
    return TRUE;
}

extern "C" BOOL APIENTRY GpiMove(HPS hps, PPOINTL pptlPoint)
{
    return GpiSetCurrentPosition(hps, pptlPoint);
}

extern "C" LONG APIENTRY GpiLine(HPS hps, PPOINTL pptlEndPoint)
{
    SpaceAccess space(hps, "GpiLine");
    if (!space || !pptlEndPoint)
        return GPI_ERROR;
    drawLine(*space, space->position, *pptlEndPoint,
             space->colors.foregroundRgb(space->colors.foreground));
    // The end point becomes the current position, so consecutive GpiLine calls join end to start.
    space->position = *pptlEndPoint;
    return GPI_OK;
}

extern "C" LONG APIENTRY GpiBox(HPS hps, LONG lControl, PPOINTL pptlPoint, LONG lHRound,
                                LONG lVRound)
{
    SpaceAccess space(hps, "GpiBox");
    if (!space || !pptlPoint)
        return GPI_ERROR;
    if (lControl != DRO_FILL && lControl != DRO_OUTLINE && lControl != DRO_OUTLINEFILL) {
        os2::diagnostic("GpiBox: control %ld is not DRO_FILL, DRO_OUTLINE or DRO_OUTLINEFILL",
                        static_cast<long>(lControl));
        return GPI_ERROR;
    }
    if (lHRound != 0 || lVRound != 0) {
        os2::diagnostic("GpiBox: rounded corners (%ld, %ld) are not supported",
                        static_cast<long>(lHRound), static_cast<long>(lVRound));
        return GPI_ERROR;
    }
    // Both corners belong to the box; the current position stays where it is.
    const POINTL corner = *pptlPoint;
    // Position (2,5) and corner (0,1) give {0,1,3,6}: the +1 makes the inclusive corners fit the
    // inclusive-exclusive rectangle.
    const RECTL box{std::min(space->position.x, corner.x), std::min(space->position.y, corner.y),
                    std::max(space->position.x, corner.x) + 1,
                    std::max(space->position.y, corner.y) + 1};
    const uint32_t rgb = space->colors.foregroundRgb(space->colors.foreground);
    if (lControl == DRO_OUTLINE) {
        // The outline's right and top edges run along the last column and row inside the box, not
        // one past it.
        const LONG right = box.xRight - 1;
        const LONG top = box.yTop - 1;
        drawLine(*space, {box.xLeft, box.yBottom}, {right, box.yBottom}, rgb);
        drawLine(*space, {box.xLeft, top}, {right, top}, rgb);
        drawLine(*space, {box.xLeft, box.yBottom}, {box.xLeft, top}, rgb);
        drawLine(*space, {right, box.yBottom}, {right, top}, rgb);
    } else {
        // The outline lies on the filled area's edge, in the same colour.
        raster::fillBackground(*space, raster::toSurface(*space, box), rgb);
    }
    return GPI_OK;
}

extern "C" BOOL APIENTRY GpiErase(HPS hps)
{
    SpaceAccess space(hps, "GpiErase");
    if (!space)
        return FALSE;
    // clip is already in surface coordinates, so no toSurface is needed; a clip region still
    // limits the fill through the drawable area.
    raster::fillBackground(*space, space->clip, space->colors.windowBackground());
    return TRUE;
}
