/*
 * A screenshot is the composed desktop of PM's visible top-level windows, written as PNG.
 */
#include "display/display.h"

namespace os2::display {

bool writeScreenshot(const std::string &path)
{
    return writePng(composeDesktop(pm::visibleTopLevels()), path);
}

} // namespace os2::display
