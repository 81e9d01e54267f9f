// The real-window backend: a native window per visible top-level window,
// through SDL2. Every SDL call happens on one display thread that the
// backend owns; the other threads only announce changes and wake it.
#pragma once

#include <memory>
#include <string>

#include "display/backend.h"

namespace os2::display {

// Starts the display thread and opens the display there; null with the
// reason when no window can be opened. The backend lives as long as the
// process: threads may still show windows while the program ends.
std::unique_ptr<DisplayBackend> makeSdlBackend(std::string &failure);

} // namespace os2::display
