// The system proportional font: DejaVu Sans, found through fontconfig, at the
// size whose metrics stand in for PM's default font. Dialog units derive
// from these metrics.
#pragma once

#include <os2.h>

namespace os2::gpi {

const FONTMETRICS &systemFontMetrics();

// Width in pixels of count bytes of text in the system font.
LONG systemTextWidth(const char *text, LONG count);

} // namespace os2::gpi
