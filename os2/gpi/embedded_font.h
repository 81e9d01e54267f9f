// The system font's file, carried in the program (generated at build time
// by embed_font.py from Debian's fonts-dejavu-core).
#pragma once

namespace os2::gpi {

extern const unsigned char kEmbeddedFont[];
extern const unsigned long kEmbeddedFontSize;

} // namespace os2::gpi
