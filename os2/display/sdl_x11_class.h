// The program's name on an X11 window (WM_CLASS), which task bars and window
// rules go by; SDL would name it after the executable's file.
#pragma once

#include <SDL2/SDL.h>

#include <string>

namespace os2::display::sdl {

// Sets both parts of WM_CLASS to the name; before the window is mapped, so
// that the window manager sees it from the start. Does nothing off X11.
void nameWindowOnX11(SDL_Window *window, const std::string &name);

} // namespace os2::display::sdl
