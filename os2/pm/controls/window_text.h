// A window's text as a string, whatever its length.
#pragma once

#include <os2.h>

#include <string>

namespace os2::pm::controls {

std::string windowText(HWND hwnd);

} // namespace os2::pm::controls
