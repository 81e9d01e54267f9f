/*
 * Reports why screen-capture tests cannot run, the unbuilt installer first, then missing xwd or
 * convert; an empty string means they can run.
 */
#include "x_desktop.h"

#include <cstdlib>

#include "support/installer_process.h"
#include "support/host_files.h"

namespace tolvane::test {

std::string missingForScreenCapture()
{
    if (!hostObjectExists(installerProgram()))
        return "the installer is not built: " + installerProgram();
    if (std::system("command -v xwd >/dev/null && command -v convert >/dev/null") != 0)
        return "xwd (x11-apps) or convert (imagemagick) is missing";
    return {};
}

} // namespace tolvane::test
