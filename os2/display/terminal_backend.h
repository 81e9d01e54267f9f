// The terminal backend: when no window can be shown but the user sits at a
// terminal, the windows are shown as text (display/terminal_text.h) and the
// keys typed there reach them through PM's input path, as a user's would.
#pragma once

#include <memory>
#include <string>

#include "display/backend.h"

namespace os2::display {

// Null with the reason when there is no terminal to use.
std::unique_ptr<DisplayBackend> makeTerminalBackend(std::string &failure);

} // namespace os2::display
