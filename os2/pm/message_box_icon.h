// The pictures of the message box icons, drawn in code: a red disc with a
// white X for errors, a yellow triangle with a black ! for warnings, a blue
// disc with a white ? for questions and a blue disc with a white i for
// information.
#pragma once

#include <os2.h>

#include <cstdint>
#include <vector>

namespace os2::pm {

enum class MessageIcon { None, Query, Warning, Information, Error };

MessageIcon messageIconOf(ULONG style);

// The shape as size * size pixels 0xAARRGGBB, top row first, with
// antialiased edges.
std::vector<uint32_t> messageIconShape(MessageIcon icon, LONG size);

// The sign drawn on the shape, and its colour (0xRRGGBB).
char messageIconSign(MessageIcon icon);
uint32_t messageIconSignColor(MessageIcon icon);

} // namespace os2::pm
