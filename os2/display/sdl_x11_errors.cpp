/*
 * Puts dropWakeupRace in front of Xlib's error handling: BadWindow from X_SendEvent returns 0 and
 * is dropped, any other error goes to the handler that was installed before it, kept in
 * previousHandler.
 */
#include "display/sdl_x11_errors.h"

#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <dlfcn.h>

#include "base/diagnostics.h"

namespace os2::display::sdl {

namespace {

using ErrorHandler = int (*)(Display *, XErrorEvent *);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

ErrorHandler previousHandler = nullptr;

int dropWakeupRace(Display *display, XErrorEvent *error)
{
    if (error->error_code == BadWindow && error->request_code == X_SendEvent)
        return 0;
    // With no earlier handler the error is dropped as well.
    return previousHandler ? previousHandler(display, error) : 0;
}

} // namespace

void ignoreWakeupRaceOnX11()
{
    // SDL has loaded Xlib already; finding the call there keeps Xlib off
    // the layer's link line.
    void *xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    auto setErrorHandler =
        xlib ? reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler")) : nullptr;
    if (!setErrorHandler) {
        diagnostic("display: Xlib's error handler cannot be set: a window closing while the "
                   "display is woken may end the program");
        return;
    }
    const ErrorHandler previous = setErrorHandler(dropWakeupRace);
    // A second install returns dropWakeupRace itself; keeping it as previousHandler would make the
    // handler call itself without end.
    if (previous != dropWakeupRace)
        previousHandler = previous;
}

} // namespace os2::display::sdl
