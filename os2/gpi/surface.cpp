/*
 * Builds a surface with negative sizes taken as 0, every pixel set to fill.
 */
#include "gpi/surface.h"

#include <algorithm>

namespace os2::gpi {

Surface::Surface(LONG width, LONG height, uint32_t fill)
    : width(std::max<LONG>(width, 0)), height(std::max<LONG>(height, 0)),
      pixels(static_cast<size_t>(this->width) * this->height, fill)
{
}

} // namespace os2::gpi
