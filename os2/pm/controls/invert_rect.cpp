// WinInvertRect: how a list box shows its selection. It works on the
// presentation space's pixels and so goes through the raster that every
// drawing call uses, which keeps it inside the window and the clip region.
#include <os2.h>

#include "gpi/presentation_space.h"
#include "gpi/raster.h"

extern "C" BOOL APIENTRY WinInvertRect(HPS hps, const RECTL *prcl)
{
    os2::gpi::SpaceAccess space(hps, "WinInvertRect");
    if (!space || prcl == nullptr)
        return FALSE;
    os2::gpi::raster::paintArea(*space, os2::gpi::raster::toSurface(*space, *prcl),
                                [](LONG, LONG, uint32_t &pixel) { pixel ^= 0x00FFFFFF; });
    return TRUE;
}
