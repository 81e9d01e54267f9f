// What SDL leaves out on X11: the program's name on a window (WM_CLASS),
// which task bars and window rules go by (SDL would name it after the
// executable's file), and the desktop's font resolution (Xft.dpi).
#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <string>

namespace os2::display::sdl {

// Sets both parts of WM_CLASS to the name; before the window is mapped, so
// that the window manager sees it from the start. Does nothing off X11.
void nameWindowOnX11(SDL_Window *window, const std::string &name);

// Xft.dpi from the X server's resources (what desktops set for their scale);
// none when not on X11 or not set.
std::optional<double> x11FontDpi();

} // namespace os2::display::sdl
