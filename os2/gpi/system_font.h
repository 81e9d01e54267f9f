// The one font the layer draws with, standing in for PM's system
// proportional font: DejaVu Sans, carried in the program, hinted by
// FreeType's TrueType interpreter version 40 and rendered antialiased.
#pragma once

#include <os2.h>

#include <array>
#include <cstdint>
#include <mutex>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

namespace os2::gpi {

struct Glyph {
    LONG advance = 0; // whole pixels: pen positions stay on the pixel grid
    LONG left = 0;    // from the pen position to the bitmap's first column
    LONG top = 0;     // from the baseline up to the bitmap's top row
    LONG width = 0;
    LONG rows = 0;
    std::vector<uint8_t> coverage; // top row first, 0 to 255
    LONG ascent = 0;               // grid-fitted ink extent above the baseline
    LONG descent = 0;              // and below it
};

class SystemFont {
public:
    // Loaded on first use from the program's own copy, so no font file
    // needs to exist on the machine. Without the font no window can be laid
    // out, so a font FreeType refuses ends the program with a diagnostic.
    static const SystemFont &instance();

    const FONTMETRICS &metrics() const { return metrics_; }
    // Glyphs are rendered once and kept; the reference stays valid.
    const Glyph &glyph(unsigned char byte) const;
    LONG textWidth(const char *text, LONG count) const;

private:
    SystemFont();
    void fillMetrics();
    Glyph render(unsigned char byte) const;

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    // FreeType is not thread-safe: the face is used under this lock only.
    mutable std::mutex faceMutex_;
    mutable std::array<std::once_flag, 256> rendered_;
    mutable std::array<Glyph, 256> glyphs_;
    FONTMETRICS metrics_{};
};

} // namespace os2::gpi
