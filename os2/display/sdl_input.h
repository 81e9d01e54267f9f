// Mouse and keyboard input of the real display, and the window manager's
// requests, handed to PM on the display thread through the input path that
// the automation uses too.
#pragma once

#include <SDL2/SDL.h>

#include "display/sdl_native_windows.h"

namespace os2::display::sdl {

void handleEvent(const SDL_Event &event, NativeWindows &windows);

} // namespace os2::display::sdl
