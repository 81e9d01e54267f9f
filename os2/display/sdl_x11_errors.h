// The one X error that SDL itself provokes and that must not end the
// program: waking the display thread sends an event to one of its windows,
// and that window may be destroyed meanwhile (BadWindow on X_SendEvent).
#pragma once

namespace os2::display::sdl {

// Installs an X error handler that drops that error and hands every other
// one to the handler that was there before. For SDL's X11 driver only.
void ignoreWakeupRaceOnX11();

} // namespace os2::display::sdl
