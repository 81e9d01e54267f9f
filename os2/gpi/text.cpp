/*
 * Draws and measures GPI strings in the one system font, with each byte taken as one glyph that
 * has a whole-pixel advance. GpiCharStringAt shifts the caller's point by the space's origin and
 * blends each glyph in the foreground colour. It then records the string and its cell through
 * raster::noteText and moves the current position to the string's end. The query calls draw
 * nothing. GpiQueryCharStringPos starts from the current position, so its answer depends on the
 * strings drawn before it.
 */
#include <algorithm>
#include <cstring>
#include <string>

#include "base/diagnostics.h"
#include "gpi/fonts.h"
#include "gpi/presentation_space.h"
#include "gpi/raster.h"
#include "gpi/system_font.h"

using os2::gpi::Glyph;
using os2::gpi::PresentationSpace;
using os2::gpi::SpaceAccess;
using os2::gpi::SystemFont;
namespace raster = os2::gpi::raster;

namespace os2::gpi {

const FONTMETRICS &systemFontMetrics()
{
    return SystemFont::instance().metrics();
}

// A null text or a count of zero or less measures 0 without asking the font.
LONG systemTextWidth(const char *text, LONG count)
{
    if (!text || count <= 0)
        return 0;
    return SystemFont::instance().textWidth(text, count);
}

} // namespace os2::gpi

namespace {

// What GPI accepts in one string call.
constexpr LONG kMaximumCount = 512;

// Accepts 0 to 512 characters, and allows a null text only for a count of 0. Anything else writes
// a diagnostic naming the caller and fails, so a count of 513, or a count of 3 with a null text,
// is refused.
bool acceptString(LONG count, PCCH text, const char *caller)
{
    if (count >= 0 && count <= kMaximumCount && (count == 0 || text != nullptr))
        return true;
    os2::diagnostic("%s: a string of %ld characters is not between 0 and %ld", caller,
                    static_cast<long>(count), static_cast<long>(kMaximumCount));
    return false;
}

// The pen stands on the baseline; the glyph's coverage blends the colour
// over what is there, and the character background is left alone, as PM's
// default background mix has it.
void drawGlyph(PresentationSpace &space, const Glyph &glyph, POINTL pen, uint32_t rgb)
{
    if (glyph.width == 0 || glyph.rows == 0)
        return;
    // The area is in y-up coordinates: a pen at y 100 with a top of 10 and 12 rows spans y 98 up
    // to 110, with the top exclusive.
    const RECTL area{pen.x + glyph.left, pen.y + glyph.top - glyph.rows,
                     pen.x + glyph.left + glyph.width, pen.y + glyph.top};
    raster::paintArea(space, area, [&](LONG x, LONG y, uint32_t &pixel) {
        // Coverage is stored top row first while y grows upward, so y 109 reads row 0 and y 98
        // reads row 11.
        const LONG row = area.yTop - 1 - y;
        const uint8_t coverage =
            glyph.coverage[static_cast<size_t>(row) * glyph.width + (x - area.xLeft)];
        if (coverage != 0)
            pixel = raster::blend(pixel, rgb, coverage);
    });
}

} // namespace

extern "C" LONG APIENTRY GpiCharStringAt(HPS hps, PPOINTL pptlPoint, LONG lCount, PCCH pchString)
{
    const char *caller = "GpiCharStringAt";
    SpaceAccess space(hps, caller);
    if (!space || !pptlPoint || !acceptString(lCount, pchString, caller))
        return GPI_ERROR;
    const SystemFont &font = SystemFont::instance();
    const uint32_t rgb = space->colors.foregroundRgb(space->colors.foreground);
    POINTL pen{pptlPoint->x + space->origin.x, pptlPoint->y + space->origin.y};
    const LONG start = pen.x;
    for (LONG i = 0; i < lCount; ++i) {
        const Glyph &glyph = font.glyph(static_cast<unsigned char>(pchString[i]));
        drawGlyph(*space, glyph, pen, rgb);
        pen.x += glyph.advance;
    }
    const FONTMETRICS &metrics = font.metrics();
    // The cell spans the pen's travel and the font's full ascender and descender, whatever the
    // glyphs are. With a count of 0 the text is empty, and noteText records nothing.
    raster::noteText(*space,
                     RECTL{start, pen.y - metrics.lMaxDescender, pen.x,
                           pen.y + metrics.lMaxAscender},
                     std::string(pchString, static_cast<size_t>(lCount)));
    space->position = POINTL{pen.x - space->origin.x, pptlPoint->y};
    return GPI_OK;
}

extern "C" BOOL APIENTRY GpiQueryFontMetrics(HPS hps, LONG lMetricsLength, PFONTMETRICS pfmMetrics)
{
    SpaceAccess space(hps, "GpiQueryFontMetrics");
    if (!space || !pfmMetrics || lMetricsLength < 0)
        return FALSE;
    // A shorter length copies only the leading fields, a longer one copies just the structure, and
    // 0 copies nothing yet succeeds.
    const size_t length = std::min(static_cast<size_t>(lMetricsLength), sizeof(FONTMETRICS));
    std::memcpy(pfmMetrics, &os2::gpi::systemFontMetrics(), length);
    return TRUE;
}

extern "C" BOOL APIENTRY GpiQueryTextBox(HPS hps, LONG lCount1, PCCH pchString, LONG lCount2,
                                         PPOINTL aptlPoints)
{
    const char *caller = "GpiQueryTextBox";
    SpaceAccess space(hps, caller);
    if (!space || !acceptString(lCount1, pchString, caller))
        return FALSE;
    if (lCount2 < 0 || lCount2 > TXTBOX_COUNT || (lCount2 > 0 && !aptlPoints)) {
        os2::diagnostic("GpiQueryTextBox: %ld points asked for, at most %ld exist",
                        static_cast<long>(lCount2), static_cast<long>(TXTBOX_COUNT));
        return FALSE;
    }
    const FONTMETRICS &metrics = os2::gpi::systemFontMetrics();
    const LONG width = os2::gpi::systemTextWidth(pchString, lCount1);
    // Points are relative to the string's start on the baseline, in TXTBOX_ order: a width of 15,
    // an ascender of 11 and a descender of 3 give (0,11), (0,-3), (15,11), (15,-3) and (15,0).
    const POINTL box[TXTBOX_COUNT] = {
        {0, metrics.lMaxAscender},      {0, -metrics.lMaxDescender},
        {width, metrics.lMaxAscender},  {width, -metrics.lMaxDescender},
        {width, 0},
    };
    std::copy(box, box + lCount2, aptlPoints);
    return TRUE;
}

extern "C" BOOL APIENTRY GpiQueryCharStringPos(HPS hps, ULONG flOptions, LONG lCount,
                                               PCCH pchString, PLONG /*alXincrements*/,
                                               PPOINTL aptlPositions)
{
    const char *caller = "GpiQueryCharStringPos";
    SpaceAccess space(hps, caller);
    // The start and the position after each character are written, lCount + 1 points in all, so
    // one point is written even for a count of 0.
    if (!space || !aptlPositions || !acceptString(lCount, pchString, caller))
        return FALSE;
    if (flOptions != 0) {
        os2::diagnostic("GpiQueryCharStringPos: options 0x%lx are not supported",
                        static_cast<unsigned long>(flOptions));
        return FALSE;
    }
    const SystemFont &font = SystemFont::instance();
    POINTL position = space->position;
    aptlPositions[0] = position;
    for (LONG i = 0; i < lCount; ++i) {
        position.x += font.glyph(static_cast<unsigned char>(pchString[i])).advance;
        aptlPositions[i + 1] = position;
    }
    return TRUE;
}
