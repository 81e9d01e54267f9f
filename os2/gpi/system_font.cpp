#include "gpi/system_font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_SYSTEM_H
#include FT_TRUETYPE_TABLES_H

#include "base/diagnostics.h"
#include "display/display.h"
#include "gpi/code_page.h"
#include "gpi/embedded_font.h"

namespace os2::gpi {

namespace {

constexpr const char *kFamily = "DejaVu Sans";
// 9 points at 96 dots per inch is 12 pixels to the em: an ascender of 12,
// a descender of 3 and an average character 6 pixels wide, the cell of
// PM's system proportional font on a VGA-class display.
constexpr LONG kPointSize = 9;
constexpr LONG kDotsPerInch = 96;
// Set in code: the FREETYPE_PROPERTIES environment variable could otherwise
// choose another interpreter, and widths would change with it.
constexpr FT_UInt kInterpreterVersion = TT_INTERPRETER_VERSION_40;
constexpr FT_Int32 kLoadFlags = FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL;

[[noreturn]] void fail(const std::string &reason)
{
    diagnostic("The system font cannot be loaded: %s.", reason.c_str());
    std::exit(EXIT_FAILURE);
}

#if OS2_FREETYPE_STATIC
} // namespace
} // namespace os2::gpi

// FreeType's own module classes. Linked statically, FreeType brings only the
// modules that the program names: the default set (Type 1, CFF, the bitmap
// formats, SVG and signed-distance rendering, ...) would add half a megabyte
// for fonts the program never opens.
extern "C" const FT_Module_Class sfnt_module_class;
extern "C" const FT_Module_Class tt_driver_class;
extern "C" const FT_Module_Class ft_smooth_renderer_class;

namespace os2::gpi {
namespace {

void *allocate(FT_Memory, long size)
{
    return std::malloc(static_cast<size_t>(size));
}

void release(FT_Memory, void *block)
{
    std::free(block);
}

void *reallocate(FT_Memory, long, long newSize, void *block)
{
    return std::realloc(block, static_cast<size_t>(newSize));
}

FT_MemoryRec_ heap{nullptr, allocate, release, reallocate};

FT_Error startFreeType(FT_Library *library)
{
    if (const FT_Error error = FT_New_Library(&heap, library))
        return error;
    for (const FT_Module_Class *module : {&sfnt_module_class, &tt_driver_class, &ft_smooth_renderer_class})
        if (const FT_Error error = FT_Add_Module(*library, module))
            return error;
    return 0;
}
#else
FT_Error startFreeType(FT_Library *library)
{
    return FT_Init_FreeType(library);
}
#endif

LONG roundedUp(double value)
{
    return static_cast<LONG>(std::ceil(value - 1e-9));
}

LONG rounded(double value)
{
    return static_cast<LONG>(std::lround(value));
}

LONG wholePixels(FT_Pos value26dot6)
{
    return static_cast<LONG>((value26dot6 + 32) >> 6);
}

// PM counts weights 1 to 9 with 5 as normal; TrueType counts 100 to 900
// with 400 as normal and 500 as medium.
USHORT pmWeightClass(FT_UShort weight)
{
    const int hundreds = std::clamp((weight + 50) / 100, 1, 9);
    return static_cast<USHORT>(hundreds == 4 ? 5 : hundreds);
}

void copyName(CHAR (&target)[FACESIZE], const char *name)
{
    std::strncpy(target, name, FACESIZE - 1);
    target[FACESIZE - 1] = '\0';
}

} // namespace

const SystemFont &SystemFont::instance()
{
    // Never destroyed: other threads may still measure text while the
    // program exits.
    static const SystemFont *font = new SystemFont;
    return *font;
}

SystemFont::SystemFont()
{
    if (startFreeType(&library_) != 0)
        fail("FreeType cannot be initialised");
    if (FT_Property_Set(library_, "truetype", "interpreter-version", &kInterpreterVersion) != 0)
        fail("FreeType offers no TrueType interpreter version 40");
    if (FT_New_Memory_Face(library_, kEmbeddedFont, static_cast<FT_Long>(kEmbeddedFontSize), 0,
                           &face_) != 0)
        fail(std::string("the embedded ") + kFamily + " cannot be opened as a font");
    // Drawn at the display's scale: the glyphs are rasterised at that size,
    // never enlarged afterwards.
    const FT_UInt dotsPerInch = static_cast<FT_UInt>(kDotsPerInch * display::scale());
    if (FT_Set_Char_Size(face_, 0, kPointSize * 64, dotsPerInch, dotsPerInch) != 0)
        fail(std::string("the embedded ") + kFamily + " cannot be scaled to " +
             std::to_string(kPointSize) + " points");
    fillMetrics();
}

Glyph SystemFont::render(unsigned char byte) const
{
    std::lock_guard<std::mutex> lock(faceMutex_);
    Glyph glyph;
    const FT_UInt index = FT_Get_Char_Index(face_, characterOf(byte));
    if (FT_Load_Glyph(face_, index, kLoadFlags) != 0 ||
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) != 0) {
        diagnostic("The system font cannot render character %u; it is left out", byte);
        return glyph;
    }
    const FT_GlyphSlot slot = face_->glyph;
    const FT_Bitmap &bitmap = slot->bitmap;
    glyph.advance = wholePixels(slot->advance.x);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    glyph.width = static_cast<LONG>(bitmap.width);
    glyph.rows = static_cast<LONG>(bitmap.rows);
    glyph.coverage.resize(static_cast<size_t>(glyph.width) * glyph.rows);
    for (LONG row = 0; row < glyph.rows; ++row)
        std::memcpy(&glyph.coverage[static_cast<size_t>(row) * glyph.width],
                    bitmap.buffer + static_cast<ptrdiff_t>(row) * bitmap.pitch, glyph.width);
    // Hinting leaves these on whole pixels.
    glyph.ascent = wholePixels(slot->metrics.horiBearingY);
    glyph.descent = wholePixels(slot->metrics.height - slot->metrics.horiBearingY);
    return glyph;
}

const Glyph &SystemFont::glyph(unsigned char byte) const
{
    std::call_once(rendered_[byte], [this, byte] { glyphs_[byte] = render(byte); });
    return glyphs_[byte];
}

LONG SystemFont::textWidth(const char *text, LONG count) const
{
    LONG width = 0;
    for (LONG i = 0; i < count; ++i)
        width += glyph(static_cast<unsigned char>(text[i])).advance;
    return width;
}

void SystemFont::fillMetrics()
{
    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(face_, FT_SFNT_OS2));
    const auto *hhea = static_cast<const TT_HoriHeader *>(FT_Get_Sfnt_Table(face_, FT_SFNT_HHEA));
    if (!os2 || !hhea)
        fail("the font has no OS/2 or horizontal header table");
    const LONG pixelsPerEm = face_->size->metrics.y_ppem;
    const double scale = static_cast<double>(pixelsPerEm) / face_->units_per_EM;
    // The sizes that layouts are made of (dialog units, line heights) are
    // those of scale 1 times the display's scale, so that every window grows
    // by exactly that factor.
    const LONG displayScale = display::scale();
    const double baseScale = scale / displayScale;
    const auto scaledUp = [&](double designUnits) {
        return roundedUp(designUnits * baseScale) * displayScale;
    };
    FONTMETRICS &m = metrics_;

    copyName(m.szFamilyname, face_->family_name);
    copyName(m.szFacename, face_->family_name);
    m.usCodePage = kTextCodePage;
    m.lEmHeight = pixelsPerEm;
    m.lEmInc = pixelsPerEm;
    // The Windows ascent and descent bound every glyph of the font, so a
    // line of this height never clips one.
    m.lMaxAscender = scaledUp(os2->usWinAscent);
    m.lMaxDescender = scaledUp(os2->usWinDescent);
    m.lMaxBaselineExt = m.lMaxAscender + m.lMaxDescender;
    m.lInternalLeading = m.lMaxBaselineExt - m.lEmHeight;
    const LONG lineGap = hhea->Ascender - hhea->Descender + hhea->Line_Gap -
                         (os2->usWinAscent + os2->usWinDescent);
    m.lExternalLeading = std::max<LONG>(0, rounded(lineGap * scale));
    m.lAveCharWidth = rounded(os2->xAvgCharWidth * baseScale) * displayScale;

    m.lXHeight = glyph('x').ascent;
    for (unsigned char letter = 'a'; letter <= 'z'; ++letter) {
        m.lLowerCaseAscent = std::max(m.lLowerCaseAscent, glyph(letter).ascent);
        m.lLowerCaseDescent = std::max(m.lLowerCaseDescent, glyph(letter).descent);
    }
    for (int byte = 0; byte < 256; ++byte)
        m.lMaxCharInc = std::max(m.lMaxCharInc, glyph(static_cast<unsigned char>(byte)).advance);

    m.usWeightClass = pmWeightClass(os2->usWeightClass);
    m.usWidthClass = os2->usWidthClass;
    m.sXDeviceRes = static_cast<SHORT>(kDotsPerInch * displayScale);
    m.sYDeviceRes = static_cast<SHORT>(kDotsPerInch * displayScale);
    m.sFirstChar = 0;
    m.sLastChar = 255;
    m.sDefaultChar = ' ';
    m.sBreakChar = ' ';
    m.sNominalPointSize = static_cast<SHORT>(kPointSize * 10);
    m.sMinimumPointSize = m.sNominalPointSize;
    m.sMaximumPointSize = m.sNominalPointSize;
    m.sFamilyClass = os2->sFamilyClass;
    m.lSubscriptXSize = rounded(os2->ySubscriptXSize * scale);
    m.lSubscriptYSize = rounded(os2->ySubscriptYSize * scale);
    m.lSubscriptXOffset = rounded(os2->ySubscriptXOffset * scale);
    m.lSubscriptYOffset = rounded(os2->ySubscriptYOffset * scale);
    m.lSuperscriptXSize = rounded(os2->ySuperscriptXSize * scale);
    m.lSuperscriptYSize = rounded(os2->ySuperscriptYSize * scale);
    m.lSuperscriptXOffset = rounded(os2->ySuperscriptXOffset * scale);
    m.lSuperscriptYOffset = rounded(os2->ySuperscriptYOffset * scale);
    m.lUnderscoreSize = std::max<LONG>(1, rounded(face_->underline_thickness * scale));
    m.lUnderscorePosition = rounded(-face_->underline_position * scale);
    m.lStrikeoutSize = std::max<LONG>(1, rounded(os2->yStrikeoutSize * scale));
    m.lStrikeoutPosition = rounded(os2->yStrikeoutPosition * scale);
}

} // namespace os2::gpi
