/*
 * Sets WM_CLASS on an SDL window through the XSetClassHint of the Xlib SDL already loaded; empty
 * names and windows off X11 are left alone.
 */
#include "display/sdl_x11_class.h"

#include <SDL2/SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <vector>

#include "cp/diagnostics.h"

namespace os2::display::sdl {

void nameWindowOnX11(SDL_Window *window, const std::string &name)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (name.empty() || !SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11)
        return;
    // SDL has loaded Xlib already; finding the call there keeps Xlib off
    // the layer's link line.
    using SetClassHint = int (*)(Display *, Window, XClassHint *);
    // RTLD_NOLOAD returns a handle only when libX11 is already loaded, and never loads it.
    void *xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    auto setClassHint =
        xlib ? reinterpret_cast<SetClassHint>(dlsym(xlib, "XSetClassHint")) : nullptr;
    if (!setClassHint) {
        diagnostic("display: the windows cannot be given the program's name: Xlib has no "
                   "XSetClassHint");
        return;
    }
    // XClassHint holds non-const pointers, so the name is copied into a writable NUL-terminated
    // buffer that both parts share.
    std::vector<char> text(name.begin(), name.end());
    text.push_back('\0');
    XClassHint hint{text.data(), text.data()};
    setClassHint(info.info.x11.display, info.info.x11.window, &hint);
}

} // namespace os2::display::sdl
