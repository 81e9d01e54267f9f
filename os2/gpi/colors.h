// The logical colour table of a presentation space and the colour
// attributes set through it.
#pragma once

#include <os2.h>

#include <cstdint>
#include <vector>

namespace os2::gpi {

class Colors {
public:
    // The default foreground is what CLR_DEFAULT draws with; the window
    // background is CLR_BACKGROUND's colour, which GpiErase fills with.
    Colors(uint32_t defaultForeground, uint32_t windowBackground);

    // GpiCreateLogColorTable; refusals are reported here.
    bool createLogColorTable(ULONG options, LONG format, LONG start, LONG count, const LONG *table);
    bool isValid(LONG color) const;
    // CLR_DEFAULT means the default foreground here...
    uint32_t foregroundRgb(LONG color) const;
    // ...and the window background here.
    uint32_t backgroundRgb(LONG color) const;
    uint32_t windowBackground() const { return indexTable_[CLR_BACKGROUND]; }

    LONG foreground = CLR_DEFAULT;
    LONG background = CLR_DEFAULT;

private:
    void resetIndexTable();
    uint32_t rgb(LONG color, uint32_t whenDefault) const;

    uint32_t defaultForeground_;
    uint32_t initialWindowBackground_;
    bool rgbMode_ = false;
    std::vector<uint32_t> indexTable_;
};

} // namespace os2::gpi
