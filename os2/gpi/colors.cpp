/*
 * Keeps a presentation space's colour attributes and turns them into RGB. In index mode, colours
 * index a table that starts as sixteen defaults with index 0 set to the window background. In RGB
 * mode a colour is its own RGB value. createLogColorTable switches between the modes and isValid
 * checks an attribute against the current one. rgb resolves the special colours first, then the
 * attribute, and falls back to a given default.
 */
#include "gpi/colors.h"

#include "base/diagnostics.h"

namespace os2::gpi {

namespace {

constexpr uint32_t kRgbMask = 0xFFFFFF;
// A device has no more colours than this to index.
constexpr LONG kMaximumIndex = 255;

// Index 0 is filled in with the window's own background.
constexpr uint32_t kDefaultTable[] = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

bool isSpecialColor(LONG color)
{
    return color >= CLR_FALSE && color <= CLR_BLACK;
}

} // namespace

Colors::Colors(uint32_t defaultForeground, uint32_t windowBackground)
    : defaultForeground_(defaultForeground & kRgbMask),
      initialWindowBackground_(windowBackground & kRgbMask)
{
    resetIndexTable();
}

void Colors::resetIndexTable()
{
    indexTable_.assign(std::begin(kDefaultTable), std::end(kDefaultTable));
    indexTable_[CLR_BACKGROUND] = initialWindowBackground_;
}

bool Colors::createLogColorTable(ULONG options, LONG format, LONG start, LONG count,
                                 const LONG *table)
{
    // Any option bit besides LCOL_RESET fails the call and leaves the table as it was.
    if ((options & ~static_cast<ULONG>(LCOL_RESET)) != 0) {
        diagnostic("GpiCreateLogColorTable: options 0x%lx are not supported",
                   static_cast<unsigned long>(options));
        return false;
    }
    // Entering RGB mode leaves the index table untouched; only leaving the mode resets it.
    if (format == LCOLF_RGB) {
        rgbMode_ = true;
        return true;
    }
    if (format != LCOLF_CONSECRGB) {
        diagnostic("GpiCreateLogColorTable: table format %ld is not supported",
                   static_cast<long>(format));
        return false;
    }
    if (count < 0 || start < 0 || (count > 0 && table == nullptr) ||
        start + count - 1 > kMaximumIndex) {
        diagnostic("GpiCreateLogColorTable: %ld entries from index %ld do not fit a table of "
                   "indexes 0 to %ld",
                   static_cast<long>(count), static_cast<long>(start),
                   static_cast<long>(kMaximumIndex));
        return false;
    }
    // Leaving RGB mode always starts again from the default table.
    if ((options & LCOL_RESET) || rgbMode_)
        resetIndexTable();
    rgbMode_ = false;
    if (start + count > static_cast<LONG>(indexTable_.size()))
        indexTable_.resize(start + count, 0);
    for (LONG i = 0; i < count; ++i)
        indexTable_[start + i] = static_cast<uint32_t>(table[i]) & kRgbMask;
    return true;
}

bool Colors::isValid(LONG color) const
{
    if (isSpecialColor(color))
        return true;
    if (rgbMode_)
        return color >= 0 && static_cast<uint32_t>(color) <= kRgbMask;
    // In index mode an index is valid below the table's current size, which is never below 16,
    // because the constructor resets the table and it only grows.
    return color >= 0 && color < static_cast<LONG>(indexTable_.size());
}

uint32_t Colors::rgb(LONG color, uint32_t whenDefault) const
{
    switch (color) {
    case CLR_FALSE:
    case CLR_BLACK:
        return 0x000000;
    case CLR_TRUE:
    case CLR_WHITE:
        return 0xFFFFFF;
    case CLR_DEFAULT:
        return whenDefault;
    }
    // An attribute set under the other table mode that means nothing in
    // this one draws as the default.
    if (!isValid(color))
        return whenDefault;
    return rgbMode_ ? static_cast<uint32_t>(color) : indexTable_[color];
}

uint32_t Colors::foregroundRgb(LONG color) const
{
    return rgb(color, defaultForeground_);
}

uint32_t Colors::backgroundRgb(LONG color) const
{
    return rgb(color, windowBackground());
}

} // namespace os2::gpi
