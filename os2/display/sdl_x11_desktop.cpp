/*
 * Reads Xft.dpi from the X server's resource string and sets WM_CLASS on SDL windows, calling Xlib
 * only through the copy SDL has already loaded. Both work only under SDL's x11 driver and give up
 * when Xlib lacks a call; x11FontDpi opens and closes a connection of its own on each call.
 */
#include "display/sdl_x11_desktop.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/diagnostics.h"

namespace os2::display::sdl {

namespace {

// SDL has loaded Xlib already; finding its calls there keeps Xlib off the
// layer's link line.
template <class Function> Function xlibCall(const char *name)
{
    // Null unless libX11 is already loaded; a null handle and a missing symbol both come back as
    // null.
    void *xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    return xlib ? reinterpret_cast<Function>(dlsym(xlib, name)) : nullptr;
}

bool onX11()
{
    const char *driver = SDL_GetCurrentVideoDriver();
    return driver && std::strcmp(driver, "x11") == 0;
}

} // namespace

std::optional<double> x11FontDpi()
{
    if (!onX11())
        return std::nullopt;
    // decltype of Xlib's own declarations gives each pointer Xlib's exact type.
    const auto open = xlibCall<decltype(&XOpenDisplay)>("XOpenDisplay");
    const auto resources = xlibCall<decltype(&XResourceManagerString)>("XResourceManagerString");
    const auto close = xlibCall<decltype(&XCloseDisplay)>("XCloseDisplay");
    if (!open || !resources || !close)
        return std::nullopt;
    // A connection of its own: SDL's is in use on its thread.
    Display *display = open(nullptr);
    if (!display)
        return std::nullopt;
    std::optional<double> dpi;
    if (const char *text = resources(display)) {
        constexpr const char *kName = "Xft.dpi:";
        // Each line starting with Xft.dpi: is read, so a later one overrides an earlier;
        // "Xft.dpi:\t192" gives 192 after strtod skips the tab.
        for (const char *line = text; line && *line;) {
            if (std::strncmp(line, kName, std::strlen(kName)) == 0) {
                char *end = nullptr;
                const double value = std::strtod(line + std::strlen(kName), &end);
                // No digits leave end at the value's start, so "Xft.dpi: abc" is ignored, as are
                // zero and negative values.
                if (end != line + std::strlen(kName) && value > 0)
                    dpi = value;
            }
            line = std::strchr(line, '\n');
            if (line)
                ++line;
        }
    }
    close(display);
    return dpi;
}

void nameWindowOnX11(SDL_Window *window, const std::string &name)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (name.empty() || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    const auto setClassHint = xlibCall<decltype(&XSetClassHint)>("XSetClassHint");
    if (!setClassHint) {
        diagnostic("display: the windows cannot be given the program's name: Xlib has no "
                   "XSetClassHint");
        return;
    }
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    XClassHint hint{text.data(), text.data()};
    setClassHint(info.info.x11.display, info.info.x11.window, &hint);
}

} // namespace os2::display::sdl
