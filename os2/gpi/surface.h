// The pixels of a top-level window, and presentation spaces that draw into
// them. This is the contract between the windowing half (os2/pm), the
// drawing half (os2/gpi) and the display backends (os2/display).
#pragma once

#include <os2.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace os2::gpi {

// A string as GpiCharStringAt drew it: its cell (surface coordinates, from
// the pen's start to its end, descender to ascender) and its characters.
struct TextRun {
    RECTL cell;
    std::string text;
};

// 0xAARRGGBB pixels. Row 0 is the bottom row, as PM counts.
struct Surface {
    Surface(LONG width, LONG height, uint32_t fill);

    LONG width;
    LONG height;
    std::vector<uint32_t> pixels;
    // The strings that stand on the pixels now, so that a display without
    // pixels can show what a window says: a string goes when a fill covers
    // the middle of its cell or another string is drawn over it.
    std::vector<TextRun> texts;

    uint32_t pixel(LONG x, LONG y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t &pixel(LONG x, LONG y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// A presentation space whose window coordinate (0,0) lies at `origin` of the
// surface and which never draws outside `clip` (surface coordinates,
// inclusive-exclusive). Foreground and background start as the given RGB
// values; the text font is the system proportional font.
HPS createPresentationSpace(std::shared_ptr<Surface> surface, POINTL origin, RECTL clip,
                            uint32_t foregroundRgb, uint32_t backgroundRgb);
void destroyPresentationSpace(HPS hps);

// The RGB value that a colour index (or an RGB value, after
// GpiCreateLogColorTable with LCOLF_RGB) stands for in this space.
uint32_t rgbFromColor(HPS hps, LONG color);

} // namespace os2::gpi

namespace os2::gpi {

// Draws cx * cy pixels (0xAARRGGBB, top row first, alpha-blended) with their
// lower-left corner at (x, y) of the space; used for pointers (icons).
void drawImage(HPS hps, LONG x, LONG y, LONG cx, LONG cy, const uint32_t *pixels);

} // namespace os2::gpi
