// Text bytes are characters of code page 437, the code page of the
// installer's resources and of the OS/2 systems it was written for.
#pragma once

namespace os2::gpi {

constexpr unsigned short kTextCodePage = 437;

char32_t characterOf(unsigned char byte);

} // namespace os2::gpi
