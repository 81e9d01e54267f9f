/*
 * Shared drawing helpers for the built-in controls scale every look width by the display scale
 * through px and paint RGB colours by filling rectangles with GpiBox. Frames, dotted focus marks,
 * rings and 3D edges are all built from fillRect calls. Painting brackets one WM_PAINT with
 * WinBeginPaint and WinEndPaint. ClipToRect narrows a space's clip region and puts the earlier one
 * back when destroyed, so it has to end before its space is released.
 */
#include "pm/controls/look.h"

#include <algorithm>

#include "display/display.h"
#include "pm/control_state.h"

namespace os2::pm::controls::look {

LONG px(LONG units)
{
    // Example: at scale 2, kEdgeWidth 2 becomes 4 pixels.
    return units * display::scale();
}

void useRgbColors(HPS hps)
{
    // A logical colour table with no entries and LCOLF_RGB makes later colour values RGB.
    GpiCreateLogColorTable(hps, 0, LCOLF_RGB, 0, 0, nullptr);
}

void useDefaultColors(HPS hps)
{
    // LCOL_RESET restores the default table, so CLR_ indexes mean their usual colours again.
    GpiCreateLogColorTable(hps, LCOL_RESET, LCOLF_CONSECRGB, 0, 0, nullptr);
}

POINTL pointFromMP(MPARAM mp)
{
    // Each half is cast to SHORT so that negative coordinates keep their sign.
    return POINTL{static_cast<SHORT>(SHORT1FROMMP(mp)), static_cast<SHORT>(SHORT2FROMMP(mp))};
}

void fillRect(HPS hps, const RECTL &rect, uint32_t rgb)
{
    if (isEmptyRect(rect))
        return;
    useRgbColors(hps); // the colour is RGB whatever the space was set to
    GpiSetColor(hps, static_cast<LONG>(rgb));
    POINTL lowerLeft{rect.xLeft, rect.yBottom};
    POINTL upperRight{rect.xRight - 1, rect.yTop - 1}; // GpiBox includes its corner
    GpiMove(hps, &lowerLeft);
    GpiBox(hps, DRO_FILL, &upperRight, 0, 0);
}

void frameRect(HPS hps, const RECTL &rect, uint32_t rgb, LONG thickness)
{
    const LONG height = rect.yTop - rect.yBottom;
    const LONG width = rect.xRight - rect.xLeft;
    // Limits the band to half of each side, rounded up. Example: a width of 5 and a thickness of 4
    // give 3. The side bands fill only between the top and bottom bands.
    thickness = std::min({thickness, width / 2 + width % 2, height / 2 + height % 2});
    fillRect(hps, {rect.xLeft, rect.yTop - thickness, rect.xRight, rect.yTop}, rgb);
    fillRect(hps, {rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + thickness}, rgb);
    fillRect(hps, {rect.xLeft, rect.yBottom + thickness, rect.xLeft + thickness,
                   rect.yTop - thickness}, rgb);
    fillRect(hps, {rect.xRight - thickness, rect.yBottom + thickness, rect.xRight,
                   rect.yTop - thickness}, rgb);
}

void drawDottedFrame(HPS hps, const RECTL &rect, uint32_t rgb)
{
    if (isEmptyRect(rect))
        return;
    const LONG size = px(1);
    auto dot = [&](LONG x, LONG y) {
        // A checkerboard on a grid of size-pixel cells; at size 1, (0,0) is drawn and (1,0) is
        // not, so the dots line up on the sides too.
        if ((x / size + y / size) % 2 == 0)
            fillRect(hps, {x, y, x + size, y + size}, rgb);
    };
    for (LONG x = rect.xLeft; x < rect.xRight; x += size) {
        dot(x, rect.yBottom);
        dot(x, rect.yTop - size);
    }
    // Starts and ends one cell in, because the top and bottom rows are done already.
    for (LONG y = rect.yBottom + size; y < rect.yTop - size; y += size) {
        dot(rect.xLeft, y);
        dot(rect.xRight - size, y);
    }
}

// The corners where the two colours meet go to the shaded side, as a light
// from the upper left would have it.
void drawRing(HPS hps, const RECTL &rect, uint32_t topLeft, uint32_t bottomRight)
{
    const LONG line = px(1);
    // The top line stops short of the right edge and the left line starts above the bottom line,
    // so both mixed corners take the bottomRight colour.
    fillRect(hps, {rect.xLeft, rect.yTop - line, rect.xRight - line, rect.yTop}, topLeft);
    fillRect(hps, {rect.xLeft, rect.yBottom + line, rect.xLeft + line, rect.yTop}, topLeft);
    fillRect(hps, {rect.xLeft, rect.yBottom, rect.xRight, rect.yBottom + line}, bottomRight);
    fillRect(hps, {rect.xRight - line, rect.yBottom, rect.xRight, rect.yTop}, bottomRight);
}

RECTL drawEdge(HPS hps, const RECTL &rect, Edge edge)
{
    const RECTL inner = insetRect(rect, px(1));
    if (edge == Edge::Raised) {
        drawRing(hps, rect, kLight, kShadow);
        drawRing(hps, inner, kLight, kShadow);
    } else {
        drawRing(hps, rect, kShadow, kLight);
        drawRing(hps, inner, kDarkShadow, kFace);
    }
    // Two rings of px(1) each make px(kEdgeWidth) in all when kEdgeWidth is 2.
    return insetRect(rect, px(kEdgeWidth));
}

uint32_t presParamColor(HWND hwnd, ULONG id, uint32_t fallback)
{
    uint32_t rgb = 0;
    return queryPresParam(hwnd, id, &rgb) ? rgb : fallback;
}

// A null space and no update rectangle ask WinBeginPaint for a paint space covering the update
// region.
Painting::Painting(HWND hwnd) : hps_(WinBeginPaint(hwnd, NULLHANDLE, nullptr))
{
    WinQueryWindowRect(hwnd, &window_);
}

Painting::~Painting()
{
    WinEndPaint(hps_);
}

ClipToRect::ClipToRect(HPS hps, const RECTL &rect) : hps_(hps)
{
    HRGN region = GpiCreateRegion(hps, 1, &rect);
    // Passing NULLHANDLE takes the current clip region out of the space and returns it in
    // previous_.
    GpiSetClipRegion(hps, NULLHANDLE, &previous_);
    // Combined with the earlier clipping, so the new region can only narrow it; an error or no
    // region counts as no previous clipping.
    if (previous_ != NULLHANDLE && previous_ != HRGN_ERROR)
        GpiCombineRegion(hps, region, region, previous_, CRGN_AND);
    else
        previous_ = NULLHANDLE;
    GpiSetClipRegion(hps, region, nullptr);
}

ClipToRect::~ClipToRect()
{
    HRGN ours = NULLHANDLE;
    // Takes this object's region out of the space before restoring the earlier one and destroying
    // its own.
    GpiSetClipRegion(hps_, NULLHANDLE, &ours);
    if (previous_ != NULLHANDLE)
        GpiSetClipRegion(hps_, previous_, nullptr);
    if (ours != NULLHANDLE && ours != HRGN_ERROR)
        GpiDestroyRegion(hps_, ours);
}

} // namespace os2::pm::controls::look
