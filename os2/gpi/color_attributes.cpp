#include "base/diagnostics.h"
#include "gpi/presentation_space.h"

namespace os2::gpi {

uint32_t rgbFromColor(HPS hps, LONG color)
{
    SpaceAccess space(hps, "rgbFromColor");
    return space ? space->colors.foregroundRgb(color) : 0;
}

} // namespace os2::gpi

using os2::gpi::SpaceAccess;

namespace {

bool acceptColor(SpaceAccess &space, LONG color, const char *caller)
{
    if (space->colors.isValid(color))
        return true;
    os2::diagnostic("%s: %ld is not a colour of the current colour table", caller,
                    static_cast<long>(color));
    return false;
}

} // namespace

extern "C" BOOL APIENTRY GpiCreateLogColorTable(HPS hps, ULONG flOptions, LONG lFormat,
                                                LONG lStart, LONG lCount, PLONG alTable)
{
    SpaceAccess space(hps, "GpiCreateLogColorTable");
    return space && space->colors.createLogColorTable(flOptions, lFormat, lStart, lCount, alTable);
}

extern "C" BOOL APIENTRY GpiSetColor(HPS hps, LONG lColor)
{
    SpaceAccess space(hps, "GpiSetColor");
    if (!space || !acceptColor(space, lColor, "GpiSetColor"))
        return FALSE;
    space->colors.foreground = lColor;
    return TRUE;
}

extern "C" LONG APIENTRY GpiQueryColor(HPS hps)
{
    SpaceAccess space(hps, "GpiQueryColor");
    return space ? space->colors.foreground : CLR_ERROR;
}

extern "C" BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor)
{
    SpaceAccess space(hps, "GpiSetBackColor");
    if (!space || !acceptColor(space, lColor, "GpiSetBackColor"))
        return FALSE;
    space->colors.background = lColor;
    return TRUE;
}

extern "C" LONG APIENTRY GpiQueryBackColor(HPS hps)
{
    SpaceAccess space(hps, "GpiQueryBackColor");
    return space ? space->colors.background : CLR_ERROR;
}
