#include <cstdlib>
#include <string>

#include "cp/diagnostics.h"
#include "display/backend.h"
#include "display/display.h"

namespace os2::display {

namespace {

struct ChosenBackend {
    Backend kind;
    std::unique_ptr<DisplayBackend> backend;
};

ChosenBackend choose()
{
    const char *value = std::getenv("OS2_DISPLAY");
    const std::string requested = value && *value ? value : "auto";
    if (requested == "sdl")
        diagnostic("OS2_DISPLAY=sdl: this build has no native window backend; the windows are "
                   "shown headless");
    else if (requested != "headless" && requested != "auto")
        diagnostic("OS2_DISPLAY=%s is not headless, sdl or auto; the windows are shown headless",
                   requested.c_str());
    // With no native backend in this build, "auto" has nothing else to try.
    return ChosenBackend{Backend::Headless, makeHeadlessBackend()};
}

const ChosenBackend &chosen()
{
    static const ChosenBackend backend = choose();
    return backend;
}

} // namespace

Backend startDisplay()
{
    return chosen().kind;
}

void windowsChanged()
{
    chosen().backend->windowsChanged();
}

} // namespace os2::display
