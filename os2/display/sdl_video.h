// SDL's video, opened on the display thread as a library inside a program
// that keeps its own signal handlers, threads and idea of when to end.
#pragma once

#include <string>

namespace os2::display::sdl {

// Opens the display that DISPLAY (X11) or WAYLAND_DISPLAY names, or the
// driver SDL_VIDEODRIVER asks for, and shows that a window can be opened
// there. False with the reason when that fails; SDL is then closed again.
bool openVideo(std::string &failure);

// The scale of the desktop that the video was opened on: GDK_SCALE when set,
// else Xft.dpi, else the first screen's resolution, against 96 dots per
// inch; 1 when nothing tells.
double desktopScale();

} // namespace os2::display::sdl
