// SDL's video, opened on the display thread as a library inside a program
// that keeps its own signal handlers, threads and idea of when to end.
#pragma once

#include <string>

namespace os2::display::sdl {

// Opens the display that DISPLAY (X11) or WAYLAND_DISPLAY names, or the
// driver SDL_VIDEODRIVER asks for, and shows that a window can be opened
// there. False with the reason when that fails; SDL is then closed again.
bool openVideo(std::string &failure);

} // namespace os2::display::sdl
