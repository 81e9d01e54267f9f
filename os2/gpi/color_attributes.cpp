/*
 * GPI colour entry points check the presentation space handle through SpaceAccess and act on its
 * Colors. Setting and querying foreground and background share one helper each, and a member
 * pointer picks which attribute. rgbFromColor turns an attribute into RGB for drawing code and
 * gives black when the handle cannot be used.
 */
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

// The foreground and the background are set and queried alike; `which`
// names the one.
BOOL setColor(HPS hps, LONG color, LONG os2::gpi::Colors::*which, const char *caller)
{
    SpaceAccess space(hps, caller);
    if (!space)
        return FALSE;
    // The colour is checked against the table mode in force now; a later GpiCreateLogColorTable
    // may change the mode, and Colors::rgb then draws an attribute that no longer fits as the
    // default.
    if (!space->colors.isValid(color)) {
        os2::diagnostic("%s: %ld is not a colour of the current colour table", caller,
                        static_cast<long>(color));
        return FALSE;
    }
    space->colors.*which = color;
    return TRUE;
}

LONG queryColor(HPS hps, LONG os2::gpi::Colors::*which, const char *caller)
{
    SpaceAccess space(hps, caller);
    // CLR_ERROR answers a handle that cannot be used.
    return space ? space->colors.*which : CLR_ERROR;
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
    return setColor(hps, lColor, &os2::gpi::Colors::foreground, "GpiSetColor");
}

extern "C" LONG APIENTRY GpiQueryColor(HPS hps)
{
    return queryColor(hps, &os2::gpi::Colors::foreground, "GpiQueryColor");
}

extern "C" BOOL APIENTRY GpiSetBackColor(HPS hps, LONG lColor)
{
    return setColor(hps, lColor, &os2::gpi::Colors::background, "GpiSetBackColor");
}

extern "C" LONG APIENTRY GpiQueryBackColor(HPS hps)
{
    return queryColor(hps, &os2::gpi::Colors::background, "GpiQueryBackColor");
}
